/*
 * Sends the newest error log by mail to the party of type CC with the lowest id. ErroriLogInvia
 * finds the log and the address, shows the message for approval and passes it to MailInvia, which
 * either starts a configured external program or talks SMTP through libcurl. On the SMTP path
 * DebugSmtp records the last command sent, and CodiceDi combines it with the server's answer into
 * one of the kMail codes. That code decides what follows: the log is deleted only after a
 * confirmed send, and MailErroreTesto supplies the text shown for a failure.
 */
#include "exchange/inviaricevi/ErroriMail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QUuid>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

const char* const kOggetto = "Invio Errore di Nevari";
const char* const kTesto = "Note di invio errore al concessionario";

// An address as SMTP takes it: "<a@b>" around a bare address.
QByteArray Indirizzo(const QString& a)
{
    // For example " a@b " becomes "<a@b>", while "<a@b>" stays as it is.
    const QString t = a.trimmed();
    return (t.startsWith(QLatin1Char('<')) ? t : QLatin1Char('<') + t + QLatin1Char('>')).toUtf8();
}

// A header value may not carry a line break of its own.
bool Intestabile(const QString& v)
{
    // SmtpInvia builds each header as one line, so a break inside a value would begin a further
    // header.
    return !v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n'));
}

// The SMTP command whose answer ended the session, as the client sent it.
enum class Fase { Connessione, Accesso, Mittente, Destinatario, Dati };

// libcurl calls this for each piece of its trace. Only outgoing protocol lines count, and the
// bytes are not zero-terminated, hence the length test before four of them are read. It must
// return 0.
int DebugSmtp(CURL*, curl_infotype tipo, char* dati, size_t n, void* fase)
{
    if (tipo != CURLINFO_HEADER_OUT || n < 4)
        return 0;
    // Only the command's word is looked at: an AUTH line carries the password.
    const QByteArray comando = QByteArray(dati, 4).toUpper();
    // This is the local variable of SmtpInvia, given through CURLOPT_DEBUGDATA. Commands not
    // listed below, such as EHLO or QUIT, leave it unchanged, so it keeps the last step that
    // matters.
    Fase& f = *static_cast<Fase*>(fase);
    if (comando == "AUTH")
        f = Fase::Accesso;
    else if (comando == "MAIL")
        f = Fase::Mittente;
    else if (comando == "RCPT")
        f = Fase::Destinatario;
    else if (comando == "DATA")
        f = Fase::Dati;
    return 0;
}

// Turns the outcome of a transfer into a kMail code. libcurl results that are clear by themselves
// are settled first; for the rest the server's answer decides, and the specific answers must be
// tested before the general ranges. For example, answer 550 to RCPT gives kMailDestinatario, 553
// to RCPT gives kMailDestinatarioErrato, and 550 to MAIL gives kMailAccessoNegato.
int CodiceDi(CURLcode c, long risposta, Fase fase)
{
    switch (c) {
    case CURLE_OK: return kMailInviata;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:  // no login method that both sides know
        return kMailLogin;
    case CURLE_OUT_OF_MEMORY: return kMailMemoria;
    // With no read callback in use, the local data that can fail to be read is the attachment,
    // which libcurl opens by itself.
    case CURLE_READ_ERROR: return kMailAllegatoApertura;
    case CURLE_UNSUPPORTED_PROTOCOL: return kMailNonSupportata;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SSL_CONNECT_ERROR: return kMailRete;
    default: break;
    }
    // A refusal ends the transfer as a send error: the server's answer, and the command it
    // answered, say what was refused.
    if (risposta == 530 || risposta == 534 || risposta == 535 || risposta == 538 || (risposta >= 500 && fase == Fase::Accesso))
        return kMailLogin;
    if (risposta == 421)  // the server closes the session: not reachable now
        return kMailRete;
    if (risposta == 452)
        return kMailDiscoPieno;
    // Tested before the recipient and sender ranges, which would otherwise claim a 552 given to
    // RCPT or MAIL.
    if (risposta == 552)
        return kMailTroppoGrande;
    if (risposta >= 500 && fase == Fase::Destinatario)
        return risposta == 501 || risposta == 553 ? kMailDestinatarioErrato : kMailDestinatario;
    if (risposta >= 500 && fase == Fase::Mittente)
        return kMailAccessoNegato;
    // No answer at all means the connection broke. An answer that matched nothing above, such as
    // 554 after DATA, is a general error.
    if (c == CURLE_SEND_ERROR || c == CURLE_RECV_ERROR)
        return risposta == 0 ? kMailRete : kMailErrore;
    return kMailErrore;
}

// Sends one message in a single SMTP session and blocks until it ends. The checks on the message
// come before libcurl allocates anything, so their early returns have nothing to free; they also
// return without an entry in the error log, which is written only for a failed transfer.
int SmtpInvia(const MailAccount& a, const MailMessaggio& m)
{
    if (m.destinatario.trimmed().isEmpty())
        return kMailNessunDestinatario;
    if (!Intestabile(m.destinatario))
        return kMailDestinatarioErrato;
    if (!Intestabile(m.oggetto) || !Intestabile(a.from))
        return kMailErrore;
    if (!m.allegato.trimmed().isEmpty()) {
        const QFileInfo file(m.allegato);
        if (!file.exists())
            return kMailAllegatoAssente;
        // A trial opening, to tell an unreadable file or a folder from a missing one before
        // connecting. The file closes again at the end of the if, and libcurl later opens it by
        // path.
        if (QFile f(m.allegato); !file.isFile() || !f.open(QIODevice::ReadOnly))
            return kMailAllegatoApertura;
    }
    CURL* curl = curl_easy_init();
    if (!curl)
        return kMailErrore;
    // A null list is the valid empty start: the first curl_slist_append creates it, and each call
    // returns the head to keep.
    curl_slist* destinatari = nullptr;
    curl_slist* intestazioni = nullptr;
    curl_mime* mime = curl_mime_init(curl);
    const QByteArray url = a.server.toUtf8();
    const QByteArray user = a.user.toUtf8();
    const QByteArray password = a.password.toUtf8();
    // Without a configured sender the login name serves as the address.
    const QByteArray da = Indirizzo(a.from.isEmpty() ? a.user : a.from);
    const QByteArray a_ = Indirizzo(m.destinatario);
    const QByteArray testo = m.testo.toUtf8();
    // The path is encoded for the file system, while the name shown to the recipient goes into the
    // mail as UTF-8.
    const QByteArray allegato = QFile::encodeName(m.allegato);
    const QByteArray nomeAllegato = QFileInfo(m.allegato).fileName().toUtf8();
    // libcurl does not write these mail headers itself. The To line is only what the reader sees;
    // delivery follows the separate recipient list given as CURLOPT_MAIL_RCPT.
    const QList<QByteArray> righe = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8(),
        "To: " + a_,
        "From: " + da,
        "Subject: " + m.oggetto.toUtf8(),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "@nevari>",
    };
    for (const QByteArray& r : righe)
        intestazioni = curl_slist_append(intestazioni, r.constData());
    destinatari = curl_slist_append(destinatari, a_.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Mail goes by SMTP alone, whatever scheme the configured address names.
    curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "smtp");
    // An address without a scheme is taken as smtp. One that names another scheme, such as http,
    // fails with CURLE_UNSUPPORTED_PROTOCOL and becomes kMailNonSupportata.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // With no user configured the session goes on without a login.
    if (!a.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, da.constData());
    // libcurl keeps only the pointers to the two lists and to the MIME tree, so they may be freed
    // only after the transfer.
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, destinatari);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, intestazioni);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // The 120 seconds cover the whole exchange, including the 20 allowed for connecting and the
    // upload of the attachment. Either limit ends as kMailRete.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // its other threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A password goes only over TLS when the server offers it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_mimepart* parte = curl_mime_addpart(mime);
    curl_mime_data(parte, testo.constData(), CURL_ZERO_TERMINATED);
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    // The same test as in the check above, so a path of blanks counts as no attachment in both
    // places.
    if (!m.allegato.trimmed().isEmpty()) {
        parte = curl_mime_addpart(mime);
        curl_mime_filedata(parte, allegato.constData());
        // Must follow curl_mime_filedata, which sets the shown name from the path by itself.
        curl_mime_filename(parte, nomeAllegato.constData());
        curl_mime_type(parte, "text/plain");
        // Base64 carries long lines and non-ASCII characters of the log through mail servers
        // unchanged.
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    Fase fase = Fase::Connessione;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, DebugSmtp);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &fase);
    // libcurl calls the debug function only in verbose mode. With DebugSmtp installed the trace
    // goes there instead of to standard error, so nothing of the session is printed.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    const CURLcode esito = curl_easy_perform(curl);
    // Stays 0 when the server never answered, which CodiceDi uses to recognise a network failure.
    long risposta = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &risposta);
    curl_mime_free(mime);
    curl_slist_free_all(destinatari);
    curl_slist_free_all(intestazioni);
    // Closing the connection can still send QUIT and call DebugSmtp, so fase must remain alive
    // until here.
    curl_easy_cleanup(curl);
    const int codice = CodiceDi(esito, risposta, fase);
    // The log receives libcurl's own wording and the raw answer, since the returned code merges
    // several causes into one.
    if (codice != kMailInviata)
        ErrorReport(QStringLiteral("CmdInvioErr_Click"), QStringLiteral("Invio della posta non riuscito: %1 (risposta %2)")
                                                             .arg(QString::fromUtf8(curl_easy_strerror(esito)))
                                                             .arg(risposta));
    return codice;
}

// Hands the message to an external mail program. The first entry of comando is the program and
// must exist, which MailInvia ensures; the others are its arguments, with placeholders replaced
// inside each one. An argument like "subject=%OGGETTO%" stays a single argument even when the
// subject has spaces, because no shell is involved.
int ComandoAvvia(const MailAccount& a, const MailMessaggio& m)
{
    const QHash<QString, QString> parti = {{QStringLiteral("%DESTINATARIO%"), m.destinatario},
                                           {QStringLiteral("%OGGETTO%"), m.oggetto},
                                           {QStringLiteral("%TESTO%"), m.testo},
                                           {QStringLiteral("%ALLEGATO%"), m.allegato}};
    QStringList argomenti;
    for (QString arg : a.comando.mid(1)) {
        for (auto it = parti.cbegin(); it != parti.cend(); ++it)
            arg.replace(it.key(), it.value());
        argomenti << arg;
    }
    if (!QProcess::startDetached(a.comando.first(), argomenti)) {
        ErrorReport(QStringLiteral("CmdInvioErr_Click"), QStringLiteral("Programma di posta non avviato: ") + a.comando.first());
        return kMailErrore;
    }
    // Starting the program says nothing about delivery, so this is a different code from
    // kMailInviata and the log file is kept.
    return kMailAffidata;
}

}  // namespace

// Reads the first mail element of the configuration. A missing file or attribute leaves empty
// fields, which MailInvia later treats as no account.
MailAccount MailAccountLeggi(const QString& configPath)
{
    MailAccount a;
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    QXmlStreamReader x(&f);
    bool inMail = false;
    bool inComando = false;
    // atEnd() is also true after an XML error, so a damaged file ends the loop with whatever was
    // read up to that point.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("mail") && !inMail) {
                inMail = true;
                const QXmlStreamAttributes at = x.attributes();
                a.server = at.value(QLatin1String("server")).toString();
                a.user = at.value(QLatin1String("user")).toString();
                a.password = at.value(QLatin1String("password")).toString();
                a.from = at.value(QLatin1String("from")).toString();
            } else if (inMail && x.name() == QLatin1String("comando")) {
                inComando = true;
            } else if (inComando && x.name() == QLatin1String("arg")) {
                // Takes the text and moves past the closing arg tag. The order in the file is
                // kept: program first, then its arguments.
                a.comando << x.readElementText();
            }
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("comando"))
                inComando = false;
            else if (x.name() == QLatin1String("mail"))
                break;
        }
    }
    return a;
}

int MailInvia(const MailAccount& account, const MailMessaggio& messaggio)
{
    // A configured command wins over the SMTP server, even when both are present.
    if (!account.comando.isEmpty())
        return ComandoAvvia(account, messaggio);
    if (account.server.isEmpty()) {
        ErrorReport(QStringLiteral("CmdInvioErr_Click"), QStringLiteral("Nessun account di posta nella configurazione"));
        return kMailLogin;
    }
    return SmtpInvia(account, messaggio);
}

// Gives the user's text for a mail code. The table is built once, at the first call. A code
// without an entry gives an empty string, so a new kMail code that can reach the final message box
// needs a line here.
QString MailErroreTesto(int codice)
{
    static const QHash<int, QString> testi = {
        {32000, QStringLiteral("L'azione è stata restituita senza errori.")},
        {32001, QStringLiteral("L'utente ha annullato l'operazione.\r\nL 'operazione corrente non è stata completata perché l'utente l'ha annullata.")},
        {32002, QStringLiteral("Si è verificato un errore non specificato.\r\nSi è verificato un errore non specificato durante l'operazione corrente. Non è stato possibile, ad esempio, eliminare o indirizzare correttamente la posta.")},
        {32003, QStringLiteral("Login fallito.\r\nL 'utente non è riuscito a collegarsi correttamente perché non era disponibile una procedura di accesso predefinita.")},
        {32004, QStringLiteral("Disco pieno.\r\nIl disco è pieno. L'operazione corrente non ha creato un file su disco.")},
        {32005, QStringLiteral("Memoria insufficiente.\r\nLa memoria disponibile non è sufficiente per continuare l'operazione corrente.")},
        {32006, QStringLiteral("Accesso negato.")},
        {32007, QStringLiteral("Errore generale.\r\nErrore non specificato.")},
        {32008, QStringLiteral("Numero di sessioni eccessivo.\r\nL 'utente ha aperto contemporaneamente troppe sessioni.")},
        {32009, QStringLiteral("Numero di file eccessivo.\r\nIl messaggio contiene troppi file allegati. La posta non è stata inviata o letta.")},
        {32010, QStringLiteral("Numero di destinatari eccessivo.\r\nSono stati specificati troppi destinatari per il messaggio. La posta non è stata inviata o letta.")},
        {32011, QStringLiteral("Impossibile trovare l'allegato.\r\nl 'allegato specificato non è stato trovato e la posta non è stata inviata.")},
        {32012, QStringLiteral("Errore di apertura dell'allegato.\r\nl 'allegato non è stato trovato. Verificare che la proprietà AttachmentPathName sia valida.")},
        {32013, QStringLiteral("Errore di scrittura di un allegato.\r\nNon è stato possibile scrivere un allegato in un file temporaneo. Controllare le autorizzazioni per le directory.")},
        {32014, QStringLiteral("Destinatario sconosciuto.\r\nIl destinatario non compare nell'elenco di indirizzi. La posta non è stata inviata.")},
        {32015, QStringLiteral("Tipo di destinatario non valido.\r\nIl tipo di destinatario non è valido. I valori validi per i tipi sono 1 (destinatario principale), 2 (destinatario di una copia per conoscenza) e 3 (destinatario di una copia per conoscenza nascosta).")},
        {32016, QStringLiteral("Nessun messaggio.\r\nNon è possibile trovare il testo del messaggio.")},
        {32017, QStringLiteral("Messaggio non valido.\r\nl 'ID del messaggio utilizzato non è valido. L'operazione corrente non è stata completata.")},
        {32018, QStringLiteral("Testo troppo lungo.\r\nIl testo del messaggio è troppo lungo per poterlo inviare. la posta non è stata inviata. Il limite massimo per il testo è 32 KB.")},
        {32019, QStringLiteral("Sessione non valida.\r\nÈ stato utilizzato un ID di sessione non valido. Per associare il controllo MAPIMessages a una sessione di messaggistica valida, impostare la proprietà SessionID come per il controllo MapiSession.")},
        {32020, QStringLiteral("Tipo non supportato.")},
        {32021, QStringLiteral("Destinatario ambiguo.\r\nUno o più indirizzi di destinatari non sono validi. Verificare che gli indirizzi specificati per la proprietà RecipAddress siano validi.")},
        {32022, QStringLiteral("Messaggio in uso.")},
        {32023, QStringLiteral("Errore di rete.")},
        {32024, QStringLiteral("Campi di modifica non validi.\r\nIl valore della proprietà AddressEditFieldCount non è valido. I valori validi sono compresi tra 0 e 4.")},
        {32025, QStringLiteral("Destinatari non validi.\r\nUno o più indirizzi di destinatari non sono validi. Verificare che gli indirizzi specificati per la proprietà RecipAddress siano validi.")},
        {32026, QStringLiteral("Operazione non supportata.\r\nl 'operazione corrente non è supportata dal sistema di posta.")},
        {32050, QStringLiteral("Errore di accesso: esiste già un ID di sessione valido.\r\nIl controllo MAPIMessages sta già utilizzando un ID di sessione valido.")},
        {32051, QStringLiteral("La proprietà è di sola lettura se non si utilizza il buffer di scrittura. Impostare MsgIndex = –1.")},
        {32052, QStringLiteral("Operazione valida solo per il buffer di scrittura. Impostare MsgIndex = –1.")},
        {32053, QStringLiteral("Errore MAPI: non esiste un ID di sessione valido.\r\nIl controllo MAPIMessages non ottiene un handle di sessione valido dal controllo MAPISession.")},
        {32054, QStringLiteral("Nessun mittente nel buffer di scrittura.\r\nNon è possibile visualizzare le informazioni sul mittente del messaggio nel buffer di scrittura (MsgIndex impostata su –1).")},
        {32055, QStringLiteral("Operazione non valida per il buffer di scrittura.\r\nl 'operazione che si è cercato di eseguire non è valida nel buffer di scrittura (MsgIndex impostata su –1).")},
        {32056, QStringLiteral("Impossibile eseguire l'operazione. Non vi sono messaggi nell'elenco.")},
        {32057, QStringLiteral("Impossibile eseguire l'operazione. Non vi sono destinatari.")},
        {32058, QStringLiteral("Impossibile eseguire l'operazione. Non vi sono allegati.")},
    };
    return testi.value(codice);
}

QString ErroreLogUltimo(const QString& cartella)
{
    // The fixed-width wildcards make name order equal to date order when they hold year, month and
    // day: 2025_12_14 sorts before 2025_12_15, so the last name is the newest. No match, or no
    // folder, gives an empty string.
    const QStringList nomi = QDir(cartella).entryList({QStringLiteral("Errore_????_??_??.txt")}, QDir::Files, QDir::Name);
    return nomi.isEmpty() ? QString() : nomi.last();
}

void ErroriLogInvia(const QString& configPath)
{
    // A return inside the block leaves only this lambda, not ErroriLogInvia directly.
    Procedura("CmdInvioErr_Click", [&] {
        const QString log = ErroreLogUltimo(LogFolderGet());
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // With several CC parties the lowest id is the one that receives the log.
        Query q(cn, QStringLiteral("SELECT Email FROM Soggetti WHERE IDTipoSoggetto = 'CC' ORDER BY IDSoggetto LIMIT 1"));
        q.execOrThrow();
        if (!q.next()) {
            MsgBox(QStringLiteral("Per inviare il messaggio di errore bisogna configurare il Concessinario"), vbCritical);
            return;
        }
        MailMessaggio m;
        // The value must be taken while the query is still open. On the SMTP path an empty address
        // is refused later with kMailNessunDestinatario.
        m.destinatario = ColonnaTesto(q, QStringLiteral("Email"));
        // Closed before any further dialog, so no connection stays open while the user decides.
        cn.close();
        if (log.isEmpty()) {
            MsgBox(QStringLiteral("Il file non e' piu presente su archivio dati"), vbCritical, QStringLiteral("File non presente"));
            return;
        }
        m.oggetto = QString::fromUtf8(kOggetto);
        m.testo = QString::fromUtf8(kTesto);
        m.allegato = LogFolderGet() + QLatin1Char('/') + log;
        const MailAccount account = MailAccountLeggi(configPath);
        // Cancelling leaves this value, which then takes the same way as a failure: the log stays
        // and the text for a cancelled operation is shown.
        int esito = kMailAnnullata;
        // The user sees the message as it will go and may still cancel it.
        if (MsgBox(QStringLiteral("A: %1\nOggetto: %2\nAllegato: %3\n\n%4").arg(m.destinatario, m.oggetto, log, m.testo),
                   vbOKCancel | vbInformation, m.oggetto) == vbOK)
            esito = MailInvia(account, m);
        QCoreApplication::processEvents();
        // Three outcomes: sent, and the log is deleted; handed to the external program, and it
        // stays without a message because that program may still have to read it; anything else,
        // and it stays for another attempt while the reason is shown.
        if (esito == kMailInviata)
            QFile::remove(m.allegato);
        else if (esito != kMailAffidata)
            MsgBox(MailErroreTesto(esito), vbExclamation, QStringLiteral("Invio Documento"));
    });
}
