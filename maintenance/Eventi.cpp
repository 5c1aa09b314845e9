/*
 * Reads, writes and deletes the rows of the Eventi table, and carries out the one kind of event
 * that fills in a row of Rilevamenti. A fixed table of actions decides which parameters an action
 * takes and which values they accept; the functions that compose, label and check parameters all
 * look the action up there. Parameters are stored as one text of "letter:value" words parted by a
 * space, so composing and splitting must agree on the word order. Times of day are stored as text
 * and become QTime only for checking and arithmetic. The table functions work on the caller's
 * connection, while the execution opens its own.
 */
#include "maintenance/Eventi.h"

#include <QRegularExpression>
#include <cmath>

#include "core/CCommandParameter.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {
constexpr int kGiornoMinuti = 24 * 60;
const QString kSorgente = QStringLiteral("Eventi");

// An old time of the day's own date, as the other time columns of the surveys hold it.
QDateTime OraDelGiorno(const QTime& t)
{
    return QDateTime(QDate(1899, 12, 30), t);
}

EventoRiga RigaLeggi(const Query& q)
{
    EventoRiga r;
    r.IDEvento = ColonnaIntero(q, QStringLiteral("IDEvento"));
    r.Descrizione = ColonnaTesto(q, QStringLiteral("Descrizione"));
    r.Azione = ColonnaTesto(q, QStringLiteral("Azione"));
    r.Ora = ColonnaTesto(q, QStringLiteral("Ora"));
    r.DataScadenza = ColonnaData(q, QStringLiteral("DataScadenza"));
    r.Ignorabile = ColonnaFlag(q, QStringLiteral("Ignorabile"));
    r.Parametri = ColonnaTesto(q, QStringLiteral("Parametri"));
    return r;
}

// The trailing space is needed: callers append "WHERE ..." or "ORDER BY ..." straight to this
// text. RigaLeggi fetches the columns by name, so the two must change together.
const QString kColonne = QStringLiteral("SELECT IDEvento, Descrizione, Azione, Ora, DataScadenza, Ignorabile, Parametri FROM Eventi ");
}  // namespace

// An action without a row here counts as unknown to the lookups below: no parameters, no label, no
// value check, and EventoAzioneCheck gives false.
const QList<AzioneEvento>& AzioniEvento()
{
    using P = ParametriAzione;
    static const QList<AzioneEvento> tabella = {
        {"InfoRivSendReceive", false, -1, 0, P::Nessuno},
        {"BackUp", false, -1, 0, P::NomeFile},
        {"AggiornamentoNevari", false, -1, 0, P::Nessuno},
        {"Rilevamento", true, -1, 0, P::Rilevamento},
        {"ClearOperazioniLog", true, 0, 30, P::Giorni},
        {"ClearLogApp", true, 2, 30, P::Giorni},
        {"ClearLogInfoRiv", true, 3, 30, P::Giorni},
        {"ClearDocumenti", true, 4, 90, P::GiorniTipo},
        {"ClearFlussiInfoRiv", true, 5, 30, P::Giorni},
        {"ClearMessaggi", true, 6, 30, P::Giorni},
        {"ClearPrenotazioni", true, 7, 400, P::Giorni},
        {"ClearRilevamenti", true, 8, 60, P::Giorni},
        {"ClearVariazioniServizio", true, 9, 60, P::Giorni},
        {"ClearEstrattiConto", true, 10, 400, P::Giorni},
        {"ClearRichiesteRifornimento", true, 11, 60, P::Giorni},
        {"ClearMancanzeEccedenze", true, 12, 800, P::Giorni},
        {"ClearUscite", true, 13, 800, P::Giorni},
    };
    return tabella;
}

// Compares without regard to letter case. The pointer leads into the static table, so it stays
// valid and must not be deleted; null means an unknown action.
const AzioneEvento* AzioneEventoTrova(const QString& azione)
{
    const QString parola = azione.toUpper();
    for (const AzioneEvento& a : AzioniEvento())
        if (QString::fromLatin1(a.parola).toUpper() == parola)
            return &a;
    return nullptr;
}

bool EventoAzioneCheck(const QString& Azione)
{
    const AzioneEvento* a = AzioneEventoTrova(Azione);
    return a && a->admin;
}

std::optional<QTime> OraLeggi(const QString& ora)
{
    // Minutes and seconds need two digits: "8.05.00" is read, "8.5.00" is not.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})\\.(\\d{2})\\.(\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(ora.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only the digits, so "24.00.00" gets this far and is refused here.
    if (!t.isValid())
        return std::nullopt;
    return t;
}

QString OraScrivi(const QTime& ora)
{
    return ora.toString(QStringLiteral("H.mm.ss"));
}

// Seconds are ignored and midnight is not wrapped: the result is negative while the time is still
// to come. From 23.50 to 0.10 it gives 10 - 1430 = -1420, not 20.
int MinutiDa(const QTime& ora, const QTime& adesso)
{
    return (adesso.hour() * 60 + adesso.minute()) - (ora.hour() * 60 + ora.minute());
}

std::optional<QString> OraRimanda(const QString& ora, int minuti)
{
    const std::optional<QTime> t = OraLeggi(ora);
    if (!t)
        return std::nullopt;
    // The remainder is taken twice because % keeps the sign of a negative sum. "0.10.00" moved by
    // -30 gives -20, then 1420, so "23.40.00"; "23.50.15" moved by 20 gives 1450, then 10, so
    // "0.10.15".
    const int m = ((t->hour() * 60 + t->minute() + minuti) % kGiornoMinuti + kGiornoMinuti) % kGiornoMinuti;
    return OraScrivi(QTime(m / 60, m % 60, t->second()));
}

// The list has two entries whatever the text holds, so callers may index both. Values are taken by
// position, and the letters are not checked: "d:90 t:BC" gives "90" and "BC", "d:30" gives "30"
// and an empty text.
QStringList ParametriValori(const QString& parametri)
{
    QStringList valori{QString(), QString()};
    if (parametri.isEmpty())
        return valori;
    const QStringList parole = parametri.split(QLatin1Char(' '));
    for (int i = 0; i < 2 && i < parole.size(); ++i)
        valori[i] = parole[i].mid(2);
    return valori;
}

// The reverse of ParametriValori. An unknown action, or one without parameters, gives an empty
// text and drops the values passed.
QString ParametriComponi(const QString& azione, const QString& valore0, const QString& valore1)
{
    const AzioneEvento* a = AzioneEventoTrova(azione);
    switch (a ? a->parametri : ParametriAzione::Nessuno) {
    case ParametriAzione::NomeFile: return QStringLiteral("n:") + valore0;
    case ParametriAzione::Rilevamento: return QStringLiteral("r:") + valore0;
    case ParametriAzione::Giorni: return QStringLiteral("d:") + valore0;
    case ParametriAzione::GiorniTipo: return QStringLiteral("d:") + valore0 + QStringLiteral(" t:") + valore1;
    case ParametriAzione::Nessuno: break;
    }
    return QString();
}

int ParametriCoppie(const QString& azione)
{
    const AzioneEvento* a = AzioneEventoTrova(azione);
    switch (a ? a->parametri : ParametriAzione::Nessuno) {
    case ParametriAzione::Nessuno: return 0;
    case ParametriAzione::GiorniTipo: return 2;
    default: return 1;
    }
}

QString ParametroEtichetta(const QString& azione, int indice)
{
    const AzioneEvento* a = AzioneEventoTrova(azione);
    if (!a || indice >= ParametriCoppie(azione))
        return QString();
    switch (a->parametri) {
    case ParametriAzione::NomeFile: return QStringLiteral("Nome File Backup:");
    case ParametriAzione::Rilevamento: return QStringLiteral("IDRilevamento:");
    default: return indice == 0 ? QStringLiteral("Antecedenti il:") : QStringLiteral("Tipo documento:");
    }
}

// Returns the message to show, or an empty text when the value is accepted; an index the action
// has no parameter for is accepted too.
QString ParametroControlla(const QString& azione, int indice, const QString& valore)
{
    const AzioneEvento* a = AzioneEventoTrova(azione);
    if (!a || indice >= ParametriCoppie(azione))
        return QString();
    // A space would split the value into two words when ParametriValori reads it back.
    if (valore.contains(QLatin1Char(' ')))
        return QStringLiteral("Il valore non può contenere spazi");
    // For ClearDocumenti 89 is refused and 90 accepted. Actions with no minimum skip this, so
    // their first value need not be a number.
    if (indice == 0 && a->minimoGiorni > 0) {
        int giorni = 0;
        if (!NumeroInizialeIntero(valore, &giorni) || giorni < a->minimoGiorni)
            return QStringLiteral("Il valore non può essere inferiore a %1").arg(a->minimoGiorni);
    }
    if (indice == 1 && a->parametri == ParametriAzione::GiorniTipo) {
        const QString tipo = valore.toUpper();
        if (tipo != QLatin1String("BC") && tipo != QLatin1String("RR"))
            return QStringLiteral("Sono ammessi solo i seguenti valori: BC,RR");
    }
    return QString();
}

QList<EventoRiga> EventiElenco(Connection& cn)
{
    QList<EventoRiga> righe;
    Query q(cn, kColonne + QStringLiteral("ORDER BY IDEvento"));
    q.execOrThrow();
    while (q.next())
        righe.append(RigaLeggi(q));
    return righe;
}

std::optional<EventoRiga> EventoLeggi(Connection& cn, int IDEvento)
{
    Query q(cn, kColonne + QStringLiteral("WHERE IDEvento = ?"), {IDEvento});
    q.execOrThrow();
    if (!q.next())
        return std::nullopt;
    return RigaLeggi(q);
}

int EventoScrivi(Connection& cn, const EventoRiga& riga)
{
    return InTransazione(cn, [&] {
        int id = riga.IDEvento;
        // FOR UPDATE holds the row against other writers until the transaction ends.
        const QVariant trovato = ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM Eventi WHERE IDEvento = ? FOR UPDATE"), {id});
        // With no such row the number passed in is dropped and a new one taken from the counter.
        // The bare insert lets new and existing events share the UPDATE below, which also clears
        // DataScadenza. Callers must go on with the returned number.
        if (trovato.isNull()) {
            id = ContatoreNextOrThrow(cn, QStringLiteral("IDEvento"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Eventi (IDEvento) VALUES (?)"), {id});
        }
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Eventi SET Descrizione = ?, Azione = ?, Ora = ?, Parametri = ?, DataScadenza = NULL, "
                                   "Ignorabile = ? WHERE IDEvento = ?"),
                    {riga.Descrizione, riga.Azione, riga.Ora, riga.Parametri, riga.Ignorabile, id});
        return id;
    });
}

void EventoElimina(Connection& cn, int IDEvento)
{
    InTransazione(cn, [&] { ExecOrThrow(cn, QStringLiteral("DELETE FROM Eventi WHERE IDEvento = ?"), {IDEvento}); });
}

bool RilevamentoEventoExecute(int IDEvento, const QString& Parametri)
{
    return Procedura("RilevamentoEventoExecute", false, [&] {
        CCommandParameters parametri;
        if (!ParametriSplit(Parametri, parametri) || !parametri.Exists(QStringLiteral("r")))
            throw Fallimento(QStringLiteral("Parametri non validi: ") + Parametri, kSorgente);
        bool numero = false;
        const double r = parametri.Value(QStringLiteral("r")).trimmed().toDouble(&numero);
        // "nan" and "inf" can parse as numbers, and a NaN would pass the range comparison, hence
        // the separate finite test. The limit comes before the cast because converting a double
        // outside int's range is undefined.
        if (!numero || !std::isfinite(r) || std::fabs(r) > 2147483647.0)
            throw Fallimento(QStringLiteral("Rilevamento non valido: ") + Parametri, kSorgente);
        const int IDRilevamento = int(std::nearbyint(r));

        Connection cn;
        cn.openOrThrow(DataConnectionString());
        InTransazione(cn, [&] {
            // The row stays locked while the figures are worked out and written.
            Query q(cn, QStringLiteral("SELECT IDUscita, DataRichiestaRilevamento FROM Rilevamenti WHERE IDRilevamento = ? FOR UPDATE"),
                    {IDRilevamento});
            q.execOrThrow();
            if (q.next()) {
                const QDateTime richiesta = ColonnaData(q, QStringLiteral("DataRichiestaRilevamento"));
                const QDateTime adesso = Clock::now();
                // Answered on or after the day it is asked for, never before.
                if (richiesta.isValid() && richiesta.date() > adesso.date())
                    return;
                int giacenza = 0;
                int fornite = 0;
                UscitaInfoGet(cn, ColonnaIntero(q, QStringLiteral("IDUscita")), giacenza, fornite);
                ExecOrThrow(cn,
                            QStringLiteral("UPDATE Rilevamenti SET FornitoTotale = ?, Giacenza = ?, DataRilevamento = ?, "
                                           "OraRilevamento = ? WHERE IDRilevamento = ?"),
                            {fornite, giacenza, QDateTime(adesso.date(), QTime(0, 0)), OraDelGiorno(adesso.time()), IDRilevamento});
            }
            // Answered, or gone: its event has nothing left to do.
            ExecOrThrow(cn, QStringLiteral("DELETE FROM Eventi WHERE IDEvento = ?"), {IDEvento});
        });
        return true;
    });
}
