/*
 * Runs the FTP client against a live server and checks both ends: the server's files, the local
 * files and the log lines. The fixture starts a server and makes a local folder for each test; a
 * test then connects, acts through cFTP and inspects the server's folder directly. A session has a
 * current remote folder, so the order of listings, folder changes and transfers matters. Failed
 * operations give false or null and leave log entries, which the tests match by their text.
 * Several tests also search the logs for the passwords they used.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <random>

#include <csignal>
#include <sys/resource.h>

#include "core/Logs.h"
#include "exchange/transport/ElencoFtp.h"
#include "exchange/transport/cFTP.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TestServer.h"

namespace {

// Every byte value, then the line endings an ASCII-mode transfer would rewrite.
QByteArray everyByte()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(static_cast<char>(i));
    // Holds CR LF, a lone LF and a lone CR, so a rewrite of any one of them changes the content.
    b.append("riga\r\nriga\nriga\r\x1a\r\n");
    return b;
}

QByteArray someMegabytes(int size = 5 * 1024 * 1024 + 17)
{
    // The fixed seed gives the same bytes for the same size, so tests call this again to get the
    // expected content instead of keeping a copy.
    std::mt19937 gen(20261216);
    QByteArray b(size, Qt::Uninitialized);
    for (char& c : b)
        c = static_cast<char>(gen() & 0xff);
    return b;
}

// A file that cannot be opened reads as empty, so where empty content is expected the existence
// needs its own check.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives true only when write accepted the whole content; earlier content is dropped.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Walks the record set to its end and leaves the cursor there, so call MoveFirst before reading a
// row afterwards. The map sorts by name, which makes comparisons independent of the server's
// order.
QMap<QString, double> rowsOf(ElencoFtp& elenco)
{
    QMap<QString, double> rows;
    for (elenco.MoveFirst(); !elenco.Eof(); elenco.MoveNext())
        rows.insert(elenco.Name(), elenco.Size());
    return rows;
}

}  // namespace

class FtpTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the folder used below comes from it.
        ProgramFolderTest::SetUp();
        server = std::make_unique<FtpServer>();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a missing
        // server.
        ASSERT_TRUE(server->running()) << "pyftpdlib non partito";
        local = folder() + QStringLiteral("/locale");
        ASSERT_TRUE(QDir().mkpath(local));
    }

    void TearDown() override
    {
        // Drops the server before the base class tears down its own part.
        server.reset();
        ProgramFolderTest::TearDown();
    }

    // Logs in with the account the test server accepts; tests that need a failure call Connect
    // themselves.
    bool connect(cFTP& ftp) { return ftp.Connect(server->host(), server->user(), server->password()); }

    QString appLog() const { return QString::fromUtf8(readFile(LogAppPathGet())); }

    // Every log file of the program folder, as one text.
    QString allLogs() const
    {
        QString all;
        QDirIterator it(folder() + QStringLiteral("/LOGS"), QDir::Files);
        // Reads only the files directly inside LOGS; the iterator does not enter subfolders.
        while (it.hasNext())
            all += QString::fromUtf8(readFile(it.next()));
        return all;
    }

    // The passwords must not be empty: an empty text is contained in any log and would fail the
    // check.
    void expectPasswordsNeverLogged(std::initializer_list<QString> passwords) const
    {
        const QString logs = allLogs();
        for (const QString& p : passwords)
            EXPECT_FALSE(logs.contains(p)) << "password nei log: " << logs.toStdString();
    }

    std::unique_ptr<FtpServer> server;
    QString local;
};

TEST_F(FtpTest, ConnectGivesTheResultOfTheLoginAndNeverLogsThePassword)
{
    // A distinctive text, so finding it in a log cannot be a coincidence.
    const QString wrong = QStringLiteral("Sbagliata-Davvero-8812");
    const QString closed = QStringLiteral("127.0.0.1:") + QString::number(FtpServer::closedPort());
    struct Case {
        const char* label;
        QString host;
        QString password;
        bool connected;
        QString expected;  // in the error log
    } cases[] = {
        {"account giusto", server->host(), server->password(), true, QString()},
        {"password sbagliata", server->host(), wrong, false,
         QStringLiteral("Cannot Connect to ") + server->host() + QStringLiteral(" using User and Password Parameters 530")},
        {"porta chiusa", closed, server->password(), false,
         QStringLiteral("Cannot Connect to ") + closed + QStringLiteral(" using User and Password Parameters ")},
        {"utente nell'indirizzo", server->user() + QStringLiteral("@") + server->host(), server->password(), false,
         QStringLiteral("Cannot Connect to ") + server->user() + QStringLiteral("@") + server->host()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both logs start empty for each case, so a line found below belongs to this case.
        QFile::remove(LogErrorPathGet());
        QFile::remove(LogAppPathGet());
        {
            // The inner block destroys the client before the logs are read, so anything logged at
            // its end is included.
            cFTP ftp;
            EXPECT_EQ(ftp.Connect(c.host, server->user(), c.password), c.connected);
            EXPECT_EQ(ftp.Connected(), c.connected);
            if (c.connected) {
                auto elenco = ftp.GetDirectoryList();
                EXPECT_NE(elenco, nullptr);
                ftp.Disconnect();
            }
        }
        if (c.expected.isEmpty()) {
            // A good session must leave the error log empty, the listing and the Disconnect
            // included.
            EXPECT_EQ(ErrorLogText(), QString());
        } else {
            EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("ERROR:\t") + c.expected)) << ErrorLogText().toStdString();
            EXPECT_TRUE(appLog().contains(c.expected));
        }
        expectPasswordsNeverLogged({server->password(), wrong});
    }
}

TEST_F(FtpTest, ConnectWithoutAHostFailsWithBothLines)
{
    cFTP ftp;
    EXPECT_FALSE(ftp.Connect(QString(), server->user(), server->password()));
    EXPECT_FALSE(ftp.Connected());
    // The failure leaves two error lines, one in English and one in Italian; each is matched up to
    // its line end.
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tNo Host Address Specified!\n"));
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tIndirizzo Ftp non specificato!\n"));
}

TEST_F(FtpTest, ConnectWhileConnectedFailsAndKeepsTheFirstConnection)
{
    // This file marks the first server: finding it in the listing at the end proves which
    // connection is still in use.
    server->write("PRIMA.DAT", "1");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    // Host, user and password all differ from the first ones, so a partial overwrite of the
    // session would show.
    EXPECT_FALSE(ftp.Connect(QStringLiteral("127.0.0.1:1"), QStringLiteral("altro"), QStringLiteral("altra")));
    EXPECT_TRUE(ftp.Connected());
    EXPECT_EQ(ftp.Host(), server->host());
    EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("ERROR:\tYou are already connected to FTP Server ") + server->host() + "\n"));
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tControllore parametri di connessione ftp\n"));
    auto elenco = ftp.GetDirectoryList();
    ASSERT_NE(elenco, nullptr);
    EXPECT_EQ(rowsOf(*elenco).keys(), QStringList{"PRIMA.DAT"});
}

TEST_F(FtpTest, PropertiesFeedConnectAndDisconnectClearsThem)
{
    cFTP ftp;
    ftp.setHost(server->host());
    ftp.setUser(server->user());
    ftp.setPassword(server->password());
    // Without arguments, Connect takes the host, user and password from the properties.
    ASSERT_TRUE(ftp.Connect());

    // While connected the setters keep the old value and log an error, hence the two lines counted
    // below for two attempts.
    ftp.setHost(QStringLiteral("altrove.example"));
    ftp.setPassword(QStringLiteral("altra"));
    EXPECT_EQ(ftp.Host(), server->host());
    EXPECT_EQ(ftp.Password(), server->password());
    EXPECT_EQ(ErrorLogText().count("ERROR:\tYou cannot change this property while connected to an FTP server\n"), 2);
    EXPECT_NE(ftp.GetDirectoryList(), nullptr);

    // Disconnect gives false here even though the connection is closed; Connected tells the
    // outcome.
    EXPECT_FALSE(ftp.Disconnect());
    EXPECT_FALSE(ftp.Connected());
    EXPECT_EQ(ftp.Host(), QString());
    EXPECT_EQ(ftp.User(), QString());
    EXPECT_EQ(ftp.Password(), QString());
    EXPECT_EQ(ftp.Directory(), QString());

    // The second Disconnect only reports; Connect then needs its arguments again.
    EXPECT_FALSE(ErrorLogText().contains("Not Connected to FTP Site"));
    ftp.Disconnect();
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tNot Connected to FTP Site\n"));
    EXPECT_FALSE(ftp.Connect());
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tNo Host Address Specified!\n"));

    // An instance connects again after Disconnect.
    EXPECT_TRUE(connect(ftp));
    expectPasswordsNeverLogged({server->password()});
}

TEST_F(FtpTest, EveryOperationOnAClosedConnectionFails)
{
    // The local file exists, so PutFile cannot be failing for want of something to send.
    writeFile(local + "/da_inviare.bin", "x");
    // Each operation is reduced to true or false, with a listing counted as done when its pointer
    // is not null. The lambdas take the client as an argument, so the same list serves a new
    // instance and a disconnected one.
    const std::vector<std::pair<const char*, std::function<bool(cFTP&)>>> operations = {
        {"GetDirectoryList", [](cFTP& f) { return f.GetDirectoryList("", "*.*") != nullptr; }},
        {"GetFile", [this](cFTP& f) { return f.GetFile("a.dat", local + "/a.dat", 2); }},
        {"PutFile", [this](cFTP& f) { return f.PutFile(local + "/da_inviare.bin", "a.dat", 0); }},
        {"RenameFile", [](cFTP& f) { return f.RenameFile("a.dat", "a.old"); }},
        {"DeleteFile", [](cFTP& f) { return f.DeleteFile("a.dat"); }},
    };
    // The remote file exists too, so its absence cannot explain a refusal; its content is checked
    // at the end.
    server->write("a.dat", "contenuto");
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        QFile::remove(LogErrorPathGet());
        cFTP ftp;
        EXPECT_FALSE(operation(ftp));
        EXPECT_TRUE(ErrorLogText().contains("ERROR:\tNot Connected to FTP Site\n"));
        // Each refusal logs exactly two errors: the shared line above and one more.
        EXPECT_EQ(ErrorLogText().count("ERROR:"), 2);
    }
    {
        // Disconnected after a real connection, too; and the folder property is not set.
        cFTP ftp;
        ASSERT_TRUE(connect(ftp));
        ftp.Disconnect();
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(operation(ftp));
        }
        ftp.setDirectory("IN");
        EXPECT_EQ(ftp.Directory(), QString());
    }
    // Neither side may change: nothing was downloaded, deleted or renamed.
    EXPECT_FALSE(QFile::exists(local + "/a.dat"));
    EXPECT_EQ(server->read("a.dat"), "contenuto");
    EXPECT_FALSE(server->exists("a.old"));
}

TEST_F(FtpTest, ListingGivesNamesAndSizesAndFilters)
{
    // The folder mixes upper and lower case extensions, a name without a dot, an empty file, a
    // name with spaces and a subfolder. The file at the top must not appear in any of the
    // listings.
    server->write("DL/O/14121501.DAT", everyByte());
    server->write("DL/O/14121502.dat", someMegabytes(1000));
    server->write("DL/O/14121500.OLD", "vecchio");
    server->write("DL/O/LEGGIMI", "");
    server->write("DL/O/nome con spazi.DAT", "12345");
    QDir().mkpath(server->path("DL/O/SOTTO"));
    server->write("radice.DAT", "r");

    cFTP ftp;
    ASSERT_TRUE(connect(ftp));

    // The folder is given with a backslash and still reaches DL/O on the server.
    auto dat = ftp.GetDirectoryList("DL\\O", "*.DAT");
    ASSERT_NE(dat, nullptr);
    EXPECT_FALSE(dat->Eof());
    const QMap<QString, double> expected = {
        {"14121501.DAT", everyByte().size()}, {"14121502.dat", 1000}, {"nome con spazi.DAT", 5}};
    // The lower case .dat matches as well, while the .OLD file and LEGGIMI are left out.
    EXPECT_EQ(rowsOf(*dat), expected);
    EXPECT_EQ(dat->RecordCount(), 3);
    // rowsOf left the cursor past the last row, so it goes back before the fields are read.
    dat->MoveFirst();
    // Field names are found in lower case as well as in upper case.
    EXPECT_EQ(dat->Fields("name").toString(), dat->Name());
    EXPECT_EQ(dat->Fields("SIZE").toDouble(), dat->Size());

    // Empty pattern: everything, folders and undotted names included; empty folder: the current one.
    auto all = ftp.GetDirectoryList("", "");
    ASSERT_NE(all, nullptr);
    // The keys come in the map's order, by character code, so upper case names precede "nome con
    // spazi.DAT". The absence of radice.DAT shows that DL/O is still the current folder.
    EXPECT_EQ(rowsOf(*all).keys(), (QStringList{"14121500.OLD", "14121501.DAT", "14121502.dat", "LEGGIMI", "SOTTO", "nome con spazi.DAT"}));
    EXPECT_EQ(rowsOf(*all).value("LEGGIMI"), 0.0);

    // No match: an empty record set, not a missing one.
    auto none = ftp.GetDirectoryList("", "*.ZIP");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->Eof());
    EXPECT_EQ(none->RecordCount(), 0);
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(FtpTest, TheListedFolderBecomesTheCurrentOne)
{
    server->write("DL/O/14121501.DAT", everyByte());
    // Same name, other content: reading or renaming in the wrong folder would show up at once.
    server->write("14121501.DAT", "quello sbagliato");
    server->write("DL/I/.keep", "");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    auto elenco = ftp.GetDirectoryList("DL\\O", "*.DAT");
    ASSERT_NE(elenco, nullptr);
    ASSERT_FALSE(elenco->Eof());
    const QString name = elenco->Name();

    // The bare name is looked up in DL/O, the folder just listed. A caller can therefore pass
    // names from a listing straight to GetFile, RenameFile and DeleteFile.
    ASSERT_TRUE(ftp.GetFile(name, local + "/" + name, 1));
    EXPECT_EQ(readFile(local + "/" + name), everyByte());
    EXPECT_EQ(QFileInfo(local + "/" + name).size(), static_cast<qint64>(elenco->Size()));

    ASSERT_TRUE(ftp.RenameFile(name, "14121501.OLD"));
    EXPECT_EQ(server->read("DL/O/14121501.OLD"), everyByte());
    EXPECT_EQ(server->read("14121501.DAT"), "quello sbagliato");
    ASSERT_TRUE(ftp.DeleteFile("14121501.OLD"));
    EXPECT_FALSE(server->exists("DL/O/14121501.OLD"));

    // A relative folder goes on from the current one; "/" starts from the top.
    ASSERT_NE(ftp.GetDirectoryList("/DL/I"), nullptr);
    ASSERT_TRUE(ftp.PutFile(local + "/" + name, name, 0));
    EXPECT_EQ(server->read("DL/I/" + name), everyByte());
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(FtpTest, AMissingFolderIsLoggedAndTheCurrentOneIsListed)
{
    server->write("radice.DAT", "r");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    auto elenco = ftp.GetDirectoryList("NONESISTE\\SOTTO", "*.DAT");
    // The result is not null although the folder is missing, so a caller cannot take it as proof
    // that the requested folder was listed; only the log tells.
    ASSERT_NE(elenco, nullptr);
    EXPECT_EQ(rowsOf(*elenco).keys(), QStringList{"radice.DAT"});
    // The message shows the folder with forward slashes, although it was passed with a backslash.
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCannot Change Directory to NONESISTE/SOTTO. It either doesn't exist, or is protected\n"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:cFTP::RemoteChDir"));
}

TEST_F(FtpTest, AListedFileOverFourGigabytesShowsItsFullSize)
{
    // 5 GB plus 7 bytes is 5368709127. Cut to 32 bits it would read 1073741831, so a narrowing
    // anywhere on the way would be seen.
    const qint64 huge = (qint64(5) << 30) + 7;
    QDir().mkpath(server->path("GRANDI"));
    QFile f(server->path("GRANDI/huge.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(huge));  // sparse: no disk used
    f.close();
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    auto elenco = ftp.GetDirectoryList("GRANDI", "*.ZIP");
    ASSERT_NE(elenco, nullptr);
    ASSERT_EQ(elenco->RecordCount(), 1);
    // A double holds whole numbers exactly up to 2 to the 53rd, so an exact comparison is right
    // here.
    EXPECT_EQ(elenco->Size(), static_cast<double>(huge));
}

TEST_F(FtpTest, AListingThatFailsIsNotAnEmptyFolder)
{
    server->write("a.DAT", "a");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    // The server goes away after the login, so the failure comes from the listing and not from
    // Connect.
    server->stop();
    // Null means the listing failed, while a folder without matches gives an empty record set.
    // Callers must test the pointer before using it.
    EXPECT_EQ(ftp.GetDirectoryList("", "*.DAT"), nullptr);
    // With an empty folder the message has only the backslash and the pattern.
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tError looking at directory \\*.DAT\n"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:cFTP::GetDirectoryList"));
    EXPECT_FALSE(ftp.GetFile("a.DAT", local + "/a.DAT"));
    EXPECT_FALSE(QFile::exists(local + "/a.DAT"));
    expectPasswordsNeverLogged({server->password()});
}

TEST_F(FtpTest, FilesComeAndGoByteForByte)
{
    // Covers content that a text transfer would alter, content of several megabytes, and no
    // content at all.
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"ogni_byte.bin", everyByte()}, {"grande.zip", someMegabytes()}, {"vuoto.DAT", QByteArray()}};
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name.toStdString());
        server->write("OUT/" + name, content);
        // The downloads name the text type: the transfer stays binary.
        for (long type : {1L, 2L, 0L}) {
            // Removes the copy of the previous round, so each type has to produce the file anew.
            QFile::remove(local + "/" + name);
            ASSERT_TRUE(ftp.GetFile("OUT/" + name, local + "/" + name, type));
            // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content.
            EXPECT_TRUE(readFile(local + "/" + name) == content);
        }
        ASSERT_TRUE(ftp.PutFile(local + "/" + name, "IN_" + name, 0));
        EXPECT_TRUE(server->read("IN_" + name) == content);
    }
    QDir().mkpath(server->path("IN"));
    // A leading slash makes the remote path absolute, and the remote name may differ from the
    // local one.
    ASSERT_TRUE(ftp.PutFile(local + "/ogni_byte.bin", "/IN/assoluto.bin", 0));
    EXPECT_EQ(server->read("IN/assoluto.bin"), everyByte());
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(FtpTest, GetFileReplacesTheLocalFileOnlyWhenTheWholeFileArrived)
{
    server->write("nuovo.bin", everyByte());
    const QString target = local + "/file.bin";
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));

    writeFile(target, "vecchio");
    ASSERT_TRUE(ftp.GetFile("nuovo.bin", target, 2));
    EXPECT_EQ(readFile(target), everyByte());

    // Puts the old content back, so the failed download below has something to preserve.
    writeFile(target, "vecchio");
    EXPECT_FALSE(ftp.GetFile("manca.bin", target, 2));
    EXPECT_EQ(readFile(target), "vecchio");
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCouldn't Get File manca.bin from Server\n"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:cFTP::GetFile"));
    // The server's own reply names the cause, not libcurl's reading of it.
    EXPECT_TRUE(ErrorLogText().contains("Descrizione: 550 /manca.bin is not retrievable.")) << ErrorLogText().toStdString();
    EXPECT_FALSE(ErrorLogText().contains("RETR response")) << ErrorLogText().toStdString();

    // A missing local folder makes the download fail.
    EXPECT_FALSE(ftp.GetFile("nuovo.bin", local + "/non/esiste/file.bin", 2));
    // Hidden files are listed too, so a leftover partial file would be noticed under a hidden name
    // as well.
    EXPECT_EQ(QDir(local).entryList(QDir::Files | QDir::Hidden), QStringList{"file.bin"});
}

// A file name with a line break would be listed as another name: it is left out and logged.
TEST_F(FtpTest, AListingLeavesOutNamesWithLineBreaks)
{
    server->write("buono.dat", "1");
    // A genuine file with the name that "evil\nname" would be cut to. It must be listed once, from
    // its own entry, while the broken one is dropped.
    server->write("evil", "un altro file");
    server->write("evil\nname", "nome ostile");
    server->write("a\rb.dat", "nome ostile");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    auto elenco = ftp.GetDirectoryList();
    ASSERT_NE(elenco, nullptr);
    QStringList nomi;
    for (const auto& r : elenco->Righe())
        nomi << r.Name;
    // The server's order is not part of this check, so the names are sorted first.
    nomi.sort();
    EXPECT_EQ(nomi, QStringList({"buono.dat", "evil"}));
    EXPECT_TRUE(appLog().contains("evil\\x0aname")) << appLog().toStdString();
    // libcurl hands the CR on as an LF.
    EXPECT_TRUE(appLog().contains("a\\x0ab.dat")) << appLog().toStdString();
    // The raw name must not reach the log, where its break would start a new line.
    EXPECT_FALSE(appLog().contains("evil\nname"));
}

TEST_F(FtpTest, ADownloadBrokenHalfWayLeavesNoTruncatedFile)
{
    server->write("grande.zip", someMegabytes());
    const QString target = local + "/grande.zip";
    // The old file must survive the broken transfer, which shows that the target is not written in
    // place.
    writeFile(target, "vecchio");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));

    // The local disk "fills up" after 1 MB of the 5 MB.
    rlimit before{};
    // RLIMIT_FSIZE caps the size of the files this process writes. The old limit is kept so that
    // it can be put back.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write just fails, and GetFile can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the limit again
    // without special rights.
    limited.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool ok = ftp.GetFile("grande.zip", target, 2);
    // Limit and handler are restored before the checks, so that no failed check can leave them in
    // force for later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(target), "vecchio");
    // Only the old file remains: no partial download is left, not even a hidden one.
    EXPECT_EQ(QDir(local).entryList(QDir::Files | QDir::Hidden), QStringList{"grande.zip"});
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCouldn't Get File grande.zip from Server\n"));

    // The connection is still good for the next file.
    QFile::remove(target);
    ASSERT_TRUE(ftp.GetFile("grande.zip", target, 2));
    EXPECT_TRUE(readFile(target) == someMegabytes());
}

TEST_F(FtpTest, AServerNameThatIsNoPlainFileNameIsRefusedAsALocalPath)
{
    server->write("SOTTO/evil.dat", "da non scrivere");
    server->write("evil.dat", "da non scrivere");
    QDir().mkpath(local + "/SOTTO");
    // The target folder lies one level down, so "../evil.dat" would land in the local folder,
    // where the test can look for it.
    const QString inside = local + "/INPUT";
    QDir().mkpath(inside);
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    for (const QString& name : {QStringLiteral("../evil.dat"), QStringLiteral("SOTTO/../evil.dat"), QStringLiteral("SOTTO/evil.dat"),
                               QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        QFile::remove(LogErrorPathGet());
        // The local path is built by appending the server's name unchanged. That use is refused,
        // for names that climb out as well as for one that merely has a folder in it.
        EXPECT_FALSE(ftp.GetFile(name, inside + "/" + name, 1));
        EXPECT_TRUE(ErrorLogText().contains(QStringLiteral("ERROR:\tCouldn't Get File ") + name + " from Server\n"));
    }
    EXPECT_FALSE(QFile::exists(local + "/evil.dat"));
    // The refused download must not have created the folder named in the path either.
    EXPECT_FALSE(QFile::exists(inside + "/SOTTO"));
    EXPECT_EQ(QDir(inside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // A server path may have folders when the local name is the caller's own.
    ASSERT_TRUE(ftp.GetFile("SOTTO/evil.dat", inside + "/scelto.dat", 1));
    EXPECT_EQ(readFile(inside + "/scelto.dat"), "da non scrivere");
}

TEST_F(FtpTest, PutFileFailuresCarryTheServersAnswer)
{
    writeFile(local + "/flusso.DAT", everyByte());
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));

    // The remote folder does not exist, so the server answers 550 and the code is appended to the
    // message.
    EXPECT_FALSE(ftp.PutFile(local + "/flusso.DAT", "CARTELLA_ASSENTE/flusso.DAT", 0));
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCouldn't Put File CARTELLA_ASSENTE/flusso.DAT to Server 550")) << ErrorLogText().toStdString();
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:cFTP::PutFile"));

    // Clears the log, so the text matched next cannot come from the first failure.
    QFile::remove(LogErrorPathGet());
    EXPECT_FALSE(ftp.PutFile(local + "/manca.DAT", "manca.DAT", 0));
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCouldn't Put File manca.DAT to Server "));
    // A missing local file must not leave an empty file on the server.
    EXPECT_FALSE(server->exists("manca.DAT"));
    expectPasswordsNeverLogged({server->password()});
}

TEST_F(FtpTest, RenameAndDeleteOnTheServer)
{
    server->write("14121501.DAT", everyByte());
    server->write("14121502.DAT", "due");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));

    // The content is compared under the new name, so the file was moved and not created again.
    ASSERT_TRUE(ftp.RenameFile("14121501.DAT", "14121501.OLD"));
    EXPECT_FALSE(server->exists("14121501.DAT"));
    EXPECT_EQ(server->read("14121501.OLD"), everyByte());
    ASSERT_TRUE(ftp.DeleteFile("14121502.DAT"));
    EXPECT_FALSE(server->exists("14121502.DAT"));
    EXPECT_EQ(ErrorLogText(), QString());

    EXPECT_FALSE(ftp.RenameFile("manca.DAT", "manca.OLD"));
    // The rename message ends with the server's code, while the delete message below has a fixed
    // text without one.
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCouldn't Rename File manca.DAT 550")) << ErrorLogText().toStdString();
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:cFTP::RenameFile"));
    EXPECT_FALSE(ftp.DeleteFile("manca.DAT"));
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tCouldn't Delete File manca.DAT from Server\n"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:cFTP::DeleteFile"));
}

TEST_F(FtpTest, ANameCannotSmuggleAnotherCommand)
{
    server->write("a.DAT", "a");
    server->write("tieni.DAT", "non cancellare");
    cFTP ftp;
    ASSERT_TRUE(connect(ftp));
    // FTP commands end at the line break, so this name sent as it is would add a DELE for the
    // other file. RenameFile must refuse the whole name and not cut it at the break.
    EXPECT_FALSE(ftp.RenameFile("a.DAT\r\nDELE tieni.DAT", "b.DAT"));
    EXPECT_FALSE(ftp.DeleteFile("a.DAT\r\nDELE tieni.DAT"));
    // The new name is checked as well, and a lone LF is enough for the refusal.
    EXPECT_FALSE(ftp.RenameFile("a.DAT", "b.DAT\nDELE tieni.DAT"));
    EXPECT_FALSE(ftp.GetFile("a.DAT\r\nDELE tieni.DAT", local + "/x.DAT"));
    // Both files intact and no b.DAT: neither the added command nor the part before the break was
    // carried out.
    EXPECT_EQ(server->read("tieni.DAT"), "non cancellare");
    EXPECT_EQ(server->read("a.DAT"), "a");
    EXPECT_FALSE(server->exists("b.DAT"));
}

TEST_F(FtpTest, TheDirectoryPropertyChangesTheRemoteFolder)
{
    server->write("IN/dentro.DAT", "dentro");
    cFTP ftp;
    // Setting the folder before the login only logs an error, so it has to be set again once
    // connected.
    ftp.setDirectory("IN");
    EXPECT_TRUE(ErrorLogText().contains("ERROR:\tNot Connected to FTP Site\n"));
    ASSERT_TRUE(connect(ftp));

    ftp.setDirectory("IN");
    EXPECT_EQ(ftp.Directory(), "IN");
    // The bare name exists only inside IN, so the download proves that the setter moved the remote
    // folder.
    ASSERT_TRUE(ftp.GetFile("dentro.DAT", local + "/dentro.DAT"));
    EXPECT_EQ(readFile(local + "/dentro.DAT"), "dentro");

    // Stored even when the change fails; the remote folder stays where it was.
    ftp.setDirectory("ASSENTE");
    EXPECT_EQ(ftp.Directory(), "ASSENTE");
    EXPECT_TRUE(ErrorLogText().contains("Cannot Change Directory to ASSENTE. It either doesn't exist, or is protected"));
    // Removes the first copy, so the file can only be there again through a second download. It
    // succeeds because the session is still in IN, although the property now says ASSENTE.
    QFile::remove(local + "/dentro.DAT");
    ASSERT_TRUE(ftp.GetFile("dentro.DAT", local + "/dentro.DAT"));
    EXPECT_EQ(readFile(local + "/dentro.DAT"), "dentro");
}
