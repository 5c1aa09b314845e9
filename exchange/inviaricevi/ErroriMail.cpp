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
    const QString t = a.trimmed();
    return (t.startsWith(QLatin1Char('<')) ? t : QLatin1Char('<') + t + QLatin1Char('>')).toUtf8();
}

// A header value may not carry a line break of its own.
bool Intestabile(const QString& v)
{
    return !v.contains(QLatin1Char('\r')) && !v.contains(QLatin1Char('\n'));
}

int CodiceDi(CURLcode c, long risposta)
{
    if (c == CURLE_OK)
        return kMailInviata;
    // The server's last answer tells more than the transfer's code (a refused recipient ends
    // the transfer as a send error).
    if (c == CURLE_LOGIN_DENIED || risposta == 535 || risposta == 534 || risposta == 530)
        return kMailLogin;
    if (risposta >= 550 && risposta <= 553)
        return kMailDestinatario;
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return kMailRete;
    default: return kMailErrore;
    }
}

int SmtpInvia(const MailAccount& a, const MailMessaggio& m)
{
    if (!Intestabile(m.destinatario) || !Intestabile(m.oggetto) || !Intestabile(a.from))
        return kMailDestinatario;
    CURL* curl = curl_easy_init();
    if (!curl)
        return kMailErrore;
    curl_slist* destinatari = nullptr;
    curl_slist* intestazioni = nullptr;
    curl_mime* mime = curl_mime_init(curl);
    const QByteArray url = a.server.toUtf8();
    const QByteArray user = a.user.toUtf8();
    const QByteArray password = a.password.toUtf8();
    const QByteArray da = Indirizzo(a.from.isEmpty() ? a.user : a.from);
    const QByteArray a_ = Indirizzo(m.destinatario);
    const QByteArray testo = m.testo.toUtf8();
    const QByteArray allegato = QFile::encodeName(m.allegato);
    const QByteArray nomeAllegato = QFileInfo(m.allegato).fileName().toUtf8();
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
    if (!a.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, da.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, destinatari);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, intestazioni);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A password goes only over TLS when the server offers it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_mimepart* parte = curl_mime_addpart(mime);
    curl_mime_data(parte, testo.constData(), CURL_ZERO_TERMINATED);
    curl_mime_type(parte, "text/plain; charset=UTF-8");
    if (!m.allegato.trimmed().isEmpty()) {
        parte = curl_mime_addpart(mime);
        curl_mime_filedata(parte, allegato.constData());
        curl_mime_filename(parte, nomeAllegato.constData());
        curl_mime_type(parte, "text/plain");
        curl_mime_encoder(parte, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    const CURLcode esito = curl_easy_perform(curl);
    long risposta = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &risposta);
    curl_mime_free(mime);
    curl_slist_free_all(destinatari);
    curl_slist_free_all(intestazioni);
    curl_easy_cleanup(curl);
    const int codice = CodiceDi(esito, risposta);
    if (codice != kMailInviata)
        ErrorReport(QStringLiteral("CmdInvioErr_Click"), QStringLiteral("Invio della posta non riuscito: %1 (risposta %2)")
                                                             .arg(QString::fromUtf8(curl_easy_strerror(esito)))
                                                             .arg(risposta));
    return codice;
}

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
    return kMailAffidata;
}

}  // namespace

MailAccount MailAccountLeggi(const QString& configPath)
{
    MailAccount a;
    QFile f(configPath);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    QXmlStreamReader x(&f);
    bool inMail = false;
    bool inComando = false;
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
    if (!account.comando.isEmpty())
        return ComandoAvvia(account, messaggio);
    if (account.server.isEmpty()) {
        ErrorReport(QStringLiteral("CmdInvioErr_Click"), QStringLiteral("Nessun account di posta nella configurazione"));
        return kMailLogin;
    }
    return SmtpInvia(account, messaggio);
}

QString MailErroreTesto(int codice)
{
    static const QHash<int, QString> testi = {
        {kMailAnnullata, QStringLiteral("L'utente ha annullato l'operazione.\r\nL 'operazione corrente non è stata completata perché l'utente l'ha annullata.")},
        {kMailErrore, QStringLiteral("Si è verificato un errore non specificato.\r\nSi è verificato un errore non specificato durante l'operazione "
                                     "corrente. Non è stato possibile, ad esempio, eliminare o indirizzare correttamente la posta.")},
        {kMailLogin, QStringLiteral("Login fallito.\r\nL 'utente non è riuscito a collegarsi correttamente perché non era disponibile una "
                                    "procedura di accesso predefinita.")},
        {kMailDestinatario, QStringLiteral("Destinatario sconosciuto.\r\nIl destinatario non compare nell'elenco di indirizzi. La posta non è "
                                           "stata inviata.")},
        {kMailRete, QStringLiteral("Errore di rete.")},
    };
    return testi.value(codice);
}

QString ErroreLogUltimo(const QString& cartella)
{
    const QStringList nomi = QDir(cartella).entryList({QStringLiteral("Errore_????_??_??.txt")}, QDir::Files, QDir::Name);
    return nomi.isEmpty() ? QString() : nomi.last();
}

void ErroriLogInvia(const QString& configPath)
{
    Procedura("CmdInvioErr_Click", [&] {
        const QString log = ErroreLogUltimo(LogFolderGet());
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Email FROM Soggetti WHERE IDTipoSoggetto = 'CC' ORDER BY IDSoggetto LIMIT 1"));
        q.execOrThrow();
        if (!q.next()) {
            MsgBox(QStringLiteral("Per inviare il messaggio di errore bisogna configurare il Concessinario"), vbCritical);
            return;
        }
        MailMessaggio m;
        m.destinatario = ColonnaTesto(q, QStringLiteral("Email"));
        cn.close();
        if (log.isEmpty()) {
            MsgBox(QStringLiteral("Il file non e' piu presente su archivio dati"), vbCritical, QStringLiteral("File non presente"));
            return;
        }
        m.oggetto = QString::fromUtf8(kOggetto);
        m.testo = QString::fromUtf8(kTesto);
        m.allegato = LogFolderGet() + QLatin1Char('/') + log;
        const MailAccount account = MailAccountLeggi(configPath);
        int esito = kMailAnnullata;
        // The user sees the message as it will go and may still cancel it.
        if (MsgBox(QStringLiteral("A: %1\nOggetto: %2\nAllegato: %3\n\n%4").arg(m.destinatario, m.oggetto, log, m.testo),
                   vbOKCancel | vbInformation, m.oggetto) == vbOK)
            esito = MailInvia(account, m);
        QCoreApplication::processEvents();
        if (esito == kMailInviata)
            QFile::remove(m.allegato);
        else if (esito != kMailAffidata)
            MsgBox(MailErroreTesto(esito), vbExclamation, QStringLiteral("Invio Documento"));
    });
}
