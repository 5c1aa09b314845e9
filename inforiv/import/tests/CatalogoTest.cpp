// The catalogue records applied through the import run: AP titles and issues, the @AP
// extension of the titles and the @FO extension of the issues.
#include <QFile>
#include <gtest/gtest.h>

#include "LoadersProva.h"
#include "RigheProva.h"
#include "core/CUser.h"
#include "core/Logs.h"
#include "inforiv/caricamento/CInfoRivInitialize.h"
#include "tests/support/Percorsi.h"
#include "tests/support/TestServer.h"

using namespace LoadersProva;
using RigheProva::Titolo;
using RigheProva::TitoloEsteso;

namespace {

// Fixture with two distributors in Soggetti, kDL and 11, and user 1 as the application's user. A
// test builds its records with titolo(), runs them through importa() and then reads the tables
// back through admin.
class CatalogoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        Soggetto(*admin, kDL, "DL", "Distribuzione Nord", "123", kEdicola);
        Soggetto(*admin, 11, "DL", "Distribuzione Sud", "124", "9999");
        gApp->User = std::make_shared<CUser>();
        ASSERT_TRUE(gApp->User->Initialize(1));
    }

    // Writes the lines to a file and imports it for the given distributor; the counter in the name
    // gives each call of a test its own file. The result is 0 for a completed import and 2 for a
    // failed one. The Copione is local, so a test that looks at questions or notices calls Importa
    // itself.
    qint32 importa(const QList<QByteArray>& righe, int IDDL = kDL)
    {
        Copione copione;
        return Importa(File(folder(), QStringLiteral("catalogo%1.txt").arg(++file), righe), copione.domande_(), IDDL);
    }

    // Sets the two codes and leaves the rest at the defaults of Titolo. The expected rows below
    // contain those defaults, such as the price 1.5 and the add-on 00012, so changing a default
    // changes them too.
    Titolo titolo(const QString& prodotto, const QString& testata)
    {
        Titolo t;
        t.idProdotto = prodotto;
        t.codiceTestata = testata;
        return t;
    }

    std::unique_ptr<Connection> admin;
    int file = 0;
};

// Titles are told apart by their title code and issues by their product code: a and b make one row
// in Prodotti and two in Uscite, c makes one in each. NumeroCopertina reads back padded to eight
// characters, hence the blanks in the expected rows.
TEST_F(CatalogoTest, APThenExtensionOnAnEmptyCatalogueCreateTitlesIssuesAndTheirParties)
{
    Titolo a = titolo("P000000001", "000012345");
    a.titolo = "Topolino";
    a.numeroCopertina = "3501";
    a.sottotitolo = "Numero speciale";
    Titolo b = titolo("P000000002", "000012345");  // another issue of the same title
    b.titolo = "Topolino";
    b.numeroCopertina = "3502";
    Titolo c = titolo("P000000003", "000099999");
    c.titolo = "Quattroruote";
    c.tipoProdotto = "Z";  // no product type has this letter
    c.codiceEditore = "SE2";
    TitoloEsteso e;
    e.codiceTestata = "000012345";
    TitoloEsteso ignoto;
    ignoto.codiceTestata = "000055555";  // no such title: passed over
    ASSERT_EQ(importa({RigheProva::AP(a), RigheProva::AP(b), RigheProva::AP(c), RigheProva::APEsteso(ignoto),
                       RigheProva::APEsteso(e)}),
              0);

    // Two titles; the extension's segment and periodicity win on the first, the AP ones stay on the other.
    EXPECT_EQ(Righe(*admin, "SELECT p.IDDL, p.CodiceTestata, p.Testata, p.InfoRiv, p.CodiceInfoRete, p.BarcodeTitolo, p.IDTipoProdotto, "
                            "p.IDSegmentoMercato, p.IDPeriodicita, s.RagioneSociale, s.IDTipoSoggetto, e.RagioneSociale, "
                            "p.Sottotitolo, p.CodiceCollezione, p.CodiceBandedAssociato, p.Pubblicazione50, p.CodiceMultiedizione "
                            "FROM Prodotti p LEFT JOIN Soggetti s ON s.IDSoggetto = p.IDSottoEditore "
                            "LEFT JOIN Soggetti e ON e.IDSoggetto = p.IDEditore ORDER BY p.IDProd"),
              (QStringList{"10|000012345|Topolino|true|T1V1|9771234567003|1|8|4|SCONOSCIUTO|SE|Editoriale Nord|Speciale|05|BND1|S|M1",
                           "10|000099999|Quattroruote|true|T1V1|9771234567003|0|7|3|SCONOSCIUTO|SE|NULL|NULL|NULL|NULL|NULL|NULL"}));
    // Three issues, new ones without copies or stock, two of the first title; texts as the record holds them.
    EXPECT_EQ(Righe(*admin, "SELECT u.IDProdotto, p.Testata, u.NumeroCopertina, u.DataUscita::date, u.Sottotitolo, "
                            "u.PrezzoCopertinaEuroDistributore::text, u.PrezzoNetto::text, u.CodiceInfoRete, u.Addon, u.BarcodeAddon, "
                            "u.SovrascontoNatale, u.CopieFornite::text, u.CopieRese, u.Giacenza::text, u.InfoRiv, u.IDDL, "
                            "u.IDSottoEditore = p.IDSottoEditore FROM Uscite u JOIN Prodotti p USING (IDProd) ORDER BY u.IDUscita"),
              (QStringList{"P000000001|Topolino|3501    |2024-03-05|Numero speciale|1.5|1.2|T1V1|00012|977123456700300012|S|0|0|0|true|10|true",
                           "P000000002|Topolino|3502    |2024-03-05||1.5|1.2|T1V1|00012|977123456700300012|S|0|0|0|true|10|true",
                           "P000000003|Quattroruote|1       |2024-03-05||1.5|1.2|T1V1|00012|977123456700300012|S|0|0|0|true|10|true"}));
    // Segment 7 and periodicity 3, which the AP titles refer to, exist with an empty description;
    // the described rows 8 and 4 are those the extension put on the first title.
    EXPECT_EQ(Righe(*admin, "SELECT IDSegmentoMercato, Descrizione FROM SegmentiMercato ORDER BY 1"),
              (QStringList{"7|", "8|Periodici"}));
    EXPECT_EQ(Righe(*admin, "SELECT IDPeriodicita, Descrizione FROM Periodicita ORDER BY 1"), (QStringList{"3|", "4|Settimanale"}));
    const QStringList errori = ErrorLogLines();
    // An unknown product type does not stop the import: the title is stored with type 0 and the
    // letter goes to the error log.
    EXPECT_TRUE(Contiene(errori, "Impossibile trovare IDTipoProdotto: Z")) << errori.join('\n').toStdString();
    EXPECT_TRUE(Contiene(errori, "Il Record @AP Corvalli non ha trovato il suo corrispettivo nel DB")) << errori.join('\n').toStdString();
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' ORDER BY 1");
    EXPECT_TRUE(voci.contains("Records AP importati 3 di 3")) << voci.join("; ").toStdString();
    // The extension without a title is counted like the other one, so the entry says 2 of 2
    // although just one title was changed.
    EXPECT_TRUE(voci.contains("Records @AP importati 2 di 2")) << voci.join("; ").toStdString();
}

// Follows the same column along two ways into Prodotti, the catalogue load of CInfoRivInitialize
// and the import of single files. Both must store the code as text of two characters: "02" turned
// into a number and back would be "2".
TEST_F(CatalogoTest, TheCollectionCodeKeepsTheRecordsTwoDigitsThroughTheCatalogueLoadAndTheDaysImport)
{
    // The distributor's whole catalogue: one title, T00000000, whose extension record says "02".
    InfoRivGen::Parametri p;
    p.titoli = 1;
    p.righe = 1;
    p.edicola = kEdicola;
    QList<InfoRivGen::Riga> catalogo = InfoRivGen::Catalogo(p, InfoRivGen::Ordine::APFS, false, true);
    ASSERT_EQ(catalogo.size(), 3);
    // Position 211 counts from 1, while the replace at 210 further down counts from 0: both reach
    // the same two characters of the record.
    InfoRivGen::Imposta(catalogo[2], QStringLiteral("CodiceCollezione"), 211, QStringLiteral("02"));
    QList<QByteArray> righe;
    for (const InfoRivGen::Riga& r : catalogo)
        righe << r.bytes;
    CInfoRivInitialize c;
    ASSERT_TRUE(c.Initialize(File(folder(), QStringLiteral("catalogo.dat"), righe)));
    ASSERT_EQ(c.RouteFunctionsInitialize(), 0);
    const char* const sql = "SELECT CodiceCollezione FROM Prodotti WHERE IDDL = 10 AND CodiceTestata = 'T00000000'";
    EXPECT_EQ(Valore(*admin, sql), "02");

    // The day's imports of the same title; a record whose code is blank is no record of the
    // layout: the file fails and the stored code stays.
    struct Caso {
        const char* codice;
        qint32 esito;
        const char* atteso;
    } casi[] = {{"02", 0, "02"}, {"10", 0, "10"}, {"  ", 2, "10"}, {"07", 0, "07"}};
    // The cases share one row and depend on their order. After "10" is stored, the blank code
    // fails with 2 and must leave "10" in place, then "07" replaces it.
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.codice);
        TitoloEsteso e;
        e.codiceTestata = QStringLiteral("T00000000");
        QByteArray esteso = RigheProva::APEsteso(e);
        // Each code is two characters long, so the line keeps its length and the blank case fails
        // for its content, not for being too short or too long.
        esteso.replace(210, 2, caso.codice);
        EXPECT_EQ(importa({RigheProva::AP(titolo(QStringLiteral("P000000001"), QStringLiteral("T00000000"))), esteso}), caso.esito);
        EXPECT_EQ(Valore(*admin, sql), caso.atteso);
    }
}

// Rows 50 to 55 are a distributor's titles, 56 and 57 the shop's own, with IDDL 0 and InfoRiv
// false. The values cover a lone digit, a code already padded with a zero or a blank, two digits,
// the empty text and NULL.
TEST_F(CatalogoTest, TheCollectionCodesTheImportStoredAsNumbersTakeBackTheirTwoDigits)
{
    // What the day's import left as numbers, beside what the loads and the shop's own titles hold.
    ExecOrThrow(*admin, "INSERT INTO Prodotti (IDProd, IDDL, InfoRiv, CodiceTestata, CodiceCollezione) VALUES "
                        "(50, 10, true, 'A', '5'), (51, 10, true, 'B', '05'), (52, 10, true, 'C', ''), (53, 10, true, 'D', NULL), "
                        "(54, 10, true, 'E', ' 5'), (55, 10, true, 'F', '12'), (56, 0, false, 'G', '5'), (57, 0, false, 'H', '0')");
    QFile script(Sorgente(QStringLiteral("db/0076_appoggio_collezione.sql")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    Query q(*admin, QString::fromUtf8(script.readAll()));
    ASSERT_TRUE(q.exec()) << q.failure().descrizione.toStdString();
    // Just row 50 changes, from "5" to "05". Row 56 holds the same "5" but is the shop's own title
    // and keeps it; " 5" is already two characters wide, and the empty text and NULL stay distinct
    // from each other.
    EXPECT_EQ(Righe(*admin, "SELECT IDProd, coalesce(CodiceCollezione, 'NULL') FROM Prodotti WHERE IDProd BETWEEN 50 AND 57 ORDER BY 1"),
              (QStringList{"50|05", "51|05", "52|", "53|NULL", "54| 5", "55|12", "56|5", "57|0"}));
}

// The summary counts titles, not records. Three records carry the letter D, but two of them are
// issues of title 000012345, so the notice says 2 titles for D and 1 for Z.
TEST_F(CatalogoTest, UnknownProductTypesAreSummedUpAndABlankPriceSaysWhereItIs)
{
    Titolo a = titolo("P000000001", "000012345");
    a.tipoProdotto = "D";
    Titolo b = titolo("P000000002", "000012345");  // another issue of the same title
    b.tipoProdotto = "D";
    Titolo c = titolo("P000000003", "000099999");
    c.tipoProdotto = "D";
    Titolo d = titolo("P000000004", "000077777");
    d.tipoProdotto = "Z";
    // The record b is the second line of the file, which is where "riga 2" and P000000002 in the
    // expected error line come from.
    QByteArray senzaPrezzo = RigheProva::AP(b);
    senzaPrezzo.replace(94, 6, "      ");  // the cover price, 95-100
    Copione copione;
    ASSERT_EQ(Importa(File(folder(), "tipi.txt", {RigheProva::AP(a), senzaPrezzo, RigheProva::AP(c), RigheProva::AP(d)}), copione.domande_()), 0);

    // Both unknown letters end in type 0, and the import still returns 0: an unknown type costs
    // the title its type, not its place in the catalogue.
    EXPECT_EQ(Righe(*admin, "SELECT CodiceTestata, IDTipoProdotto FROM Prodotti ORDER BY IDProd"),
              (QStringList{"000012345|0", "000099999|0", "000077777|0"}));
    const QString riepilogo = "Tipi prodotto sconosciuti: 'D' (2 testate), 'Z' (1 testata)";
    // A line of the run's activity and of the logs, no box: a scheduled run goes on by itself.
    const QString riga = riepilogo + ": testate registrate senza tipo prodotto";
    EXPECT_TRUE(copione.avvisi.isEmpty()) << copione.avvisi.join("; ").toStdString();
    EXPECT_TRUE(copione.domande.isEmpty()) << copione.domande.join("; ").toStdString();
    // The comparison is on the whole list, so one line must cover both letters; a line for each
    // letter would fail here.
    EXPECT_EQ(copione.attivita, QStringList{riga});
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' ORDER BY 1");
    EXPECT_TRUE(voci.contains(riga)) << voci.join("; ").toStdString();
    EXPECT_TRUE(Contiene(InfoRivLogLines(), riga)) << InfoRivLogLines().join('\n').toStdString();
    const QStringList errori = ErrorLogLines();
    // The error log, unlike the summary, has a line for each record: three for D, the second issue
    // of the same title included.
    EXPECT_EQ(errori.filter("Impossibile trovare IDTipoProdotto: D").size(), 3) << errori.join('\n').toStdString();
    // The blank price reads as 0, and its line says which record, which line of the file and which issue.
    EXPECT_EQ(Valore(*admin, "SELECT PrezzoCopertinaEuroDistributore::text FROM Uscite WHERE IDProdotto = 'P000000002'"), "0");
    EXPECT_TRUE(Contiene(errori, "Importo vuoto nel campo PrezzoCopertina del record AP, riga 2, uscita P000000002: letto come 0"))
        << errori.join('\n').toStdString();

    // Known letters only: no notice.
    Copione noto;
    // The title is already stored with type 0 from the first run. A second Copione keeps that
    // run's notice out of the checks, so the empty lists speak for this import alone.
    a.tipoProdotto = "P";
    ASSERT_EQ(Importa(File(folder(), "noti.txt", {RigheProva::AP(a)}), noto.domande_()), 0);
    EXPECT_TRUE(noto.avvisi.isEmpty()) << noto.avvisi.join("; ").toStdString();
    EXPECT_TRUE(noto.attivita.isEmpty()) << noto.attivita.join("; ").toStdString();
}

// An issue that comes again is updated in place. What the shop has built up (stock, returns,
// supplied copies, its own add-on barcode) must survive, while prices, date, cover number and
// texts follow the new record.
TEST_F(CatalogoTest, ASecondAPKeepsStockReturnsAndAddOnAndReplacesTheDistributorsData)
{
    Titolo t = titolo("P000000001", "000012345");
    ASSERT_EQ(importa({RigheProva::AP(t)}), 0);
    // Values that differ from those the first import stored, so that an overwrite would show. The
    // old DataUltimaModifica serves the opposite purpose: the check below wants it renewed by the
    // second import.
    ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 12, CopieRese = 3, CopieFornite = 20, BarcodeAddon = 'MIO', "
                        "DataUltimaModifica = '2000-01-01'");
    // A sub-publisher already known by its code keeps the name it has; the expected row still says
    // Editrice Sud after the second import.
    ExecOrThrow(*admin, "UPDATE Soggetti SET RagioneSociale = 'Editrice Sud' WHERE IDTipoSoggetto = 'SE'");
    // Prices are set as whole numbers with different scales: 250 is stored as 2.5, in hundredths,
    // and -500000 as -0.5, in millionths. The negative value checks that the sign is kept as well.
    t.prezzoCopertina = 250;
    t.prezzoNetto = -500000;
    t.dataUscita = QDate(2024, 4, 1);
    t.numeroCopertina = "77";
    t.sottotitolo = "Nuovo";
    t.titolo = "Nuovo titolo";
    t.barcode = "9770000000001";
    ASSERT_EQ(importa({RigheProva::AP(t)}), 0);
    EXPECT_EQ(Righe(*admin, "SELECT u.Giacenza::text, u.CopieRese, u.CopieFornite::text, u.BarcodeAddon, "
                            "u.PrezzoCopertinaEuroDistributore::text, u.PrezzoNetto::text, u.DataUscita::date, u.NumeroCopertina, "
                            "u.Sottotitolo, u.DataUltimaModifica > '2000-01-02', p.Testata, p.BarcodeTitolo, s.RagioneSociale "
                            "FROM Uscite u JOIN Prodotti p USING (IDProd) JOIN Soggetti s ON s.IDSoggetto = u.IDSottoEditore"),
              QStringList{"12|3|20|MIO|2.5|-0.5|2024-04-01|77      |Nuovo|true|Nuovo titolo|9770000000001|Editrice Sud"});
    // Name and barcode of the title have both changed, yet there is still one row: the title is
    // found again by its code.
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Prodotti"), "1");

    // The same title code and product code from another distributor: a title and an issue of its own.
    ASSERT_EQ(importa({RigheProva::AP(t)}, 11), 0);
    // The codes are matched within the distributor. The row of 10 keeps its stock of 12, and 11
    // gets a new title and a new issue with stock 0.
    EXPECT_EQ(Righe(*admin, "SELECT p.IDDL, u.IDDL, u.Giacenza::text FROM Prodotti p JOIN Uscite u USING (IDProd) ORDER BY p.IDProd"),
              (QStringList{"10|10|12", "11|11|0"}));
}

TEST_F(CatalogoTest, AnIssueMovesToTheTitleOfItsLatestRecord)
{
    // The same product code under two title codes in one file: the later line wins. The issue is
    // moved rather than doubled, and the title it leaves stays in Prodotti without issues, so the
    // count is 2.
    ASSERT_EQ(importa({RigheProva::AP(titolo("P000000001", "000000001")), RigheProva::AP(titolo("P000000001", "000000002"))}), 0);
    EXPECT_EQ(Righe(*admin, "SELECT p.CodiceTestata FROM Uscite u JOIN Prodotti p USING (IDProd)"), QStringList{"000000002"});
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Prodotti"), "2");
}

TEST_F(CatalogoTest, AKnownPublisherKeepsItsNameAndAFailingSubPublisherFailsTheFile)
{
    // E01 is the publisher code an extension record carries by default. With no such publisher
    // stored the record brings in the name Editoriale Nord, as the first test shows; here the
    // stored name must win.
    Soggetto(*admin, 40, "ET", "Editore di casa", "E01");
    ASSERT_EQ(importa({RigheProva::AP(titolo("P000000001", "000000001"))}), 0);
    TitoloEsteso e;
    e.codiceTestata = "000000001";
    ASSERT_EQ(importa({RigheProva::APEsteso(e)}), 0);
    EXPECT_EQ(Valore(*admin, "SELECT s.RagioneSociale FROM Prodotti p JOIN Soggetti s ON s.IDSoggetto = p.IDEditore"), "Editore di casa");

    // A sub-publisher that cannot be stored: nothing of the file stays.
    ExecOrThrow(*admin, "ALTER TABLE Soggetti ADD CONSTRAINT prova CHECK (CodiceFIEG IS DISTINCT FROM 'NOSE')");
    Titolo nuovo = titolo("P000000009", "000000009");
    nuovo.codiceEditore = "NOSE";
    const QString prima = Valore(*admin, "SELECT count(*) FROM Uscite");
    // The first record is good and is applied before the second one fails. The unchanged count of
    // issues shows that the whole file is undone, not just the failing record.
    EXPECT_EQ(importa({RigheProva::AP(titolo("P000000008", "000000008")), RigheProva::AP(nuovo)}), 2);
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Uscite"), prima);
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Impossibile creare SottoEditore NOSE"));
    // The failing record is the second; the failure line adds one to the counter, so it says 3.
    // The two blanks before the number belong to the message.
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Errore nel caricamento alla riga  3 "));
}

TEST_F(CatalogoTest, TheIssueExtensionKeepsAnAddOnWhenNoneComesAndInvoicesDepositOnlyForS)
{
    Soggetto(*admin, 40, "ET", "Editore", "E01");
    for (const char* p : {"P000000001", "P000000002", "P000000003"})
        ASSERT_EQ(importa({RigheProva::AP(titolo(p, "000000001"))}), 0);
    // Gives the three issues a known add-on, so that a barcode kept can be told from one that came
    // with the extension.
    ExecOrThrow(*admin, "UPDATE Uscite SET BarcodeAddon = 'PRIMA'");
    // Four cases in one file: S with no barcode, a small s with a barcode, an issue that does not
    // exist, and N with a publisher code nobody has.
    ASSERT_EQ(importa({RigheProva::FOEsteso("P000000001", "S", ""), RigheProva::FOEsteso("P000000002", "s", "8000000000017"),
                       RigheProva::FOEsteso("P000000009", "S", ""), RigheProva::FOEsteso("P000000003", "N", "", "ZZZ")}),
              0);
    // The empty barcode keeps PRIMA, the other replaces it. The deposit flag is 1 for a capital S
    // alone, so the small s gives 0. The unknown publisher ZZZ leaves IDEditore at 0 and does not
    // fail the file.
    EXPECT_EQ(Righe(*admin, "SELECT IDProdotto, BarcodeAddon, FlagContoDepositoFatt, IDEditore FROM Uscite ORDER BY IDUscita"),
              (QStringList{"P000000001|PRIMA|1|40", "P000000002|8000000000017|0|40", "P000000003|PRIMA|0|0"}));
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Il Record @FO Corvalli non ha trovato il suo corrispettivo nel DB"));
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'");
    // The line whose issue was not found is still part of the count, so the entry says 4 of 4.
    EXPECT_TRUE(voci.contains("Records @FO importati 4 di 4")) << voci.join("; ").toStdString();
}

TEST_F(CatalogoTest, ACancelDuringALoaderEndsItAtTheNextRecordAndNothingStays)
{
    const QString path = File(folder(), "catalogo.txt",
                              {RigheProva::AP(titolo("P000000001", "000000001")), RigheProva::AP(titolo("P000000002", "000000002")),
                               RigheProva::AP(titolo("P000000003", "000000003"))});
    Copione copione;
    // The reader is driven step by step here because the test has to connect to Progress between
    // opening the file and SaveToDB.
    CInfoRivReader r(copione.domande_());
    r.Reset();
    r.Initialize(path);
    ASSERT_TRUE(r.ReaderOpen(kDL));
    QStringList visti;
    // The slot runs inside the emit, before the walk moves on. The cancel request is looked at
    // when the next turn starts, so record 3 is neither applied nor announced.
    QObject::connect(&r, &CInfoRivReader::Progress, [&](qint32 totale, qint32 record, const QString& tipo) {
        visti.append(QStringLiteral("%1 %2/%3").arg(tipo).arg(record).arg(totale));
        if (record == 2)
            r.Cancel();  // while the second record is applied: it is completed, the third is not
    });
    EXPECT_EQ(r.SaveToDB(), 1);
    EXPECT_EQ(visti, (QStringList{"AP 1/3", "AP 2/3"}));
    // The first two records had been applied when the cancel was seen; their titles are undone
    // together with the rest.
    EXPECT_EQ(Valore(*admin, "SELECT count(*) FROM Prodotti"), "0");
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'");
    // The full list is compared: an interrupted walk ends before its closing entry, so no "Records
    // AP importati" may appear beside the interruption.
    EXPECT_EQ(voci, QStringList{"Operazione interrotta dall'utente"});
}

// The same kind of damage has two outcomes. A short extension line is passed over and the import
// returns 0; a short AP line fails the file with 2.
TEST_F(CatalogoTest, ALineTheTableRefusesIsPassedOverByTheExtensionsAndFailsTheCatalogue)
{
    ASSERT_EQ(importa({RigheProva::AP(titolo("P000000001", "000000001")), RigheProva::AP(titolo("P000000002", "000000002"))}), 0);
    TitoloEsteso primo;
    primo.codiceTestata = "000000001";
    primo.multiedizione = "M1";
    TitoloEsteso secondo = primo;
    secondo.codiceTestata = "000000002";
    secondo.multiedizione = "M2";
    // The valid extension of the first title cut to 100 characters, placed between two good lines
    // to show that the walk goes on after it.
    const QByteArray corta = RigheProva::APEsteso(primo).left(100);
    ASSERT_EQ(importa({RigheProva::APEsteso(primo), corta, RigheProva::APEsteso(secondo)}), 0);
    EXPECT_EQ(Righe(*admin, "SELECT CodiceMultiedizione FROM Prodotti ORDER BY IDProd"), (QStringList{"M1", "M2"}));
    // The table recorded the refused line; nothing else of the file is in error.
    EXPECT_EQ(Righe(*admin, "SELECT DISTINCT DatiRecord FROM Errori"), QStringList{QString::fromLatin1(corta)});

    const QString prima = Righe(*admin, "SELECT IDUscita, IDProd, NumeroCopertina FROM Uscite ORDER BY 1").join(' ');
    Titolo t = titolo("P000000003", "000000003");
    // The short line is the second of three. Neither the good record before it nor the one after
    // it may leave a trace, so the issues must read exactly as before.
    EXPECT_EQ(importa({RigheProva::AP(t), RigheProva::AP(t).left(90), RigheProva::AP(titolo("P000000004", "000000004"))}), 2);
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, IDProd, NumeroCopertina FROM Uscite ORDER BY 1").join(' '), prima);
}

}  // namespace
