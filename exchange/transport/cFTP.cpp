/*
 * Logs in to one FTP server through libcurl and runs folder changes, listings, transfers, renames,
 * deletions and size queries on it. File operations and folder changes pass through operazione,
 * which clears the last failure, checks the connection and then calls the Impl method that does
 * the work. That method resets the options with prepare, adds its own and ends in perform, which
 * blocks while the static callbacks move data and collect replies. A failure stays in Impl until a
 * later operation clears it, and the reporting methods read it there. The current folder is kept
 * as a string, from which the URLs are built.
 */
#include "exchange/transport/cFTP.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "exchange/transport/ElencoFtp.h"
#include "exchange/transport/FtpElencoRighe.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"

namespace {

const QString kNotConnected = QStringLiteral("Not Connected to FTP Site");
const QString kNoHandle = QStringLiteral("Cannot get Connection to WinInet.dll !");
const QString kCrLf = QStringLiteral("\r\n");

// A silent server or a stalled transfer ends the call after a minute instead of holding the window.
constexpr long kTimeoutSeconds = 60;

// libcurl wants its global set-up done before the first handle exists. call_once runs it a single
// time for the process, even when instances are created on several threads at once.
void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A remote name goes into an FTP command line: CR, LF or NUL would end that line and start
// another command of the server's choosing.
bool remoteNameSafe(const QString& name)
{
    return !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) && !name.contains(QChar(0));
}

// "name" or "name:port" (IPv6 in brackets) into "ftp://name[:port]". Only a plain host name
// or address is accepted, so that no text of the setting can add a user, a path or a query.
bool hostUrl(const QString& host, QByteArray& url)
{
    static const QRegularExpression name(QStringLiteral(R"(^(?:[A-Za-z0-9._-]+|\[[0-9A-Fa-f:.]+\])$)"));
    QString h = host.trimmed();
    QString port;
    // Three spellings are told apart here. "[::1]:2121" gives the host "[::1]" and port 2121;
    // "server:2121", with a single colon, is split at it; "::1", with more than one colon and no
    // brackets, is taken as a bare IPv6 address and gets its brackets, so it cannot carry a port.
    if (h.startsWith(QLatin1Char('['))) {
        const qsizetype close = h.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        const QString rest = h.mid(close + 1);
        h.truncate(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            port = rest.mid(1);
        }
    } else if (h.count(QLatin1Char(':')) == 1) {
        port = h.section(QLatin1Char(':'), 1);
        h = h.section(QLatin1Char(':'), 0, 0);
    } else if (h.count(QLatin1Char(':')) > 1) {
        h = QLatin1Char('[') + h + QLatin1Char(']');
    }
    if (!name.match(h).hasMatch())
        return false;
    // A null port means that none was written, and the URL then leaves the choice to libcurl's
    // default for ftp.
    if (!port.isNull()) {
        bool ok = false;
        const int n = port.toInt(&ok);
        // toInt accepts a leading plus sign, so "+21" would pass as 21 without the extra test.
        // Writing the number back from n also normalises the text: "0021" becomes "21".
        if (!ok || n < 1 || n > 65535 || port.contains(QLatin1Char('+')))
            return false;
        port = QString::number(n);
    }
    url = "ftp://" + h.toLatin1() + (port.isEmpty() ? QByteArray() : ":" + port.toLatin1());
    return true;
}

// Folder "dir" and path "p" as the server resolves them: an absolute path replaces the folder.
QString resolved(const QString& dir, const QString& p)
{
    if (p.startsWith(QLatin1Char('/')) || dir.isEmpty())
        return p;
    if (dir.endsWith(QLatin1Char('/')))
        return dir + p;
    return dir + QLatin1Char('/') + p;
}

// The URL path of a server path. Relative paths start at the login folder; "%2F" as the
// first segment makes the path absolute.
QByteArray urlPath(const QString& path, bool folder)
{
    const bool absolute = path.startsWith(QLatin1Char('/'));
    QByteArrayList segments;
    for (const QString& s : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QUrl::toPercentEncoding(s));
    QByteArray out = "/";
    if (absolute)
        out += segments.isEmpty() ? QByteArray("%2F/") : QByteArray("%2F");
    out += segments.join('/');
    // libcurl takes a last segment without a slash for a file name. The final slash makes it
    // change into that folder instead.
    if (folder && !segments.isEmpty())
        out += '/';
    return out;
}

// The last line of an FTP reply has three digits and a space. "230-Welcome" opens or continues a
// reply, "230 Logged in" ends it.
bool replyEnds(const QByteArray& line)
{
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) && std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ';
}

}  // namespace

// The libcurl side of an instance: one easy handle, which keeps the logged-in control
// connection between calls, and what the last call left behind.
struct cFTP::Impl {
    // Owned by this struct. It may be null when libcurl gives no handle; login checks for that, so
    // while connected is true the other methods can use it without a test.
    CURL* curl = nullptr;
    bool connected = false;
    QByteArray baseUrl;  // "ftp://host[:port]"
    QString user;
    QString password;
    // Changed only after the server has accepted the folder, and emptied by a new login or by
    // close. It is kept here because each call builds its path anew from the login folder.
    QString currentDir;  // the current remote folder ("" the login folder)

    // The failure of the last call: the failure being handled when an operation reports.
    bool failurePending = false;
    Failure failure;

    // Server replies of the current call, one reply being one or more lines.
    QStringList reply;
    // True between replies. It tells onHeader that the next line starts a new reply and that the
    // lines collected so far belong to an old one.
    bool replyDone = true;
    QString refusal;  // the last reply of code 400 or above
    // What the last failed call left for UltimoGuasto.
    FtpCausa causa = FtpCausa::Nessuna;
    // Set only around the login call, so that FtpCausaDa can tell a failure while logging in from
    // one in later work.
    bool inLogin = false;

    // Transfer state.
    QByteArray received;
    // Points to a local variable of fetch, as source does to one of send. Each is valid only while
    // that method's perform runs and is set back to null right after it.
    QSaveFile* target = nullptr;
    QFile* source = nullptr;
    // Text of a local read or write error, set by a callback before it stops the transfer. perform
    // prefers it to the server's reply, because the failure began on this side.
    QString localError;

    Impl()
    {
        curlGlobalInit();
        curl = curl_easy_init();
    }

    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);  // says QUIT on an open connection
    }

    // Has to run before a new call. onHeader only ever sets refusal and never empties it, so a
    // refusal left from an earlier call would be reported by perform as the reason for the next
    // failure.
    void clearFailure()
    {
        failurePending = false;
        failure = Failure();
        refusal.clear();
        reply.clear();
        replyDone = true;
        localError.clear();
        causa = FtpCausa::Nessuna;
    }

    // Records a failure found on this side, outside libcurl. The number "-1" keeps it apart from
    // the libcurl codes that perform stores, which are not negative.
    void fail(const QString& description, const QString& number = QStringLiteral("-1"))
    {
        failurePending = true;
        failure = Failure(number, description, QStringLiteral("cFTP"));
        causa = FtpCausa::Altro;
    }

    // libcurl hands over the server's reply lines one at a time. For "550-No such" followed by
    // "550 file", the first line starts a new reply and the second ends it; since 550 begins with
    // a digit of 4 or above, both lines joined become the refusal. Later good replies in the same
    // call leave the refusal in place.
    static size_t onHeader(char* buffer, size_t size, size_t count, void* user)
    {
        const size_t n = size * count;
        // Nothing may be thrown back through the library.
        Confine([&] {
            auto* self = static_cast<Impl*>(user);
            QByteArray line(buffer, static_cast<qsizetype>(n));
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            if (self->replyDone) {
                self->reply.clear();
                self->replyDone = false;
            }
            self->reply.append(QString::fromUtf8(line));
            if (replyEnds(line)) {
                self->replyDone = true;
                if (line[0] >= '4')
                    self->refusal = self->reply.join(kCrLf);
            }
        }, [](const Failure&) {});
        // The whole length is returned even when storing the line failed: any other count would
        // make libcurl break off the call.
        return n;
    }

    // Appends each block to received, so list has to empty that buffer before every attempt.
    // Returning 0 for a block that could not be stored makes libcurl end the transfer with a write
    // error.
    static size_t onListing(char* buffer, size_t size, size_t count, void* user)
    {
        return Confine([&] {
            static_cast<Impl*>(user)->received.append(buffer, static_cast<qsizetype>(size * count));
            return size * count;
        }, [](const Failure&) { return size_t(0); });
    }

    static size_t onDownload(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const qint64 n = static_cast<qint64>(size * count);
        return Confine([&] {
            // A short write counts as a failure of the whole block. Returning 0 then stops the
            // transfer, and fetch drops what was written so far.
            if (self->target->write(buffer, n) == n)
                return size * count;
            self->localError = self->target->errorString();
            return size_t(0);
        }, [&](const Failure&) {
            self->localError = QStringLiteral("Errore di scrittura");
            return size_t(0);
        });
    }

    static size_t onUpload(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        return Confine([&]() -> size_t {
            // A result of 0 is the end of the file and tells libcurl that the upload is complete.
            // A read error gives -1, which must not be passed on as a size, so it becomes the
            // abort code.
            const qint64 n = self->source->read(buffer, static_cast<qint64>(size * count));
            if (n >= 0)
                return static_cast<size_t>(n);
            self->localError = self->source->errorString();
            return CURL_READFUNC_ABORT;
        }, [&](const Failure&) -> size_t {
            self->localError = QStringLiteral("Errore di lettura");
            return CURL_READFUNC_ABORT;
        });
    }

    // Options of every call; curl_easy_reset keeps the open connection.
    void prepare()
    {
        // The reset comes first because options stay on a handle: without it, NOBODY from a folder
        // change or UPLOAD from a send would still hold in the next call. Callers therefore set
        // their own options after prepare, never before it.
        curl_easy_reset(curl);
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // direct connection, whatever the environment says
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");  // active mode
        // libcurl would otherwise fold "in/../out" to "out" by itself. RemoteChDir can leave a
        // ".." in the current folder, and its meaning is the server's to decide.
        curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
        // A transfer that moves less than 1 byte per second for 60 seconds is ended. There is no
        // limit on the total time, so a large file on a slow line can still finish.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
        // Without a user libcurl falls back to its anonymous login. The temporary byte arrays may
        // go at once, because libcurl keeps its own copy of string options.
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.toUtf8().constData());
        }
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    }

    // Runs the call that the options describe and turns a failure into the recorded state. The
    // path must come from urlPath or be an equally encoded constant. The description is the local
    // error if there is one, then the server's refusal, then the text of the cause; the failure
    // number is the libcurl code as text, which ConnectionTest compares.
    bool perform(const QByteArray& path)
    {
        const QByteArray url = baseUrl + path;
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        const CURLcode rc = curl_easy_perform(curl);
        if (rc == CURLE_OK)
            return true;
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        // A refusal before the failed step may not be the reply to it.
        if (refusal.isEmpty() && code >= 400)
            code = 0;
        causa = FtpCausaDa(static_cast<int>(rc), code, inLogin);
        // A full disk is recognised by the system's own message inside localError. This cause
        // replaces the one worked out from the libcurl code, which would only speak of a failed
        // write.
        static const QString discoPieno = QString::fromLocal8Bit(std::strerror(ENOSPC));
        if (!localError.isEmpty() && localError.contains(discoPieno))
            causa = FtpCausa::DiscoPieno;
        // The server's refusal says what went wrong. libcurl's own text is no reading for a shop
        // (on a cut connection it is some socket call of its own that failed on the way out):
        // without a reply the cause stands in its place.
        QString description = localError;
        if (description.isEmpty())
            description = refusal;
        if (description.isEmpty())
            description = FtpCausaTesto(causa == FtpCausa::Nessuna ? FtpCausa::Altro : causa);
        failurePending = true;
        failure = Failure(QString::number(static_cast<int>(rc)), description, QStringLiteral("cFTP"));
        return false;
    }

    // Fills baseUrl and opens the connection by visiting the login folder without a transfer. User
    // and password must already be in place, and the old failure cleared, as Connect does. The
    // caller sets connected.
    bool login(const QString& host)
    {
        if (!curl) {
            fail(kNoHandle);
            return false;
        }
        if (!hostUrl(host, baseUrl)) {
            fail(QStringLiteral("Indirizzo del server FTP non valido"));
            return false;
        }
        prepare();
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        inLogin = true;
        const bool ok = perform("/");
        inLogin = false;
        return ok;
    }

    // Closes the control connection: libcurl closes it only with its handle.
    void close()
    {
        if (curl)
            curl_easy_cleanup(curl);
        // A fresh handle is made at once, so the same instance can connect again later.
        curl = curl_easy_init();
        connected = false;
        currentDir.clear();
        baseUrl.clear();
        if (!curl)
            ErrorReport(QStringLiteral("cFTP"), kNoHandle);
    }

    // Tries the folder on the server without fetching anything. It does not touch currentDir:
    // RemoteChDir stores the folder after a success.
    bool changeDir(const QString& folder)
    {
        if (!remoteNameSafe(folder)) {
            fail(QStringLiteral("Il nome remoto contiene caratteri di controllo"));
            return false;
        }
        prepare();
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        return perform(urlPath(folder, true));
    }

    // Asks for the machine-readable MLSD listing first and for the classic LIST only when the
    // server does not know or support that command. voci is filled only on success.
    bool list(QList<FtpElencoRighe::Voce>& voci)
    {
        const QByteArray folder = urlPath(currentDir, true);
        received.clear();
        prepare();
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onListing);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        if (perform(folder)) {
            voci = leggiElenco(true);
            return true;
        }
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        // These four codes say that the command or its parameter is not understood or not
        // implemented. Any other failure, such as 550 for a folder that is closed or a cut
        // connection, would meet LIST as well and is returned as it stands.
        if (code != 500 && code != 501 && code != 502 && code != 504)
            return false;
        // A server without MLSD: its LIST.
        clearFailure();
        received.clear();
        prepare();
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onListing);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        if (!perform(folder))
            return false;
        voci = leggiElenco(false);
        return true;
    }

    // The entries of the listing received; names that hold a line break or a NUL are logged.
    QList<FtpElencoRighe::Voce> leggiElenco(bool mlsd)
    {
        QList<QByteArray> scartate;
        QList<FtpElencoRighe::Voce> voci = FtpElencoRighe::Leggi(received, mlsd, &scartate);
        for (const QByteArray& riga : scartate)
            LogAppWrite(QStringLiteral("FTP: voce dell'elenco scartata, il nome contiene caratteri di controllo: ") +
                        FtpElencoRighe::RigaPerLog(riga));
        // A name no file system holds would only fail its fetch, at every run.
        QList<FtpElencoRighe::Voce> buone;
        for (FtpElencoRighe::Voce& v : voci) {
            const QByteArray nome = v.nome.toUtf8();
            bool controllo = false;
            // The cast matters: the bytes of an accented letter in UTF-8 are 0x80 or above and
            // would be negative where char is signed, and so pass for control characters.
            for (const char c : nome)
                controllo = controllo || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
            // The limit counts bytes, not letters: 200 times "è" is 400 bytes in UTF-8 and is left
            // out, although it is only 200 characters long.
            if (nome.size() > 255)
                LogAppWrite(QStringLiteral("FTP: voce dell'elenco scartata, il nome è lungo %1 byte: ").arg(nome.size()) +
                            FtpElencoRighe::RigaPerLog(nome.left(80)) + QStringLiteral("..."));
            else if (controllo)
                LogAppWrite(QStringLiteral("FTP: voce dell'elenco scartata, il nome contiene caratteri di controllo: ") +
                            FtpElencoRighe::RigaPerLog(nome));
            else
                buone.append(std::move(v));
        }
        return buone;
    }

    bool fetch(const QString& server, const QString& local)
    {
        if (!remoteNameSafe(server)) {
            fail(QStringLiteral("Il nome remoto contiene caratteri di controllo"));
            return false;
        }
        // QSaveFile writes to a temporary file and puts it in place of the target in commit. Until
        // then an existing local file keeps its content, so a broken transfer cannot damage it.
        QSaveFile out(local);
        if (!out.open(QIODevice::WriteOnly)) {
            fail(QStringLiteral("Impossibile scrivere il file ") + local + QStringLiteral(": ") + out.errorString());
            return false;
        }
        target = &out;
        prepare();
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onDownload);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        const bool ok = perform(urlPath(resolved(currentDir, server), false));
        target = nullptr;
        if (!ok) {
            out.cancelWriting();
            return false;
        }
        // A transfer that succeeded can still fail here, when the finished file cannot be put in
        // place. That counts as a failed fetch.
        if (!out.commit()) {
            fail(QStringLiteral("Impossibile scrivere il file ") + local + QStringLiteral(": ") + out.errorString());
            return false;
        }
        return true;
    }

    bool send(const QString& local, const QString& server, long transferType)
    {
        if (!remoteNameSafe(server)) {
            fail(QStringLiteral("Il nome remoto contiene caratteri di controllo"));
            return false;
        }
        QFile in(local);
        if (!in.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("Impossibile leggere il file ") + local + QStringLiteral(": ") + in.errorString());
            return false;
        }
        source = &in;
        prepare();
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        // Only the lowest two bits are looked at: 1 and 5 choose ASCII, 0 and 2 choose binary.
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, (transferType & 3) == 1 ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Impl::onUpload);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        // With the size announced beforehand, libcurl can notice an upload that ended short of it.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(in.size()));
        const bool ok = perform(urlPath(resolved(currentDir, server), false));
        source = nullptr;
        return ok;
    }

    // Without a body to fetch, libcurl only asks for the file's details, among them its size.
    // Binary mode is set because a size in ASCII mode may count converted line ends. A result of
    // -1 can mean a failed call or a server that gave no size; only the first has recorded a
    // failure here.
    qint64 size(const QString& server)
    {
        if (!remoteNameSafe(server)) {
            fail(QStringLiteral("Il nome remoto contiene caratteri di controllo"));
            return -1;
        }
        prepare();
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
        if (!perform(urlPath(resolved(currentDir, server), false)))
            return -1;
        curl_off_t n = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &n) != CURLE_OK)
            return -1;
        return static_cast<qint64>(n);
    }

    // Commands on files of the current folder, sent once libcurl stands in it.
    bool command(const QList<QString>& lines)
    {
        // All lines are checked before any is sent, so a rename with a bad new name does not even
        // reach its RNFR.
        for (const QString& line : lines) {
            if (!remoteNameSafe(line)) {
                fail(QStringLiteral("Il nome remoto contiene caratteri di controllo"));
                return false;
            }
        }
        curl_slist* list = nullptr;
        for (const QString& line : lines) {
            curl_slist* next = curl_slist_append(list, line.toUtf8().constData());
            // On failure curl_slist_append leaves the old list as it was, still owned here.
            // Keeping the result in next avoids losing that list before it is freed.
            if (!next) {
                curl_slist_free_all(list);
                fail(QStringLiteral("Memoria insufficiente"));
                return false;
            }
            list = next;
        }
        prepare();
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        // The commands run in list order after the change of folder, and the first refusal ends
        // the call. Relative names therefore count from the current folder without being joined to
        // it. libcurl keeps only the pointer, so the list must outlive perform and is taken off
        // the handle before it is freed.
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list);
        const bool ok = perform(urlPath(currentDir, true));
        curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
        curl_slist_free_all(list);
        return ok;
    }
};

namespace {

// A local path built from a server's name must stay a plain file in the caller's folder.
bool localTargetAllowed(const QString& server, const QString& local)
{
    const QStringList parts = local.split(QLatin1Char('/'));
    if (parts.contains(QLatin1String("..")))
        return false;
    if (!IsPlainFileName(parts.last()))
        return false;
    const bool madeFromServerName = local == server || local.endsWith(QLatin1Char('/') + server);
    return !madeFromServerName || IsPlainFileName(server);
}

}  // namespace

cFTP::cFTP()
    : d(std::make_unique<Impl>())
{
    if (!d->curl)
        ErrorReport(QStringLiteral("cFTP"), kNoHandle);
}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
cFTP::~cFTP() = default;

bool cFTP::Connected() const
{
    return d->connected;
}

// While connected, the stored host is the one in use, and messages quote it. Refusing the change
// keeps the two the same.
void cFTP::setHost(const QString& value)
{
    if (d->connected) {
        ErrorReport(QStringLiteral("cFTP.Host"), QStringLiteral("You cannot change this property while connected to an FTP server"));
        return;
    }
    sHostName_ = value;
}

void cFTP::setUser(const QString& value)
{
    if (d->connected) {
        ErrorReport(QStringLiteral("cFTP.User"), QStringLiteral("You cannot change this property while connected to an FTP server"));
        return;
    }
    sUserName_ = value;
}

void cFTP::setPassword(const QString& value)
{
    if (d->connected) {
        ErrorReport(QStringLiteral("cFTP.Password"), QStringLiteral("You cannot change this property while connected to an FTP server"));
        return;
    }
    sPassword_ = value;
}

void cFTP::setDirectory(const QString& value)
{
    if (!d->connected) {
        ErrorReport(QStringLiteral("cFTP.Directory"), kNotConnected);
        return;
    }
    RemoteChDir(value);
    sDirectory_ = value;
}

bool cFTP::Connect(const QString& Host, const QString& User, const QString& Password)
{
    const QString source = QStringLiteral("cFTP::Connect");
    return Procedura(source, false, [&] {
        if (d->connected) {
            ErrorReport(QStringLiteral("cFTP.Connect"), QStringLiteral("You are already connected to FTP Server ") + sHostName_);
            ErrorReport(source, QStringLiteral("Controllore parametri di connessione ftp"));
            return false;
        }
        if (!Host.isEmpty())
            sHostName_ = Host;
        if (!User.isEmpty())
            sUserName_ = User;
        if (!Password.isEmpty())
            sPassword_ = Password;
        if (sHostName_.isEmpty()) {
            ErrorReport(QStringLiteral("cFTP.Connect"), QStringLiteral("No Host Address Specified!"));
            ErrorReport(source, QStringLiteral("Indirizzo Ftp non specificato!"));
            return false;
        }
        d->clearFailure();
        d->user = sUserName_;
        d->password = sPassword_;
        if (!d->login(sHostName_)) {
            QString text = QStringLiteral("Cannot Connect to %s using User and Password Parameters");
            text.replace(QLatin1String("%s"), sHostName_);
            ErrorReport(source, text + kCrLf + LastResponseGet());
            // The copies used for the connection are dropped, but the stored host, user and
            // password stay, so a later Connect without arguments tries the same account again.
            d->password.clear();
            d->baseUrl.clear();
            return false;
        }
        d->connected = true;
        d->currentDir.clear();
        return true;
    });
}

bool cFTP::Disconnect()
{
    Procedura("cFTP::Disconnect", [&] {
        if (d->connected)
            d->close();
        else
            ErrorReport(QStringLiteral("cFTP.Disconnect"), kNotConnected);
        d->user.clear();
        d->password.clear();
        sHostName_.clear();
        sUserName_.clear();
        sPassword_.clear();
        sDirectory_.clear();
    });
    return false;
}

std::unique_ptr<ElencoFtp> cFTP::GetDirectoryList(const QString& Directory, const QString& FilterString)
{
    const QString source = QStringLiteral("cFTP::GetDirectoryList");
    // Declared outside the body so that the handler below can still return the entries added
    // before an exception.
    std::unique_ptr<ElencoFtp> elenco;
    return ProceduraCon(source, [&]() -> std::unique_ptr<ElencoFtp> {
        d->clearFailure();
        if (!d->connected) {
            notConnectedReport("GetDirectoryList", source);
            return nullptr;
        }
        elenco = std::make_unique<ElencoFtp>();
        if (!Directory.isEmpty())
            RemoteChDir(Directory);
        const QString filter = FilterString.isEmpty() ? QStringLiteral("*.*") : FilterString;
        // RemoteChDir may have left a failure of its own, already logged. It is cleared so that
        // the listing reports only what happens to it.
        d->clearFailure();
        QList<FtpElencoRighe::Voce> voci;
        if (!d->list(voci)) {
            // A listing that failed is not shown as an empty folder.
            ErrorReport(QStringLiteral("cFTP.GetDirectoryList"),
                        QStringLiteral("Error looking at directory ") + Directory + QLatin1Char('\\') + FilterString);
            pendingReport(source);
            return nullptr;
        }
        for (const FtpElencoRighe::Voce& v : voci) {
            if (FtpElencoRighe::FiltroCorrisponde(v.nome, filter))
                elenco->AddNew(v.nome, v.dimensione);
        }
        elenco->MoveFirst();
        return std::move(elenco);
    }, [&](const Failure&) {
        if (elenco)
            elenco->MoveFirst();
        return std::move(elenco);
    });
}

bool cFTP::GetFile(const QString& ServerFileAndPath, const QString& DestinationFileAndPath, long TransferType)
{
    return operazione("GetFile", [&] {
        bool ok = false;
        // The check comes before the transfer, so a target that is not allowed causes neither a
        // local file nor a request to the server.
        if (!localTargetAllowed(ServerFileAndPath, DestinationFileAndPath))
            d->fail(QStringLiteral("Percorso locale non ammesso per il file remoto: ") + DestinationFileAndPath);
        else
            ok = d->fetch(ServerFileAndPath, DestinationFileAndPath);
        if (ok)
            return true;
        QString text = QStringLiteral("Couldn't Get File %s from Server");
        text.replace(QLatin1String("%s"), ServerFileAndPath);
        ErrorReport(QStringLiteral("cFTP.GetFile"), text);
        return false;
    });
}

bool cFTP::PutFile(const QString& LocalFileAndPath, const QString& ServerFileAndPath, long TransferType)
{
    return operazione("PutFile", [&] {
        if (d->send(LocalFileAndPath, ServerFileAndPath, TransferType))
            return true;
        QString text = QStringLiteral("Couldn't Put File %s to Server");
        text.replace(QLatin1String("%s"), ServerFileAndPath);
        ErrorReport(QStringLiteral("cFTP.PutFile"), text + kCrLf + LastResponseGet());
        return false;
    });
}

bool cFTP::RenameFile(const QString& ExistingName, const QString& NewName)
{
    return operazione("RenameFile", [&] {
        // RNTO has to follow RNFR directly on the same connection, which is why both go into one
        // command call.
        if (d->command({QStringLiteral("RNFR ") + ExistingName, QStringLiteral("RNTO ") + NewName}))
            return true;
        QString text = QStringLiteral("Couldn't Rename File %s");
        text.replace(QLatin1String("%s"), ExistingName);
        ErrorReport(QStringLiteral("cFTP.RenameFile"), text + kCrLf + LastResponseGet());
        return false;
    });
}

bool cFTP::DeleteFile(const QString& ExistingName)
{
    return operazione("DeleteFile", [&] {
        if (d->command({QStringLiteral("DELE ") + ExistingName}))
            return true;
        QString text = QStringLiteral("Couldn't Delete File %s from Server");
        text.replace(QLatin1String("%s"), ExistingName);
        ErrorReport(QStringLiteral("cFTP.DeleteFile"), text);
        return false;
    });
}

qint64 cFTP::RemoteFileSize(const QString& ServerFileAndPath)
{
    qint64 n = -1;
    operazione("RemoteFileSize", [&] {
        n = d->size(ServerFileAndPath);
        if (n >= 0)
            return true;
        // The call went through but gave no size, so nothing is recorded yet. Without this failure
        // UltimoGuasto would report a success next to the -1.
        if (!d->failurePending)
            d->fail(QStringLiteral("Il server non indica la dimensione di ") + ServerFileAndPath);
        ErrorReport(QStringLiteral("cFTP.RemoteFileSize"), QStringLiteral("Dimensione di ") + ServerFileAndPath + QStringLiteral(" non letta") +
                                                               kCrLf + LastResponseGet());
        return false;
    });
    return n;
}

bool cFTP::PutFileIntero(const QString& LocalFileAndPath, const QString& ServerFileAndPath)
{
    const QString temporaneo = ServerFileAndPath + QStringLiteral(".part");
    // Taken before sending, so a file that changes its size meanwhile does not match afterwards. A
    // missing file gives 0 here, but PutFile then fails on opening it. The transfer is binary,
    // because converted line ends would make the sizes differ.
    const qint64 attesa = QFileInfo(LocalFileAndPath).size();
    if (!PutFile(LocalFileAndPath, temporaneo, 0)) {
        // Each operation clears the last failure when it starts, including the removal of the
        // temporary file. The failure is saved before that and put back after it, so the caller
        // learns why the sending failed.
        const FtpGuasto guasto = UltimoGuasto();
        DeleteFile(temporaneo);
        restore(guasto);
        return false;
    }
    const qint64 arrivati = RemoteFileSize(temporaneo);
    if (arrivati != attesa) {
        FtpGuasto guasto = UltimoGuasto();
        // A size was read but differs, so no operation has failed and the cause is made here: 600
        // bytes arrived of 1000 gives the text "600 byte di 1000". With -1 the failure of the size
        // query is kept instead.
        if (arrivati >= 0) {
            ErrorReport(QStringLiteral("cFTP.PutFile"), QStringLiteral("Il server ha ricevuto %1 byte di %2 per ").arg(arrivati).arg(attesa) +
                                                            ServerFileAndPath);
            guasto = {FtpCausa::TrasferimentoInterrotto, QStringLiteral("%1 byte di %2").arg(arrivati).arg(attesa)};
        }
        DeleteFile(temporaneo);
        restore(guasto);
        return false;
    }
    // A server that will not rename onto an existing name gets the older copy removed first.
    if (RenameFile(temporaneo, ServerFileAndPath) || (DeleteFile(ServerFileAndPath) && RenameFile(temporaneo, ServerFileAndPath)))
        return true;
    const FtpGuasto guasto = UltimoGuasto();
    DeleteFile(temporaneo);
    restore(guasto);
    return false;
}

// Replies of several lines are put on one line, with a space for each line break, so the result
// fits into a single message.
FtpGuasto cFTP::UltimoGuasto() const
{
    if (!d->failurePending)
        return {};
    FtpGuasto g;
    g.causa = d->causa == FtpCausa::Nessuna ? FtpCausa::Altro : d->causa;
    // A connection refused or cut has no reply; a local failure (the disk) is told as it is.
    g.risposta = !d->refusal.isEmpty() ? d->refusal : d->localError.isEmpty() ? QStringLiteral("nessuna risposta") : d->localError;
    g.risposta = g.risposta.replace(kCrLf, QStringLiteral(" ")).trimmed();
    return g;
}

// The saved answer goes into refusal, whatever its origin, because UltimoGuasto looks there first
// and so returns the same text again.
void cFTP::restore(const FtpGuasto& guasto)
{
    d->failurePending = true;
    d->causa = guasto.causa;
    d->refusal = guasto.risposta;
}

// The order matters: old failures go first, then comes the connection test that spares the bodies
// from checking, then the body, and last the second log line with what the body left recorded. A
// body that fails must have written its own first line.
bool cFTP::operazione(const char* nome, const std::function<bool()>& body)
{
    const QString source = QStringLiteral("cFTP::") + QLatin1String(nome);
    return Procedura(source, false, [&] {
        d->clearFailure();
        if (!d->connected) {
            notConnectedReport(nome, source);
            return false;
        }
        if (body())
            return true;
        pendingReport(source);
        return false;
    });
}

bool cFTP::RemoteChDir(const QString& path)
{
    return operazione("RemoteChDir", [&] {
        QString folder = path;
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (folder.isEmpty())
            return true;
        // From "in", the path "old" leads to "in/old" and "/old" to "/old"; "\old" is turned into
        // "/old" first and is therefore absolute as well. An empty path never gets here and
        // succeeds without asking the server.
        const QString target = resolved(d->currentDir, folder);
        if (d->changeDir(target)) {
            d->currentDir = target;
            return true;
        }
        QString text = QStringLiteral("Cannot Change Directory to %s. It either doesn't exist, or is protected");
        text.replace(QLatin1String("%s"), folder);
        ErrorReport(QStringLiteral("cFTP.RemoteChDir"), text);
        return false;
    });
}

FtpProva cFTP::ConnectionTest(const QString& Host, const QString& User, const QString& Password, const QString& Folder)
{
    FtpProva prova;
    // Gives an empty text when no failure is recorded, as on a new instance whose Connect stops
    // for want of a host.
    auto risposta = [this] {
        if (!d->failurePending)
            return QString();
        QString testo = d->refusal.isEmpty() ? d->failure.descrizione : d->refusal;
        return testo.replace(kCrLf, QStringLiteral(" ")).trimmed();
    };
    if (!Connect(Host, User, Password)) {
        // Only a refusal of the login blames the account; anything else is the server or the way to it.
        const bool rifiutato = d->failurePending && d->failure.numero == QString::number(static_cast<int>(CURLE_LOGIN_DENIED));
        prova.esito = rifiutato ? FtpProva::Account : FtpProva::Server;
        prova.dettaglio = risposta();
        return prova;
    }
    if (!Folder.isEmpty() && !RemoteChDir(Folder)) {
        prova.esito = FtpProva::Cartella;
        prova.dettaglio = risposta();
    }
    // Reached whether or not the folder could be opened, because the login worked. It also clears
    // the stored account, while a failed Connect returns above with nothing to close.
    Disconnect();
    return prova;
}

// The server's own answer to the failed call when it gave one, otherwise the failure as it was
// recorded (a refused connection has no answer); each after a CR LF.
QString cFTP::LastResponseGet() const
{
    if (!d->failurePending)
        return QString();
    if (!d->refusal.isEmpty())
        return kCrLf + d->refusal;
    return kCrLf + d->failure.descrizione;
}

// Callers have just cleared the last failure, so pendingReport writes its line without one.
void cFTP::notConnectedReport(const char* operation, const QString& source)
{
    ErrorReport(QStringLiteral("cFTP.") + QLatin1String(operation), kNotConnected);
    pendingReport(source);
}

// The second line of a failure: the failure being handled, under the operation's source.
void cFTP::pendingReport(const QString& source)
{
    if (d->failurePending)
        ErrorReport(source, QString(), d->failure);
    else
        ErrorReport(source, QString());
}

