#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "core/Comando.h"
#include "inforiv/import/CInfoRivReader.h"

class Connection;

// What the delivery-note loaders share; used by the import only.
namespace InfoRivBolle {

using ::Comando;

// A note's or an issue's date as the loaders hand it on ("dd/MM/yyyy"), and back. The empty
// text for a null date; an invalid date for a text that is no date.
QString TestoData(const QDate& data);
QDate DataDaTesto(const QString& testo);


// A reserved issue to hand over, dated today, for a standing reservation served by a delivery;
// its key from the counter "IDPrenotazioneUscita". Throws on a database failure.
void PrenotazioneUscitaAdd(Connection& cn, qint32 IDPrenotazione, qint32 IDUscita, qint32 IDCliente, qint32 Copie,
                           const QVariant& Note = QVariant());

// The questions and messages of a run, through the reader's answers (the standard ones when
// the reader was given none). Texts are plain: what comes from the file is shown as it is.
bool Chiedi(const CInfoRivDomande& domande, const QString& testo, const QString& titolo);
void Avvisa(const CInfoRivDomande& domande, const QString& testo, int stile, const QString& titolo);
void Annota(const CInfoRivDomande& domande, const QString& testo);


}  // namespace InfoRivBolle
