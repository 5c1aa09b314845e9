#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "inforiv/import/CInfoRivReader.h"

class Connection;

// What the delivery-note loaders share; used by the import only.
namespace InfoRivBolle {

// A note's or an issue's date as the loaders hand it on ("dd/MM/yyyy"), and back. The empty
// text for a null date; an invalid date for a text that is no date.
QString TestoData(const QDate& data);
QDate DataDaTesto(const QString& testo);

// The logged-in user's key; 0 when no one is logged in.
int UtenteCollegato();

// The questions and messages of a run, through the reader's answers (the standard ones when
// the reader was given none). Texts are plain: what comes from the file is shown as it is.
bool Chiedi(const CInfoRivDomande& domande, const QString& testo, const QString& titolo);
void Avvisa(const CInfoRivDomande& domande, const QString& testo, int stile, const QString& titolo);

// A statement prepared once and run for many records with new values: one round trip a run.
// Values go to the driver bound, never into the text. A failure throws.
class Comando {
public:
    Comando(Connection& cn, const QString& sql);
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    Comando& esegui(const QVariantList& valori);
    bool next() { return q_.next(); }
    QVariant value(int i) const { return q_.value(i); }

private:
    Connection* cn_;
    QString sql_;
    QSqlQuery q_;
    bool preparato_ = false;
};

}  // namespace InfoRivBolle
