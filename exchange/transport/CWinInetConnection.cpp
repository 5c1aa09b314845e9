/*
 * Works out from /proc and /sys whether the machine has a usable default route, and runs
 * configured external programs to bring a dial-up line up or down. The class is given a state
 * source and the two commands; Refresh copies one reading of the source into the fields behind the
 * getters, which hold their defaults until then. The codes produced here are errno values, and
 * raise turns them into a Failure: dialling catches its own and logs it, hanging up lets it
 * through. ConnessioneInternetPrepara chains these steps: refresh, dial if the line is down,
 * refresh again.
 */
#include "exchange/transport/CWinInetConnection.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

#include <cerrno>
#include <cstring>

#include <net/if.h>

#include "core/Logs.h"
#include "platform/Failure.h"
#include "platform/ProgramFolder.h"

namespace {

// Writes *errore only when the open fails, so callers must set it to 0 beforehand.
QByteArray leggi(const QString& path, int* errore)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = f.error() == QFileDevice::OpenError ? ENOENT : EIO;
        return {};
    }
    return f.readAll();
}

// The interface of the default route in a route table of /proc; empty when there is none.
QString interfacciaDefault(const QByteArray& tabella, bool ipv6)
{
    const QList<QByteArray> righe = tabella.split('\n');
    // The IPv4 table opens with a header line, the IPv6 one does not. The first match wins;
    // metrics are not compared. A blank last line splits into a single empty field and fails the
    // size tests.
    for (qsizetype i = ipv6 ? 0 : 1; i < righe.size(); ++i) {
        const QList<QByteArray> c = righe.at(i).simplified().split(' ');
        if (ipv6) {
            // destination, prefix length, ..., flags, interface
            if (c.size() >= 10 && c.at(0) == QByteArray(32, '0') && c.at(1) == "00" && (c.at(8).toUInt(nullptr, 16) & 0x1) &&
                c.at(9) != "lo")
                return QString::fromLatin1(c.at(9));
        } else if (c.size() >= 8 && c.at(1) == "00000000" && c.at(7) == "00000000" && (c.at(3).toUInt(nullptr, 16) & 0x1)) {
            // Columns 1 and 7 are destination and mask, both zero for a default route. Flags 0003
            // in column 3 have the up bit 0x1 set, so such a row gives its first column.
            return QString::fromLatin1(c.at(0));
        }
    }
    return QString();
}

unsigned flagsInterfaccia(const QString& nome)
{
    int errore = 0;
    // The file holds text such as "0x1003", whose prefix is accepted in base 16. A failed read
    // gives 0, which the caller takes as an interface that is down.
    return leggi(QStringLiteral("/sys/class/net/") + nome + QStringLiteral("/flags"), &errore).trimmed().toUInt(nullptr, 16);
}

}  // namespace

StatoRete StatoReteSistema()
{
    StatoRete s;
    int errore = 0;
    const QByteArray v4 = leggi(QStringLiteral("/proc/net/route"), &errore);
    // Only an unreadable IPv4 table is reported as an error; a failure on the IPv6 table or on the
    // flags just ends as not connected.
    if (errore) {
        s.errore = errore;
        return s;
    }
    int ignorato = 0;
    QString nome = interfacciaDefault(v4, false);
    if (nome.isEmpty())
        nome = interfacciaDefault(leggi(QStringLiteral("/proc/net/ipv6_route"), &ignorato), true);
    const unsigned flags = nome.isEmpty() ? 0 : flagsInterfaccia(nome);
    // Flags 0x10d1 contain IFF_UP (0x1) and IFF_POINTOPOINT (0x10) but not IFF_LOOPBACK (0x8):
    // connected, over a point-to-point line.
    s.connesso = (flags & IFF_UP) && !(flags & IFF_LOOPBACK);
    s.puntoPunto = flags & IFF_POINTOPOINT;
    s.nome = nome;
    for (const char* var : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        s.proxy = s.proxy || !qEnvironmentVariableIsEmpty(var);
    return s;
}

ComandiChiamata ComandiChiamataGet()
{
    const QSettings settings(ProgramFolder() + QStringLiteral("/Nevari.ini"), QSettings::IniFormat);
    // An empty list stands for "no command", which the class tests for later. Arguments "provider,
    // debug" give program, "provider", "debug"; a missing key reads as empty text and adds
    // nothing.
    auto comando = [&](const char* programma, const char* argomenti) {
        const QString p = settings.value(QLatin1String(programma)).toString().trimmed();
        if (p.isEmpty())
            return QStringList();
        QStringList c{p};
        const QVariant v = settings.value(QLatin1String(argomenti));
        // A list with commas reads back as a list; one argument as a text.
        for (const QString& a : v.userType() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()})
            if (!a.trimmed().isEmpty())
                c << a.trimmed();
        return c;
    };
    return {comando("Connessione/Chiamata", "Connessione/ChiamataArgomenti"),
            comando("Connessione/Riaggancio", "Connessione/RiaggancioArgomenti")};
}

CWinInetConnection::CWinInetConnection(FonteStatoRete fonte, ComandiChiamata comandi)
    : fonte_(std::move(fonte)), comandi_(std::move(comandi))
{
}

QString CWinInetConnection::GetWinApiDesc(long lErrNumber) const
{
    if (lErrNumber <= 0 || lErrNumber > 12000)
        return QString();
    const QString testo = QString::fromLocal8Bit(std::strerror(static_cast<int>(lErrNumber)));
    return testo.startsWith(QLatin1String("Unknown error")) ? QString() : testo;
}

// This layer has no message table of its own for codes above 12000.
QString CWinInetConnection::GetWinInetDesc(long) const
{
    return QString();
}

void CWinInetConnection::raise(const QString& procedura, int code) const
{
    // With code 2 the number is -2147220504 + 2 = -2147220502 and the description is "Win32API
    // Error: 2 " followed by the system's wording.
    const QString descrizione = code > 12000
                                    ? QStringLiteral("WinInet API Error: ") + QString::number(code) + QLatin1Char(' ') + GetWinInetDesc(code)
                                    : QStringLiteral("Win32API Error: ") + QString::number(code) + QLatin1Char(' ') + GetWinApiDesc(code);
    throw Failure(QString::number(kErroreBase + code), descrizione, QStringLiteral("CWinInetConnection.") + procedura);
}

void CWinInetConnection::ProcessError(const QString& procedura, int code) const
{
    if (code > 0)
        raise(procedura, code);
}

void CWinInetConnection::Refresh()
{
    // An empty source reads as not connected without an error, so Refresh goes on and clears the
    // line fields.
    const StatoRete s = fonte_ ? fonte_() : StatoRete{};
    connected_ = s.connesso;
    if (!s.connesso)
        ProcessError(QStringLiteral("Refresh"), s.errore);  // a failed query leaves the other fields as they were
    modem_ = s.connesso && s.puntoPunto;
    lan_ = s.connesso && !s.puntoPunto;
    proxy_ = s.proxy;
    ras_ = !comandi_.dial.isEmpty();
    offline_ = false;
    configured_ = s.connesso || ras_;
    name_ = s.nome;
}

bool CWinInetConnection::SetGlobalOnline()
{
    return true;
}

bool CWinInetConnection::SetGlobalOffline()
{
    return true;
}

bool CWinInetConnection::GoOnline(const QString&, long)
{
    // Asks the source afresh and leaves the fields alone; it neither dials nor uses its arguments.
    // False means off line without an error, while a failed reading raises.
    const StatoRete s = fonte_ ? fonte_() : StatoRete{};
    if (s.connesso)
        return true;
    ProcessError(QStringLiteral("GoOnline"), s.errore);
    return false;
}

int CWinInetConnection::esegui(const QStringList& comando) const
{
    // Nothing to run counts as success, so callers test for an empty command first.
    if (comando.isEmpty())
        return 0;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(comando.first(), comando.mid(1));
    if (!p.waitForStarted())
        return ENOENT;
    if (!p.waitForFinished(kAttesaComandoMs)) {
        p.kill();
        // The killed process must have ended before the QProcess is destroyed.
        p.waitForFinished();
        return ETIMEDOUT;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? 0 : EIO;
}

bool CWinInetConnection::chiama(const QString& procedura)
{
    try {
        if (comandi_.dial.isEmpty())
            return false;
        const int code = esegui(comandi_.dial);
        if (code == 0) {
            ++dialConnection_;
            return true;
        }
        // Thrown to the handler just below, so a failed command ends as a logged line and False; a
        // missing command returns False without a line.
        raise(procedura, code);
    } catch (const Failure& f) {
        ErrorReport(QStringLiteral("CWinInetConnection.") + procedura, QString(), f);
    }
    return false;
}

bool CWinInetConnection::Dial(long, const QString&, long, bool)
{
    return chiama(QStringLiteral("Dial"));
}

bool CWinInetConnection::Autodial(long, long, bool)
{
    return chiama(QStringLiteral("Autodial"));
}

bool CWinInetConnection::HangUp()
{
    // False means that no command is configured: a command that fails raises instead.
    if (comandi_.hangUp.isEmpty())
        return false;
    const int code = esegui(comandi_.hangUp);
    ProcessError(QStringLiteral("HangUp"), code);
    return code == 0;
}

void CWinInetConnection::AutodialHangup()
{
    if (!comandi_.hangUp.isEmpty())
        ProcessError(QStringLiteral("AutodialHangup"), esegui(comandi_.hangUp));
}

ConnessionePreparata ConnessioneInternetPrepara(CWinInetConnection& rete, const std::function<void(const QString&)>& msgAdd)
{
    ConnessionePreparata fatto;
    rete.Refresh();
    if (rete.IsConnected()) {
        msgAdd(QStringLiteral("Rilevata connessione internet attiva"));
        if (rete.IsOffline()) {
            msgAdd(QStringLiteral("Impostazione connessione internet on-line"));
            fatto.inLinea = true;
            rete.SetGlobalOnline();
        }
    } else if (rete.IsRasInstalled()) {
        msgAdd(QStringLiteral("Nessuna connessione internet attiva"));
        msgAdd(QStringLiteral("Attivazione connessione internet in corso..."));
        rete.Dial(0, QString(), 0x2000, false);
        // Dial's result is not used, this second reading decides. A command that exits with 0 but
        // brings no default route still counts as failed, and chiamata stays false.
        rete.Refresh();
        if (rete.IsConnected()) {
            msgAdd(QStringLiteral("Connessione internet attiva"));
            fatto.chiamata = true;
        } else {
            msgAdd(QStringLiteral("Attivazione connessione internet fallita"));
        }
    } else {
        msgAdd(QStringLiteral("RAS non configurato"));
    }
    return fatto;
}

