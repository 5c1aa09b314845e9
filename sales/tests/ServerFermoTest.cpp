/*
 * Checks what the cashier and the error log are told when the database server stops in the middle
 * of a sale. ServerProprio starts a PostgreSQL server through a script and reads its port and
 * accounts from the file the script leaves. The fixture copies the template database there, adds
 * one issue and points the connection globals at it before the panel is made. The test then sells
 * once, stops the server and scans twice more.
 */
#include <gtest/gtest.h>
#include <memory>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "catalogue/CatalogueWindows.h"
#include "core/CNevari.h"
#include "core/Globals.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "sales/VenditaPanel.h"
#include "sales/tests/VenditaProva.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"

namespace {

// A shop's server of the test's own, which the test stops: the shared server of the test run
// serves every other test and cannot stop.
class ServerProprio {
public:
    ServerProprio()
    {
        // The process number keeps the state folders of test programs running side by side apart.
        stato_ = QDir::tempPath() + QStringLiteral("/nevari-fermo-%1").arg(QCoreApplication::applicationPid());
        acceso_ = script(QStringLiteral("start"));
        QFile f(stato_ + QStringLiteral("/env"));
        if (!acceso_ || !f.open(QIODevice::ReadOnly))
            return;
        // Each line is cut at its first equals sign, so a value may contain others: "PORT=5433"
        // gives the key PORT and the value 5433. Lines without a sign, or starting with one, are
        // skipped.
        for (const QByteArray& riga : f.readAll().split('\n'))
            if (const int uguale = riga.indexOf('='); uguale > 0)
                env_.insert(QString::fromUtf8(riga.left(uguale)), QString::fromUtf8(riga.mid(uguale + 1)));
    }
    ~ServerProprio() { ferma(); }

    // A start that worked but left nothing readable in the env file counts as not running, since
    // the port and the accounts would be empty.
    bool acceso() const { return acceso_ && !env_.isEmpty(); }
    QString server() const { return QStringLiteral("127.0.0.1:") + env_.value(QStringLiteral("PORT")); }
    ConnectionParams amministratore(const QString& database) const
    {
        return {server(), database, env_.value(QStringLiteral("ADMIN_USER")), env_.value(QStringLiteral("ADMIN_PASSWORD"))};
    }
    QString utenteDati() const { return env_.value(QStringLiteral("DATA_USER")); }
    QString passwordDati() const { return env_.value(QStringLiteral("DATA_PASSWORD")); }
    QString modello() const { return env_.value(QStringLiteral("TEMPLATE")); }
    // The server stops at once, as a crash or a power cut stops it, and its folder goes.
    void ferma()
    {
        // The test, TearDown and the destructor all call this; the flag lets the script's stop run
        // once at most.
        if (acceso_)
            script(QStringLiteral("stop"));
        acceso_ = false;
    }

private:
    bool script(const QString& comando)
    {
        QStringList argomenti{comando, stato_};
        if (comando == QLatin1String("start"))
            argomenti << CartellaProgrammi();
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Sorgente(QStringLiteral("tests/support/pg_cluster.sh")), argomenti);
        // The script has 300000 ms, five minutes, to end; running out of time, a crash and a
        // non-zero exit code all count as failure.
        return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString stato_;
    QHash<QString, QString> env_;
    bool acceso_ = false;
};

// The sale panel working on a shop database of the test's own server.
class ServerFermoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        server = std::make_unique<ServerProprio>();
        ASSERT_TRUE(server->acceso());
        {
            // PostgreSQL refuses to copy a template while another session is connected to it, so
            // the command is given from the postgres database. The block closes this connection as
            // soon as the copy exists.
            Connection master(server->amministratore(QStringLiteral("postgres")));
            ASSERT_TRUE(master.isOpen()) << master.lastFailure().descrizione.toStdString();
            ExecOrThrow(master, QStringLiteral("CREATE DATABASE nev_fermo TEMPLATE ") + QuoteIdentifier(server->modello()));
        }
        Connection negozio(server->amministratore(QStringLiteral("nev_fermo")));
        ASSERT_TRUE(negozio.isOpen());
        DatiProva::Titolo(negozio, 100, "CORRIERE DELLA SERA", 1);
        DatiProva::Uscita(negozio, 1001, 100, "1", QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
        ExecOrThrow(negozio, "UPDATE Uscite SET BarcodeAddon = '977112345678900012', IDIva = 1, PrezzoCopertinaEuroDistributore = 1.6, "
                             "PrezzoNetto = 1.2, Giacenza = 20, CopieFornite = 20 WHERE IDUscita = 1001");
        // The panel works with the data account, not with the administrator's used above; the
        // globals have to be in place before Prepara makes the panel.
        gDBServerName = server->server();
        gDBUsername = server->utenteDati();
        gDBPassword = server->passwordDati();
        gApp->Name = QStringLiteral("nev_fermo");
        gDataBaseName = gApp->Name;
        gNumDL = 1;
        gBarcodeScannerPort = 0;
        CatalogueWindowsRegister();
        VenditaProva::Prepara(finestra, &p);
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        // The panel goes while its server may still be up, and the pool's idle connections are
        // closed after the stop, so that none to the stopped server is left for a later test.
        finestra.reset();
        if (server)
            server->ferma();
        ConnectionPool::closeIdle(QStringLiteral("nev_fermo"));
        server.reset();
        AlLavoroTest::TearDown();
    }

    std::unique_ptr<ServerProprio> server;
    std::unique_ptr<QWidget> finestra;
    VenditaPanel* p = nullptr;
};

TEST_F(ServerFermoTest, AScanWhileTheServerIsDownSaysSoAndNeverThatTheCodeDoesNotExist)
{
    VenditaProva::Scansiona(p, "977112345678900012");
    ASSERT_EQ(p->lvwVendite->topLevelItemCount(), 1);
    // With the server up the code is sold without a message, so the messages below can only come
    // from the stop.
    ASSERT_TRUE(VenditaProva::Messaggi().isEmpty());

    server->ferma();
    // The first scan after the stop finds the till's connections dead in the pool, the second
    // finds none and cannot open one.
    for (const char* volta : {"connessioni del pool morte", "nessuna connessione"}) {
        SCOPED_TRACE(volta);
        const int errori = ErrorLogCount();
        VenditaProva::Scansiona(p, "977112345678900012");
        const QStringList messaggi = VenditaProva::Messaggi();
        ASSERT_EQ(messaggi.size(), 1) << messaggi.join(" | ").toStdString();
        EXPECT_TRUE(messaggi[0].startsWith("Impossibile collegarsi al database: ")) << messaggi[0].toStdString();
        EXPECT_TRUE(messaggi[0].contains(server->server())) << messaggi[0].toStdString();
        EXPECT_TRUE(p->txtBarcode->text().isEmpty());
        // The row sold before the stop stays listed, and the failed scan adds none.
        EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 1);
        // The error log names the connection that broke, never the library's leftover text.
        const QStringList righe = ErrorLogLines().mid(errori);
        ASSERT_FALSE(righe.isEmpty());
        for (const QString& r : righe) {
            EXPECT_FALSE(r.contains("out of memory")) << r.toStdString();
            EXPECT_TRUE(r.contains(server->server())) << r.toStdString();
        }
    }
}

}  // namespace
