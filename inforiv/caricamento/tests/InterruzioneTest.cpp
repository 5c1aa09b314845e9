#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "inforiv/caricamento/CInfoRivInitialize.h"
#include "inforiv/caricamento/frmInfoRivFSInitialize.h"
#include "platform/Connection.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/Percorsi.h"

using InfoRivGen::Ordine;
using InfoRivGen::Riga;

namespace {

constexpr int kTitoli = 20, kRighe = 5, kUscite = kTitoli * kRighe, kLotto = 10;

// What a stopped load left.
enum class Stato { Vecchio, Parziale, Completo };

class InterruzioneTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, 5010, QStringLiteral("DL"), QStringLiteral("Distribuzione Nord"), QStringLiteral("123"),
                            QStringLiteral("0456"));
    }
    QString scrivi(Ordine o)
    {
        InfoRivGen::Parametri p;
        p.titoli = kTitoli;
        p.righe = kRighe;
        QByteArray b;
        for (const Riga& r : InfoRivGen::Catalogo(p, o))
            b += r.bytes + "\r\n";
        const QString path = folder() + QStringLiteral("/catalogo%1.dat").arg(int(o));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
        return path;
    }
    // The catalogue before the load: one title and two issues, none of them in the file.
    void vecchio()
    {
        esegui("DELETE FROM Uscite");
        esegui("DELETE FROM Prodotti");
        esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, IDDL) VALUES (700000, 'Vecchio', 'V0', 5010)");
        esegui("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) VALUES (700000, 700000, 5010, 'V1'), (700001, 700000, 5010, 'V2')");
    }
    struct Corsa {
        int esito;   // -1: killed
        int eventi;  // the moments for pending events it gave, when it ran to its end
    };
    // The load in a process of its own, killed at the point given (see the program).
    Corsa carica(const QString& path, const QString& punto)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.setReadChannel(QProcess::StandardOutput);
        p.start(Programma(QStringLiteral("inforiv_carica_catalogo")),
                {TestServer::server(), db->name(), TestServer::dataUser(), TestServer::dataPassword(), path, QString::number(kLotto), punto});
        EXPECT_TRUE(p.waitForStarted(60000));
        EXPECT_TRUE(p.waitForFinished(300000));
        const QByteArray uscita = p.readAllStandardOutput();
        const qsizetype i = uscita.lastIndexOf("eventi ");
        return {p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode(), i < 0 ? 0 : uscita.mid(i + 7).trimmed().toInt()};
    }
    int conta(const char* sql) { return valore(QString::fromLatin1(sql)).toInt(); }
    // What the window shows when it opens.
    QStringList avvisi()
    {
        frmInfoRivFSInitialize f;
        f.show();
        QStringList out;
        for (int i = 0; i < f.lstMsg->count(); ++i)
            if (f.lstMsg->item(i)->text().contains(QStringLiteral("ATTENZIONE: il caricamento del catalogo")))
                out << f.lstMsg->item(i)->text();
        return out;
    }
    // The state a load left, checked: every committed state is whole (no issue names a title that
    // is not stored); one that is neither the old catalogue nor the new one is marked, the window
    // says so, and a new load completes it.
    Stato verifica(const QString& path, int esito)
    {
        const int uscite = conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010 AND IDProdotto LIKE 'P%'");
        const bool segnato = conta("SELECT count(*) FROM CaricamentiCatalogo WHERE IDDL = 5010") == 1;
        const bool vecchioIntero = conta("SELECT count(*) FROM Uscite WHERE IDUscita IN (700000, 700001)") == 2 &&
                                   conta("SELECT count(*) FROM Prodotti WHERE IDProd = 700000") == 1;
        EXPECT_EQ(conta("SELECT count(*) FROM Uscite u WHERE u.IDDL = 5010 AND NOT EXISTS "
                        "(SELECT 1 FROM Prodotti p WHERE p.IDProd = u.IDProd)"),
                  0)
            << "issues naming a title that is not stored";
        if (esito == 0) {
            // Past the last commit: the whole new catalogue, nothing to tell.
            EXPECT_EQ(uscite, kUscite);
            EXPECT_FALSE(segnato);
            EXPECT_FALSE(vecchioIntero);
            EXPECT_TRUE(avvisi().isEmpty());
            return Stato::Completo;
        }
        EXPECT_EQ(esito, -1) << "the load was to be killed";
        if (!segnato) {
            // Killed before the deletion committed: the old catalogue, whole, and nothing new.
            EXPECT_TRUE(vecchioIntero);
            EXPECT_EQ(uscite, 0);
            EXPECT_TRUE(avvisi().isEmpty());
            return Stato::Vecchio;
        }
        // A partial catalogue: the old one gone, the window says so until a load completes.
        EXPECT_FALSE(vecchioIntero);
        EXPECT_LE(uscite, kUscite);
        const QStringList a = avvisi();
        EXPECT_EQ(a.size(), 1);
        if (a.size() == 1) {
            EXPECT_TRUE(a[0].contains(QStringLiteral("Distribuzione Nord"))) << a[0].toStdString();
            EXPECT_TRUE(a[0].contains(QStringLiteral("Caricare di nuovo il file."))) << a[0].toStdString();
        }
        EXPECT_EQ(avvisi().size(), 1) << "told at every opening";
        CInfoRivInitialize c;
        EXPECT_TRUE(c.Initialize(path));
        EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
        EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), kUscite);
        EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), kTitoli);
        EXPECT_EQ(conta("SELECT count(*) FROM CaricamentiCatalogo"), 0);
        EXPECT_TRUE(avvisi().isEmpty());
        return Stato::Parziale;
    }
};

}  // namespace

TEST_F(InterruzioneTest, UnCaricamentoUccisoLasciaIlVecchioCatalogoOUnoParzialeCheLaFinestraDice)
{
    // Deterministic kill points over the three routes: before the first commit (the deletion),
    // in the middle, before the last one, and past the end. The two orders that are loaded twice
    // (the work table, then the file) reach the second load at batch 11.
    struct Punto {
        Ordine ordine;
        int uccidi;
    } punti[] = {{Ordine::APFS, 0},    {Ordine::APFS, 1},    {Ordine::APFS, 4},    {Ordine::APFS, 10},    {Ordine::APFS, 99},
                 {Ordine::APPoiFS, 0}, {Ordine::APPoiFS, 2}, {Ordine::APPoiFS, 7}, {Ordine::APPoiFS, 12}, {Ordine::APPoiFS, 25},
                 {Ordine::FSAP, 0},    {Ordine::FSAP, 3},    {Ordine::FSAP, 11},   {Ordine::FSAP, 16},    {Ordine::FSAP, 40}};
    int stati[3] = {};
    for (const Punto& punto : punti) {
        SCOPED_TRACE(testing::Message() << int(punto.ordine) << " ucciso al lotto " << punto.uccidi);
        vecchio();
        const QString path = scrivi(punto.ordine);
        const Stato s = verifica(path, carica(path, QStringLiteral("lotto=%1").arg(punto.uccidi)).esito);
        ++stati[int(s)];
    }
    EXPECT_EQ(stati[int(Stato::Vecchio)], 3);
    EXPECT_EQ(stati[int(Stato::Parziale)], 10);
    EXPECT_EQ(stati[int(Stato::Completo)], 2);
}

TEST_F(InterruzioneTest, UnCaricamentoUccisoInQualunquePuntoDiOgniPercorsoLasciaUnoStatoIntero)
{
    const quint32 seme = QRandomGenerator::system()->generate();
    SCOPED_TRACE(testing::Message() << "seme " << seme);
    QRandomGenerator dadi(seme);
    for (const Ordine o : {Ordine::APFS, Ordine::APPoiFS, Ordine::FSAP}) {
        SCOPED_TRACE(testing::Message() << "ordine " << int(o));
        const QString path = scrivi(o);
        vecchio();
        const Corsa intera = carica(path, QStringLiteral("mai"));
        ASSERT_EQ(intera.esito, 0);
        ASSERT_GT(intera.eventi, 0);
        QStringList punti;
        for (int i = 0; i < 4; ++i)
            punti << QStringLiteral("evento=%1").arg(dadi.bounded(1, intera.eventi + 1));
        // The two loads of one file: the work table copied, then its load ended whole, before the
        // file's own load deletes it again.
        if (o != Ordine::APFS)
            punti << QStringLiteral("messaggio=Lettura Dati Completata") << QStringLiteral("messaggio=Elaborazione Completata");
        for (const QString& punto : punti) {
            SCOPED_TRACE(punto.toStdString());
            vecchio();
            const Stato s = verifica(path, carica(path, punto).esito);
            if (punto.startsWith(QLatin1String("messaggio=Lettura"))) {
                EXPECT_EQ(s, Stato::Vecchio);
            } else if (punto.startsWith(QLatin1String("messaggio=Elaborazione"))) {
                EXPECT_EQ(s, Stato::Parziale);
            }
        }
    }
}
