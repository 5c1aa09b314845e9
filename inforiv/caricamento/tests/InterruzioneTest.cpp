#include <QFile>
#include <QListWidget>
#include <QProcess>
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
    // The load in a process of its own, killed before the commit of batch n (-1: never).
    int carica(const QString& path, int n)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(Programma(QStringLiteral("inforiv_carica_catalogo")),
                {TestServer::server(), db->name(), TestServer::dataUser(), TestServer::dataPassword(), path, QString::number(kLotto),
                 QString::number(n)});
        EXPECT_TRUE(p.waitForStarted(60000));
        EXPECT_TRUE(p.waitForFinished(300000));
        return p.exitStatus() == QProcess::CrashExit ? -1 : p.exitCode();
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
};

}  // namespace

TEST_F(InterruzioneTest, UnCaricamentoUccisoLasciaIlVecchioCatalogoOUnoParzialeCheLaFinestraDice)
{
    // Deterministic kill points over the three routes: before the first commit (the deletion),
    // in the middle, before the last one, and past the end.
    struct Punto {
        Ordine ordine;
        int uccidi;
    } punti[] = {{Ordine::APFS, 0},    {Ordine::APFS, 1},    {Ordine::APFS, 4},    {Ordine::APFS, 10},    {Ordine::APFS, 99},
                 {Ordine::APPoiFS, 0}, {Ordine::APPoiFS, 2}, {Ordine::APPoiFS, 7}, {Ordine::APPoiFS, 12}, {Ordine::APPoiFS, 25},
                 {Ordine::FSAP, 0},    {Ordine::FSAP, 3},    {Ordine::FSAP, 11},   {Ordine::FSAP, 16},    {Ordine::FSAP, 40}};
    int vecchi = 0, parziali = 0, completi = 0;
    for (const Punto& punto : punti) {
        SCOPED_TRACE(testing::Message() << int(punto.ordine) << " ucciso al lotto " << punto.uccidi);
        vecchio();
        const QString path = scrivi(punto.ordine);
        const int esito = carica(path, punto.uccidi);
        const int uscite = conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010 AND IDProdotto LIKE 'P%'");
        const bool segnato = conta("SELECT count(*) FROM CaricamentiCatalogo WHERE IDDL = 5010") == 1;
        const bool vecchioIntero = conta("SELECT count(*) FROM Uscite WHERE IDUscita IN (700000, 700001)") == 2 &&
                                   conta("SELECT count(*) FROM Prodotti WHERE IDProd = 700000") == 1;
        if (esito == 0) {
            // Past the last commit: the whole new catalogue, nothing to tell.
            ++completi;
            EXPECT_EQ(uscite, kUscite);
            EXPECT_FALSE(segnato);
            EXPECT_FALSE(vecchioIntero);
            EXPECT_TRUE(avvisi().isEmpty());
            continue;
        }
        ASSERT_EQ(esito, -1) << "the load was to be killed";
        if (!segnato) {
            // Killed before the deletion committed: the old catalogue, whole, and the new one not
            // begun (or, for the file that two routes load, the first route's whole catalogue).
            EXPECT_TRUE(avvisi().isEmpty());
            if (vecchioIntero) {
                ++vecchi;
                EXPECT_EQ(uscite, 0);
            } else {
                ++completi;
                EXPECT_EQ(uscite, kUscite);
            }
        } else {
            // A partial catalogue: the old one gone, the window says so until a load completes.
            ++parziali;
            EXPECT_FALSE(vecchioIntero);
            EXPECT_LE(uscite, kUscite);
            const QStringList a = avvisi();
            ASSERT_EQ(a.size(), 1);
            EXPECT_TRUE(a[0].contains(QStringLiteral("Distribuzione Nord"))) << a[0].toStdString();
            EXPECT_TRUE(a[0].contains(QStringLiteral("Caricare di nuovo il file."))) << a[0].toStdString();
            EXPECT_EQ(avvisi().size(), 1) << "told at every opening";
            CInfoRivInitialize c;
            ASSERT_TRUE(c.Initialize(path));
            EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
            EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), kUscite);
            EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), kTitoli);
            EXPECT_EQ(conta("SELECT count(*) FROM CaricamentiCatalogo"), 0);
            EXPECT_TRUE(avvisi().isEmpty());
        }
    }
    EXPECT_GE(vecchi, 3);
    EXPECT_GE(parziali, 8);
    EXPECT_GE(completi, 3);
}
