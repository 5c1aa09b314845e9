/*
 * Reads the gateway's settings and hands them to the SMS library, puts result codes into words,
 * finds customers' numbers and composes the texts shown or sent. It keeps no changing state of its
 * own. In a run, a number comes from the customer's record or from NumeroDigitato, and the code of
 * the send passes through EsitoInvio to RigaInvio for the log.
 */
#include "reservations/InvioSms.h"

#include "core/Impostazioni.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "sms/VelmoSMS_CORE.h"

// The header's extern declaration gives this constant external linkage; without it a const here
// would be private to this source.
const QString kGatewayNonImpostato =
    QStringLiteral("Il server per l'invio degli SMS non è impostato (voce Host della sezione SMS di Nevari.ini): nessun SMS inviato.");

ImpostazioniSms ImpostazioniSmsGet()
{
    ImpostazioniSms s;
    s.host = ImpostazioneGet(QStringLiteral("SMS/Host"));
    bool ok = false;
    const int porta = ImpostazioneGet(QStringLiteral("SMS/Porta")).toInt(&ok);
    // A port that is not a number or lies outside 1 to 65535 leaves the struct's default in place.
    if (ok && porta > 0 && porta < 65536)
        s.porta = porta;
    const double secondi = ImpostazioneGet(QStringLiteral("SMS/TimeOut")).toDouble(&ok);
    // Fractions are allowed, with a point: "2.5" gives 2500 ms, while "2,5" does not parse and
    // keeps the default. The upper bound also keeps the product well inside an int.
    if (ok && secondi > 0 && secondi < 3600)
        s.timeOutMs = int(secondi * 1000);
    s.sito = ImpostazioneGet(QStringLiteral("SMS/Sito"));
    return s;
}

bool GatewaySmsImposta()
{
    const ImpostazioniSms s = ImpostazioniSmsGet();
    // Only the host can be "not set", since the port and the timeout have defaults.
    if (s.host.isEmpty())
        return false;
    VelmoSMS_CORE::impostaGateway({s.host, s.porta, s.timeOutMs});
    return true;
}

// kGiaAvvertito shares the switch with the library's codes, so its value must differ from theirs
// or the labels clash. A code not listed gives an empty message and no mark.
EsitoSms EsitoInvio(short codice)
{
    switch (codice) {
    case VelmoSMS::kAccettato:
        return {QStringLiteral("<<<Messaggio inviato>>>"), false};
    case VelmoSMS::kAccountErrato:
        return {QStringLiteral("Nick o Password sbagliate"), true};
    case VelmoSMS::kErroreServer:
        return {QStringLiteral("Errore server"), true};
    case VelmoSMS::kAccountDisabilitato:
        return {QStringLiteral("Il tuo account è stato disabilitato"), true};
    case 504:
        return {QStringLiteral("Hai finito il tuo credito di sms"), true};
    case kGiaAvvertito:
        return {QStringLiteral("Il cliente era stato avvertito"), true};
    default:
        return {};
    }
}

// For example "Invio a Rossi Errore server Non inviato"; an accepted message ends in the blank
// that precedes the missing mark.
QString RigaInvio(const QString& destinatario, const EsitoSms& esito)
{
    return QStringLiteral("Invio a ") + destinatario + QLatin1Char(' ') + esito.messaggio + QLatin1Char(' ')
           + (esito.nonInviato ? QStringLiteral("Non inviato") : QString());
}

QString SoloCifre(const QString& testo)
{
    QString cifre;
    // The explicit range leaves out digits of other scripts, which QChar::isDigit would accept.
    for (QChar c : testo)
        if (c >= u'0' && c <= u'9')
            cifre += c;
    return cifre;
}

QString NumeroDigitato(const QString& testo)
{
    QString numero = testo;
    numero.remove(QLatin1Char(' '));
    const QString cifre = numero.startsWith(u'+') ? numero.mid(1) : numero;
    // Comparing with the digits alone rejects any other character: "+39 055 123" becomes
    // "+39055123", while "055-123", "+" and "++39" give an empty text.
    if (cifre.isEmpty() || SoloCifre(cifre) != cifre)
        return QString();
    return numero;
}

namespace {
// A mobile number of blanks only counts as absent. The result is trimmed but otherwise as stored,
// without the check of NumeroDigitato.
QString numeroDi(const QVariant& cellulare, const QVariant& telefono)
{
    const QString c = ColonnaTesto(cellulare).trimmed();
    return c.isEmpty() ? ColonnaTesto(telefono).trimmed() : c;
}
}  // namespace

QString NumeroCliente(Connection& cn, int IDSoggetto)
{
    Query q(cn, QStringLiteral("SELECT Cellulare, Telefono FROM Soggetti WHERE IDSoggetto = ?"), {IDSoggetto});
    q.execOrThrow();
    // An unknown key gives an empty text, just like a customer without numbers.
    return q.next() ? numeroDi(q.value(0), q.value(1)) : QString();
}

QList<ClienteSms> ClientiSms(Connection& cn)
{
    QList<ClienteSms> clienti;
    Query q(cn, QStringLiteral("SELECT IDSoggetto, RagioneSociale, Cellulare, Telefono FROM Soggetti WHERE IDTipoSoggetto = 'CL' "
                               "ORDER BY IDSoggetto"));
    q.execOrThrow();
    // Customers without a number stay in the list with an empty numero, so the caller must check
    // it before sending.
    while (q.next())
        clienti.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1)), numeroDi(q.value(2), q.value(3))});
    return clienti;
}

QString VoceCliente(const ClienteSms& c)
{
    // The width pads but does not cut: 42 becomes "  42" and 12345 keeps its five digits.
    return QString::number(c.id).rightJustified(4, QLatin1Char(' ')) + QLatin1Char('-') + c.ragioneSociale + QStringLiteral(" - ")
           + c.numero;
}

int ClienteCerca(const QStringList& nomi, const QString& testo, int da)
{
    // Clamped, so a caller can pass the last hit plus one even past the end. With five names and
    // da 3, the order is 3, 4, then 0, 1, 2.
    const int inizio = qBound(0, da, int(nomi.size()));
    for (int i = inizio; i < nomi.size(); ++i)
        if (nomi[i].trimmed().contains(testo, Qt::CaseInsensitive))
            return i;
    if (inizio == 0)
        return -1;
    for (int i = 0; i < inizio; ++i)
        if (nomi[i].trimmed().contains(testo, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString TestoRitiro(const QString& titolo, const QString& uscita)
{
    // Both parts go in as given, with no limit on the length of the message.
    return QStringLiteral("La informiamo che ") + titolo + QStringLiteral(" N° ") + uscita + QStringLiteral(" può ritiralo in edicola");
}
