/*
 * Small shared steps of the loaders: dates to and from text, the insert of a reserved issue, and
 * three calls towards the user. Each of those three uses the caller's function when it is set and
 * the standard one otherwise, decided function by function, so a caller may supply just some of
 * them.
 */
#include "inforiv/import/InfoRivBolle.h"

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Contatori.h"
#include "core/Globals.h"
#include "inforiv/InfoRivLetture.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Failure.h"

namespace InfoRivBolle {

QString TestoData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate DataDaTesto(const QString& testo)
{
    return InfoRivLettura::DataDaTesto(testo);
}

void PrenotazioneUscitaAdd(Connection& cn, qint32 IDPrenotazione, qint32 IDUscita, qint32 IDCliente, qint32 Copie,
                           const QVariant& Note)
{
    // The key is computed inside the statement: the SQL put in for %1 takes the first bound value,
    // the counter's name, so that name must stay first in the list. A null Note is bound as a null
    // of text type.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, Data, Evasa, Annullata, IDPrenotazione, IDUscita, "
                               "IDCliente, Copie, Note) VALUES (%1, ?, false, false, ?, ?, ?, ?, ?)")
                    .arg(ContatoreNextSql()),
                {QStringLiteral("IDPrenotazioneUscita"), QDateTime(Clock::today(), QTime(0, 0)), IDPrenotazione, IDUscita, IDCliente,
                 Copie, Note.isNull() ? QVariant(QMetaType(QMetaType::QString)) : Note});
}

bool Chiedi(const CInfoRivDomande& domande, const QString& testo, const QString& titolo)
{
    if (domande.sino)
        return domande.sino(testo, titolo);
    return InfoRivDomandeStandard().sino(testo, titolo);
}

void Avvisa(const CInfoRivDomande& domande, const QString& testo, int stile, const QString& titolo)
{
    if (domande.avviso)
        domande.avviso(testo, stile, titolo);
    else
        InfoRivDomandeStandard().avviso(testo, stile, titolo);
}

void Annota(const CInfoRivDomande& domande, const QString& testo)
{
    if (domande.attivita)
        domande.attivita(testo);
    else
        InfoRivDomandeStandard().attivita(testo);
}

}  // namespace InfoRivBolle
