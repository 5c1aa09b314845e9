/*
 * Exercises the catalogue loader against a real database with files made by InfoRivGen. A test
 * builds a list of records, damages or reorders it where needed, writes it to a file, lets
 * CInfoRivInitialize examine and load it, then compares the tables with the fields the generator
 * put into the records. The central subject is the route, that is, which of the ordered, unordered
 * and work table loads runs and what each stores. Several tests loop over cases in one database,
 * so rows of an earlier case remain unless the load or the test deletes them.
 */
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "catalogue/CTitolo.h"
#include "core/Contatori.h"
#include "inforiv/caricamento/CInfoRivInitialize.h"
#include "inforiv/caricamento/InversioneFSAP.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

using InfoRivGen::Ordine;
using InfoRivGen::Riga;

namespace {

// The SQL texts below repeat this number as a literal, so a change here has to be made there too.
constexpr int kDL = 5010;

// Adds to the base fixture the distributor that the generated files name, and the helpers that
// write files and read results. The helpers query through the fixture's admin connection, apart
// from the loader under test.
class CaricamentoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, kDL, QStringLiteral("DL"), QStringLiteral("Distributore"), QStringLiteral("123"), QStringLiteral("0456"));
    }
    // Joins the records with CR LF, the last one included. The default name is the same for all
    // calls, so a later case overwrites the earlier file.
    QString scrivi(const QList<Riga>& righe, const QString& nome = QStringLiteral("catalogo.dat"))
    {
        QByteArray b;
        for (const Riga& r : righe)
            b += r.bytes + "\r\n";
        return scriviBytes(b, nome);
    }
    QString scriviBytes(const QByteArray& b, const QString& nome = QStringLiteral("catalogo.dat"))
    {
        const QString path = folder() + QLatin1Char('/') + nome;
        QFile f(path);
        // A file that cannot be opened is recorded as a failure, but the path is still returned
        // and the test goes on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
        return path;
    }
    // Gives the messages of the recorded errors, oldest first. Tests compare the whole list, so
    // both an extra error and a changed order are noticed.
    QStringList errori()
    {
        QStringList out;
        Query q(*admin, "SELECT o.Messaggio FROM Errori e JOIN OperazioniLog o ON o.IDOperazioneLog = e.IDOperazioneLog "
                        "ORDER BY e.IDErrore");
        q.execOrThrow();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int conta(const QString& sql) { return valore(sql).toInt(); }
    // Looks up what the generator wrote in a field. A misspelt field name adds a test failure and
    // returns an invalid value, so it cannot pass unnoticed as an empty one.
    static QVariant atteso(const Riga& r, const char* campo)
    {
        for (const auto& a : r.campi)
            if (a.campo == QLatin1String(campo))
                return a.valore;
        ADD_FAILURE() << campo;
        return {};
    }
    // The two numbers multiply: 3 titles with 2 issues each give 6 AP and 6 FS records.
    static InfoRivGen::Parametri parametri(int titoli = 3, int righe = 2)
    {
        InfoRivGen::Parametri p;
        p.titoli = titoli;
        p.righe = righe;
        return p;
    }
};

// Cancels the load after n progress events.
struct Annullatore : CInfoRivInitializeSink {
    // Left null, the sink never cancels and just collects messages.
    CInfoRivInitialize* c = nullptr;
    int dopo = 0, visti = 0;
    QStringList messaggi;
    void Progress(qint32, qint32, const QString&, const QString&) override
    {
        // The count is raised before it is compared, so the cancellation comes once, at event
        // number dopo, and the default 0 is never met.
        if (++visti == dopo && c)
            c->Cancel();
    }
    void MsgAdd(const QString& t) override { messaggi << t; }
};

// Drops trailing spaces only. Fields are padded to their width in the file but stored without the
// padding, so expected values pass through here before they are compared.
QString rtrim(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.left(e);
}

}  // namespace

// Checks which loads run for each way a file can begin. The file's first two records decide: an AP
// and an FS with the same key take the ordered load, an AP and an FS with different keys the
// unordered one, and the other pairs tried here go through the work table first.
TEST_F(CaricamentoTest, LaSceltaDelPercorsoSegueLePrimeDueRighe)
{
    const auto p = parametri(2, 1);
    const QList<Riga> apfs = InfoRivGen::Catalogo(p, Ordine::APFS);
    const QList<Riga> fsap = InfoRivGen::Catalogo(p, Ordine::FSAP);
    const QList<Riga> apx = InfoRivGen::Genera(QStringLiteral("@AP"), p, 1);
    // The source is AP0, FS0, AP1, FS1; this order gives AP0, FS1, AP1, FS0, so the second record
    // is an FS but of another product.
    QList<Riga> chiaviDiverse = {apfs[0], apfs[3], apfs[2], apfs[1]};
    // An empty percorsi stands for a file too short to choose a route, with fewer than two
    // records; the expected result is then 1.
    struct Caso {
        const char* nome;
        QList<Riga> righe;
        QStringList percorsi;
        bool apap;
    } casi[] = {
        {"AP FS stessa chiave", apfs, {"FSInitialize"}, false},
        {"AP FS chiavi diverse", chiaviDiverse, {"FSInitializeNoOrderRecords"}, false},
        {"FS prima", fsap, {"CopyFileInTable", "FSInitializeNoOrderRecords"}, false},
        {"@AP prima", {apx[0], apfs[0], apfs[1]}, {"CopyFileInTable", "FSInitializeNoOrderRecords"}, false},
        {"AP AP", {apfs[0], apfs[2], apfs[1], apfs[3]}, {"CopyFileInTable", "FSInitializeNoOrderRecords"}, true},
        {"una riga", {apfs[0]}, {}, false},
        {"vuoto", {}, {}, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CInfoRivInitialize c;
        ASSERT_TRUE(c.Initialize(scrivi(caso.righe)));
        EXPECT_EQ(c.TotRow, caso.righe.size());
        EXPECT_EQ(c.RecordOrderAPAP, caso.apap);
        c.Reset();
        const qint32 esito = c.RouteFunctionsInitialize();
        EXPECT_EQ(c.Percorsi(), caso.percorsi);
        EXPECT_EQ(esito, caso.percorsi.isEmpty() ? 1 : 0);
        int ap = 0;
        for (const Riga& r : caso.righe)
            ap += r.tipo == u"AP";
        // A load replaces the distributor's previous catalogue, so the count is that of this file
        // alone. The two short files load nothing and would still show the rows of the case before
        // them.
        if (!caso.percorsi.isEmpty()) {
            EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), ap);
        }
    }
    // The routes that pass through the work table are expected to leave it empty.
    EXPECT_EQ(conta("SELECT count(*) FROM Appoggio"), 0);
}

// Follows an ordered catalogue with extension records from the file into the tables, column by
// column. Each issue takes four lines, AP, FS, @FO and @AP, so issue i starts at line i * 4.
TEST_F(CaricamentoTest, IlCatalogoOrdinatoDaLeRigheAttese)
{
    // A title of another distributor with the code of the second title: reused, untouched.
    DatiProva::Soggetto(*admin, 5011, QStringLiteral("DL"), QStringLiteral("Altro"), QStringLiteral("999"));
    esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, IDDL) VALUES (900000, 'Altrui', 'T00000001', 5011)");
    const auto p = parametri(3, 2);
    const QList<Riga> righe = InfoRivGen::Catalogo(p, Ordine::APFS, true, true);
    CInfoRivInitialize c;
    ASSERT_TRUE(c.Initialize(scrivi(righe)));
    EXPECT_EQ(c.TotAP, 6);
    EXPECT_EQ(c.TotFS, 6);
    EXPECT_EQ(c.TotCorvalliFO, 6);
    EXPECT_EQ(c.TotCorvalliAP, 6);
    EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
    EXPECT_EQ(c.Percorsi(), QStringList{"FSInitialize"});
    EXPECT_TRUE(errori().isEmpty()) << errori().join(u'\n').toStdString();

    // Three titles are in the file but only two become new rows: the code T00000001 already exists
    // under distributor 5011, and its two issues are attached to that title, number 900000.
    EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), 2);
    EXPECT_EQ(testo("SELECT Testata FROM Prodotti WHERE IDProd = 900000"), "Altrui");
    EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010 AND IDProd = 900000"), 2);
    // The counters must stand beyond the numbers the load has used, or the next row created
    // elsewhere would take a number already present.
    EXPECT_LT(conta("SELECT max(IDUscita) FROM Uscite"), ContatoreProssimoOrThrow(*admin, QStringLiteral("IDUscita")));
    EXPECT_LT(conta("SELECT max(IDProd) FROM Prodotti WHERE IDDL = 5010"), ContatoreProssimoOrThrow(*admin, QStringLiteral("IDProd")));

    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Riga& ap = righe[i * 4];
        const Riga& fs = righe[i * 4 + 1];
        const QString id = rtrim(atteso(ap, "IDProdotto").toString());
        Query q(*admin, "SELECT u.NumeroCopertina, u.DataUscita::date, u.Sottotitolo, u.PrezzoCopertinaEuroDistributore, u.PrezzoNetto, "
                        "u.BarcodeAddon, u.CopieFornite, u.CopieRese, u.Esaurito, u.Giacenza, u.NoteNumeroDistributore, u.DataResa::date, "
                        "u.IDSottoEditore, u.IDIva, u.ScorporoIVA, p.CodiceTestata "
                        "FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd WHERE u.IDDL = 5010 AND u.IDProdotto = ?", {id});
        q.execOrThrow();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), rtrim(atteso(ap, "NumeroCopertina").toString()));
        EXPECT_EQ(q.value(1).toDate(), atteso(ap, "DataUscita").toDate());
        EXPECT_EQ(q.value(2).toString(), atteso(ap, "SottoTitolo").toString());
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), atteso(ap, "PrezzoCopertina").toDouble());
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), atteso(ap, "PrezzoNetto").toDouble());
        // The stored value puts the 13 bytes at offset 125 before the 5 at offset 120, the reverse
        // of their order in the record; 13 and 5 make the 18 expected here.
        EXPECT_EQ(q.value(5).toString().size(), 18);
        EXPECT_EQ(q.value(5).toString(), QString::fromLatin1(ap.bytes.mid(125, 13) + ap.bytes.mid(120, 5)));
        const qint64 fornite = atteso(fs, "Fornito").toLongLong();
        qint64 rese = atteso(fs, "Reso").toLongLong();
        // A returned quantity of 999 is a flag and not a number of copies. With 10 supplied and
        // 999 returned the issue is sold out, returns are stored as 0 and the stock is 10; with 4
        // returned the stock is 6.
        const bool esaurito = rese == 999;
        if (esaurito)
            rese = 0;
        EXPECT_EQ(q.value(6).toLongLong(), fornite);
        EXPECT_EQ(q.value(7).toLongLong(), rese);
        // A null in the column counts as not sold out.
        EXPECT_EQ(q.value(8).isNull() ? false : q.value(8).toBool(), esaurito);
        EXPECT_EQ(q.value(9).toLongLong(), fornite - rese);
        EXPECT_EQ(q.value(10).toString(), atteso(fs, "Note").toString());
        EXPECT_EQ(q.value(11).toDate(), atteso(fs, "DataResa").toDate());
        EXPECT_EQ(testo("SELECT CodiceFIEG FROM Soggetti WHERE IDSoggetto = ?", {q.value(12)}), "0");
        EXPECT_EQ(q.value(13).toInt(), 1);
        // This value comes from the group's third line, the @FO record.
        EXPECT_DOUBLE_EQ(q.value(14).toDouble(), atteso(righe[i * 4 + 2], "ScorporoIva").toDouble());
        EXPECT_EQ(q.value(15).toString(), rtrim(atteso(ap, "CodiceTestata").toString()));
    }
    // The @AP columns go to the loader's own titles only.
    EXPECT_EQ(testo("SELECT Sottotitolo FROM Prodotti WHERE IDDL = 5010 AND CodiceTestata = 'T00000000'"),
              atteso(righe[7], "SottoTitolo").toString());
    EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDProd = 900000 AND Sottotitolo IS NULL"), 1);
    EXPECT_EQ(testo("SELECT RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = 'ET' AND CodiceFIEG = 'ED0'"), "SCONOSCIUTO");
}

// Sends the same records in two orders that need the unordered load. Here the stock is the
// supplied quantity alone, unlike the ordered load, which subtracts the returns. Two titles with
// two issues must still give 4 and 2 rows, although the records are read twice.
TEST_F(CaricamentoTest, IPercorsiNonOrdinatiDannoLaGiacenzaDelleFornite)
{
    const auto p = parametri(2, 2);
    for (const Ordine o : {Ordine::APPoiFS, Ordine::FSAP}) {
        SCOPED_TRACE(int(o));
        const QList<Riga> righe = InfoRivGen::Catalogo(p, o);
        Annullatore sink;
        CInfoRivInitialize c(&sink);
        ASSERT_TRUE(c.Initialize(scrivi(righe)));
        // Removes the success message of the previous order; otherwise the joined text below would
        // hold two of them on the second pass.
        esegui("DELETE FROM OperazioniLog WHERE Messaggio LIKE 'Inizializzazione%'");
        EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
        // The file is loaded twice (the work table, then the file): one success, at the end.
        EXPECT_EQ(testo("SELECT string_agg(Messaggio, '|' ORDER BY IDOperazioneLog) FROM OperazioniLog WHERE Messaggio LIKE 'Inizializzazione%'"),
                  "Inizializzazione effettuata con successo");
        EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), 4);
        EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), 2);
        for (const Riga& r : righe) {
            if (r.tipo != u"FS")
                continue;
            EXPECT_EQ(valore("SELECT Giacenza FROM Uscite WHERE IDDL = 5010 AND IDProdotto = ?", {rtrim(atteso(r, "IDProdotto").toString())})
                          .toLongLong(),
                      atteso(r, "Fornito").toLongLong());
        }
        if (o == Ordine::FSAP) {
            EXPECT_TRUE(sink.messaggi.contains(QStringLiteral("Lettura Dati In Corso...")));
        }
    }
    EXPECT_TRUE(errori().isEmpty()) << errori().join(u'\n').toStdString();
}

// Shows that the work table takes the longest records of a catalogue, and that one line beyond its
// limit stops the table's load but not the whole run: the file load that follows still stores all
// 6 issues and returns 0.
TEST_F(CaricamentoTest, LeRigheLungheDiUnCatalogoConGliFSPrimaPassanoDallaTabella)
{
    // FS first, with the extension records: the @AP lines are the longest of a catalogue.
    const QList<Riga> righe = InfoRivGen::Catalogo(parametri(3, 2), Ordine::FSAP, true, true);
    // A line no record is as long as: a message record's text (800) and its head, and one more.
    QList<Riga> troppo = righe;
    Riga lunga = troppo[5];
    lunga.bytes = "MB" + QByteArray(893, 'x');
    troppo.insert(5, lunga);
    struct Caso {
        const char* nome;
        QList<Riga> righe;
        bool tabella;  // the work table was loaded
    } casi[] = {{"righe di ogni record", righe, true}, {"una riga troppo lunga", troppo, false}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esegui("DELETE FROM Errori");
        Annullatore sink;
        CInfoRivInitialize c(&sink);
        ASSERT_TRUE(c.Initialize(scrivi(caso.righe)));
        EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
        EXPECT_EQ(c.Percorsi(), (QStringList{"CopyFileInTable", "FSInitializeNoOrderRecords"}));
        EXPECT_EQ(sink.messaggi.contains(QStringLiteral("Lettura Dati In Corso...")), true);
        // This message is expected only when the load from the work table ran to its end, so it
        // tells the two cases apart where the result code and the list of routes are equal.
        bool elaborata = false;
        for (const QString& m : sink.messaggi)
            elaborata = elaborata || m.startsWith(QStringLiteral("Elaborazione Completata. Ore "));
        EXPECT_EQ(elaborata, caso.tabella) << sink.messaggi.join(u'\n').toStdString();
        EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), 6);
        EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), 3);
        EXPECT_EQ(conta("SELECT count(*) FROM CaricamentiCatalogo"), 0);
        // The table's load records the extension rows as it records any row it cannot pair; the
        // one line too long is named by its number and text, and nothing else fails.
        QStringList altri;
        // Sets aside the errors for records that could not be paired, whose number is not under
        // test here.
        for (const QString& e : errori())
            if (e != QStringLiteral("Tipo record inatteso"))
                altri << e;
        if (caso.tabella) {
            EXPECT_TRUE(altri.isEmpty()) << altri.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(altri.size(), 2) << altri.join(u'\n').toStdString();
            EXPECT_TRUE(altri[0].contains(QStringLiteral("895 caratteri"))) << altri[0].toStdString();
            EXPECT_TRUE(altri[0].endsWith(QStringLiteral(" alla linea: 6"))) << altri[0].toStdString();
            EXPECT_EQ(altri[1], QStringLiteral("Errore nel caricamento di Inforiv alla riga 6 --  FSInitialize"));
            // Two error rows must hold the refused line with its type and its full text, not cut
            // short.
            EXPECT_EQ(conta("SELECT count(*) FROM Errori WHERE TipoRecordErrato = 'MB' AND DatiRecord = 'MB' || repeat('x', 893)"), 2);
        }
    }
}

// Damages two of three pairs and expects the load to go on to the end. The shortened AP of the
// second pair is refused for its length, which leaves its FS alone and unexpected; the third FS is
// one byte too long, so its issue is not stored either. Only the first pair arrives.
TEST_F(CaricamentoTest, IRecordSbagliatiSonoRegistratiEIlCaricamentoProsegue)
{
    const auto p = parametri(3, 1);
    QList<Riga> righe = InfoRivGen::Catalogo(p, Ordine::APFS);
    righe[2].bytes.chop(1);   // the second AP
    righe[5].bytes += ' ';    // the third FS
    CInfoRivInitialize c;
    ASSERT_TRUE(c.Initialize(scrivi(righe)));
    // The ordered load is called directly, so the result does not depend on how the damaged file
    // would be routed.
    EXPECT_EQ(c.FSInitialize(), 0);
    EXPECT_EQ(errori(), (QStringList{"AP Record lunghezza inesatta", "Tipo record inatteso", "FS Record lunghezza inesatta"}))
        << errori().join(u'\n').toStdString();
    EXPECT_EQ(testo("SELECT string_agg(IDProdotto, ',' ORDER BY IDUscita) FROM Uscite WHERE IDDL = 5010"),
              rtrim(atteso(righe[0], "IDProdotto").toString()));
}

// The distributor and the shop named in the file must be checked before the old catalogue is
// deleted. The title 800000 stands for that catalogue and has to survive both refusals, which
// return 1.
TEST_F(CaricamentoTest, UnDistributoreSconosciutoOUnAltraEdicolaNonCancellanoNulla)
{
    esegui("INSERT INTO Prodotti (IDProd, Testata, IDDL) VALUES (800000, 'Vecchio', 5010)");
    const auto p = parametri(1, 1);
    struct Caso {
        const char* nome;
        InfoRivGen::Parametri p;
    } casi[] = {{"codice sconosciuto", p}, {"altra edicola", p}};
    // The cases hold their own copies of the parameters, so each file differs from a loadable one
    // in a single code.
    casi[0].p.fieg = QStringLiteral("777");
    casi[1].p.edicola = QStringLiteral("0999");
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CInfoRivInitialize c;
        ASSERT_TRUE(c.Initialize(scrivi(InfoRivGen::Catalogo(caso.p, Ordine::APFS))));
        EXPECT_EQ(c.RouteFunctionsInitialize(), 1);
        EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDProd = 800000"), 1);
    }
    // Of the two refusals only the unknown distributor writes this message; the wrong shop must
    // not add a second.
    EXPECT_EQ(conta("SELECT count(*) FROM OperazioniLog WHERE Messaggio = 'Il DL non esiste'"), 1);
}

// Cancels at the third progress event with a commit every 2 records. Three issues are expected, so
// the one begun after the full batch is saved too and not rolled back. With two issues a title,
// the three belong to 2 titles.
TEST_F(CaricamentoTest, UnAnnullamentoTieneLeRigheSalvate)
{
    const QList<Riga> righe = InfoRivGen::Catalogo(parametri(4, 2), Ordine::APFS);
    Annullatore sink;
    CInfoRivInitialize c(&sink);
    // The loader needs the sink when it is built, so the pointer back to the loader can be set
    // only afterwards.
    sink.c = &c;
    sink.dopo = 3;
    ASSERT_TRUE(c.Initialize(scrivi(righe)));
    c.SetLotto(2);
    EXPECT_EQ(c.RouteFunctionsInitialize(), 2);
    EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), 3);
    EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), 2);
    EXPECT_EQ(conta("SELECT count(*) FROM OperazioniLog WHERE Messaggio = 'Inizializzazione interrotta dall''utente'"), 1);
    // The catalogue is partial: it stays marked until a load completes.
    EXPECT_EQ(conta("SELECT count(*) FROM CaricamentiCatalogo WHERE IDDL = 5010"), 1);
}

// Makes a trigger reject one issue out of four and compares how the loads react. The ordered load
// records one error, skips the issue and ends with 0 and 3 issues. With all APs before the FSs the
// load stops there, returns 1 and keeps the 2 issues stored before it.
TEST_F(CaricamentoTest, UnGuastoDelDatabase)
{
    // The third issue cannot be stored.
    esegui("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "IF NEW.IDProdotto = 'P000100074' THEN RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$");
    esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON Uscite FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    const auto p = parametri(4, 1);
    struct Caso {
        Ordine ordine;
        qint32 esito;
        int uscite;
        int errori;
    } casi[] = {{Ordine::APFS, 0, 3, 1}, {Ordine::APPoiFS, 1, 2, 4}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(int(caso.ordine));
        // The errors of the first order would otherwise be counted with those of the second.
        esegui("DELETE FROM Errori");
        CInfoRivInitialize c;
        ASSERT_TRUE(c.Initialize(scrivi(InfoRivGen::Catalogo(p, caso.ordine))));
        EXPECT_EQ(c.RouteFunctionsInitialize(), caso.esito);
        EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), caso.uscite);
        EXPECT_EQ(errori().size(), caso.errori) << errori().join(u'\n').toStdString();
    }
}

// Looks for orphans after a failed load: an issue must not stay in Uscite when the title it refers
// to was never saved. Both the work table route and the direct unordered one are tried.
TEST_F(CaricamentoTest, UnCaricamentoFallitoNonLasciaUsciteDiUnTitoloNonSalvato)
{
    // Two issues a title; the second issue of the first title cannot be stored, so the load fails
    // while that title is still in hand, its first issue already sent.
    const auto p = parametri(3, 2);
    const QList<Riga> poi = InfoRivGen::Catalogo(p, Ordine::APPoiFS);
    QList<Riga> sparso = poi;
    // Moves the last FS to second place. The file then begins with an AP and the FS of another
    // issue, which selects the unordered load without the work table.
    sparso.move(sparso.size() - 1, 1);
    // The product key comes from the second AP line, which is the first title's second issue; the
    // move above changes another list and leaves this index valid.
    esegui(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "IF NEW.IDProdotto = '%1' THEN RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$")
               .arg(rtrim(atteso(poi[1], "IDProdotto").toString())));
    esegui("CREATE TRIGGER rifiuta BEFORE INSERT ON Uscite FOR EACH ROW EXECUTE FUNCTION rifiuta()");
    struct Caso {
        const char* nome;
        QList<Riga> righe;
        QStringList percorsi;
    } casi[] = {
        {"tabella poi file", poi, {"CopyFileInTable", "FSInitializeNoOrderRecords"}},
        {"file non ordinato", sparso, {"FSInitializeNoOrderRecords"}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        CInfoRivInitialize c;
        ASSERT_TRUE(c.Initialize(scrivi(caso.righe)));
        EXPECT_EQ(c.RouteFunctionsInitialize(), 1);
        EXPECT_EQ(c.Percorsi(), caso.percorsi);
        EXPECT_EQ(conta("SELECT count(*) FROM Uscite u WHERE u.IDDL = 5010 AND NOT EXISTS "
                        "(SELECT 1 FROM Prodotti p WHERE p.IDProd = u.IDProd)"), 0);
        // The catalogue is partial, and says so.
        EXPECT_EQ(conta("SELECT count(*) FROM CaricamentiCatalogo WHERE IDDL = 5010"), 1);
    }
}

// Removes one line from the first group of four and watches the reader fall out of step. The first
// issue is stored, the second group is lost with three errors in all, and the reader is in step
// again at the third.
TEST_F(CaricamentoTest, UnGruppoSenzaIlSuoFOScartaIlGruppoCheSegue)
{
    QList<Riga> righe = InfoRivGen::Catalogo(parametri(3, 1), Ordine::APFS, true, true);
    righe.removeAt(2);  // the first group's @FO
    CInfoRivInitialize c;
    ASSERT_TRUE(c.Initialize(scrivi(righe)));
    EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
    EXPECT_EQ(errori(), (QStringList{"Tipo record inatteso", "Tipo record inatteso", "Tipo record inatteso"}));
    // With one line gone the groups start at 0, 3 and 7, so row 7 is the AP of the third issue.
    EXPECT_EQ(testo("SELECT string_agg(IDProdotto, ',' ORDER BY IDUscita) FROM Uscite WHERE IDDL = 5010"),
              rtrim(atteso(righe[0], "IDProdotto").toString()) + QLatin1Char(',') + rtrim(atteso(righe[7], "IDProdotto").toString()));
}

namespace {

// The AP lines' title codes set so that, in the order of the issues, the first two titles take
// turns: T0, T1, T0, T1, T2, T2. Each of them comes in two separate runs in every order of the
// file, also once the work table sorts the lines by product key.
void Alterna(QList<Riga>& righe)
{
    // One entry for each AP line, in file order. The list must hold no more than six of them, as 3
    // titles with 2 issues give; a seventh would read past the table.
    static const int kTitoli[] = {0, 1, 0, 1, 2, 2};
    int i = 0;
    for (Riga& r : righe)
        if (r.tipo == u"AP")
            InfoRivGen::Imposta(r, QStringLiteral("CodiceTestata"), 28, QStringLiteral("T%1").arg(kTitoli[i++], 8, 10, QLatin1Char('0')));
}

}  // namespace

// A title whose issues are not adjacent must not be created twice. Five ways of loading the same
// records are run on empty tables and again with one title already present, and they must agree on
// titles, issues and the links between them.
TEST_F(CaricamentoTest, UnTitoloInPiuCorseDaUnSoloProdottoInOgniOrdineDelFile)
{
    // The second distributor owns the issue that later keeps a title of the first from being
    // deleted.
    DatiProva::Soggetto(*admin, 5011, QStringLiteral("DL"), QStringLiteral("Altro"), QStringLiteral("999"));
    const auto p = parametri(3, 2);
    QList<Riga> apfs = InfoRivGen::Catalogo(p, Ordine::APFS), fsap = InfoRivGen::Catalogo(p, Ordine::FSAP),
                poi = InfoRivGen::Catalogo(p, Ordine::APPoiFS);
    for (QList<Riga>* r : {&apfs, &fsap, &poi})
        Alterna(*r);
    // AP, then the FS of another issue: the unordered route alone.
    QList<Riga> sparso = poi;
    sparso.move(sparso.size() - 1, 1);
    using Carica = qint32 (*)(CInfoRivInitialize&);
    // The load is a plain function pointer, so that a case can run the normal choice of route or
    // just CopyFileInTable. In the latter no choice is made and the list of routes stays empty.
    struct Caso {
        const char* nome;
        QList<Riga> righe;
        Carica carica;
        QStringList percorsi;
        bool inverti = false;
    } casi[] = {
        {"coppie AP FS", apfs, [](CInfoRivInitialize& c) { return c.RouteFunctionsInitialize(); }, {"FSInitialize"}},
        {"AP sparsi", sparso, [](CInfoRivInitialize& c) { return c.RouteFunctionsInitialize(); }, {"FSInitializeNoOrderRecords"}},
        {"FS prima", fsap, [](CInfoRivInitialize& c) { return c.RouteFunctionsInitialize(); }, {"CopyFileInTable", "FSInitializeNoOrderRecords"}},
        {"tabella sola", poi, [](CInfoRivInitialize& c) { return c.CopyFileInTable(); }, {}},
        {"FS prima invertito", fsap, [](CInfoRivInitialize& c) { return c.RouteFunctionsInitialize(); }, {"FSInitialize"}, true},
    };
    // What every route stores of the same records (the stock follows each route's own rule).
    const QString proiezione = QStringLiteral(
        "SELECT string_agg(u.IDProdotto || ':' || p.CodiceTestata || ':' || p.Testata || ':' || u.NumeroCopertina || ':' || "
        "u.CopieFornite::text || ':' || u.PrezzoNetto::text || ':' || (u.IDEditore = p.IDEditore)::text, ',' ORDER BY u.IDProdotto) "
        "FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd WHERE u.IDDL = 5010");
    // Filled by the first case, the ordered file, and then used as the reference for the other
    // four.
    QString attesa;
    for (const bool tenuto : {false, true}) {
        for (const Caso& caso : casi) {
            SCOPED_TRACE(std::string(caso.nome) + (tenuto ? ", titolo tenuto" : ""));
            // Empties the tables so that the counts and the absence of errors speak of this case
            // alone.
            esegui("DELETE FROM Uscite");
            esegui("DELETE FROM Prodotti");
            esegui("DELETE FROM Errori");
            if (tenuto) {
                // A title of this distributor kept by the deletion: another distributor's issue names it.
                esegui("INSERT INTO Prodotti (IDProd, Testata, CodiceTestata, IDDL, IDEditore) VALUES (800000, 'Tenuto', 'T00000000', 5010, 0)");
                esegui("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) VALUES (800000, 800000, 5011, 'ALTRO')");
            }
            const QString path = scrivi(caso.righe);
            if (caso.inverti) {
                // The inverted file has AP before FS with the same key, so it is expected to take
                // the ordered load where the same file uninverted goes through the work table.
                ASSERT_TRUE(InversioneCopia(path, qint32(caso.righe.size()), nullptr));
                ASSERT_TRUE(InversioneScrivi(path, nullptr));
            }
            CInfoRivInitialize c;
            ASSERT_TRUE(c.Initialize(path));
            EXPECT_EQ(caso.carica(c), 0);
            EXPECT_EQ(c.Percorsi(), caso.percorsi);
            EXPECT_TRUE(errori().isEmpty()) << errori().join(u'\n').toStdString();
            // The total is 3 in both rounds: three new titles, or two new ones beside the title
            // that was kept.
            EXPECT_EQ(conta("SELECT count(*) FROM Prodotti WHERE IDDL = 5010"), 3);
            EXPECT_EQ(conta("SELECT count(DISTINCT CodiceTestata) FROM Prodotti WHERE IDDL = 5010"), 3);
            EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010"), 6);
            EXPECT_EQ(conta("SELECT count(DISTINCT IDProdotto) FROM Uscite WHERE IDDL = 5010"), 6);
            EXPECT_EQ(conta("SELECT count(*) FROM Uscite u WHERE u.IDDL = 5010 AND NOT EXISTS "
                            "(SELECT 1 FROM Prodotti p WHERE p.IDProd = u.IDProd)"), 0);
            EXPECT_EQ(conta("SELECT count(*) FROM CaricamentiCatalogo"), 0);
            if (tenuto) {
                // The code T00000000 is on the first and third AP lines, so two issues must be
                // attached to the kept title, whose name stays as it was. The common comparison is
                // left out in this round because that name differs from the file's.
                EXPECT_EQ(conta("SELECT count(*) FROM Uscite WHERE IDDL = 5010 AND IDProd = 800000"), 2);
                EXPECT_EQ(testo("SELECT Testata FROM Prodotti WHERE IDProd = 800000"), "Tenuto");
            } else {
                // The issues as their AP records name them, the same whichever route stored them.
                const QString ora = testo(proiezione);
                if (attesa.isEmpty())
                    attesa = ora;
                EXPECT_EQ(ora, attesa);
                // Each of the six issues must carry the same publisher as its title.
                EXPECT_EQ(ora.count(QStringLiteral(":true")), 6) << ora.toStdString();
            }
        }
    }
    // Agreement between routes would not reveal a mistake they all share, so the reference itself
    // is compared with the product and title codes of the AP lines.
    for (const Riga& r : apfs) {
        if (r.tipo == u"AP") {
            EXPECT_TRUE(attesa.contains(rtrim(atteso(r, "IDProdotto").toString()) + QLatin1Char(':') + atteso(r, "CodiceTestata").toString()))
                << attesa.toStdString();
        }
    }
}

// The collection code is text and must be stored as such: 02 keeps its leading zero, and two
// spaces become an empty text, not a null.
TEST_F(CaricamentoTest, IlCodiceCollezioneRestaComeLetto)
{
    QList<Riga> righe = InfoRivGen::Catalogo(parametri(2, 1), Ordine::APFS, true, true);
    InfoRivGen::Imposta(righe[3], QStringLiteral("CodiceCollezione"), 211, QStringLiteral("02"));
    InfoRivGen::Imposta(righe[7], QStringLiteral("CodiceCollezione"), 211, QStringLiteral("  "));
    CInfoRivInitialize c;
    ASSERT_TRUE(c.Initialize(scrivi(righe)));
    EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
    // A null would be printed as the word NULL, so the expected text ending in a comma proves that
    // the second code is empty but present.
    EXPECT_EQ(testo("SELECT string_agg(coalesce(CodiceCollezione, 'NULL'), ',' ORDER BY CodiceTestata) FROM Prodotti WHERE IDDL = 5010"),
              QStringLiteral("02,"));
    // Reads the title back through its own class as well, where a conversion to a number would
    // turn 02 into 2.
    CTitolo t;
    t.IDProd = valore("SELECT IDProd FROM Prodotti WHERE IDDL = 5010 AND CodiceTestata = 'T00000000'").toInt();
    ASSERT_TRUE(t.TitoloLoad());
    EXPECT_EQ(t.CodiceCollezione, QStringLiteral("02"));
}

// Covers the cases of a segment's description: a new key is inserted, a blank description is
// filled, an existing one is kept and a null one stays null. Key 11 occurs twice in the file, and
// its first description wins over the second.
TEST_F(CaricamentoTest, ISegmentiDiMercatoSonoTenutiComeLiTieneLaLoroRegola)
{
    esegui("INSERT INTO SegmentiMercato (IDSegmentoMercato, Descrizione) VALUES (12, '  '), (13, 'Tenuta'), (14, NULL)");
    QList<Riga> righe = InfoRivGen::Catalogo(parametri(5, 1), Ordine::APFS, true, true);
    const int chiavi[] = {11, 12, 13, 14, 11};
    const char* descrizioni[] = {"Nuova", "Riempita", "Altra", "Altra", "Seconda"};
    for (int i = 0; i < 5; ++i) {
        // The key is written with three digits, so 11 becomes 011, and the description is padded
        // to 30 characters, which keeps the record's length and the other fields in place.
        InfoRivGen::Imposta(righe[i * 4 + 3], QStringLiteral("IDSegmentoMercato"), 225, QStringLiteral("%1").arg(chiavi[i], 3, 10, QLatin1Char('0')));
        InfoRivGen::Imposta(righe[i * 4 + 3], QStringLiteral("DescrizioneSegmentoMercato"), 151,
                            QString::fromLatin1(descrizioni[i]).leftJustified(30, QLatin1Char(' ')));
    }
    CInfoRivInitialize c;
    ASSERT_TRUE(c.Initialize(scrivi(righe)));
    EXPECT_EQ(c.RouteFunctionsInitialize(), 0);
    EXPECT_TRUE(errori().isEmpty()) << errori().join(u'\n').toStdString();
    EXPECT_EQ(testo("SELECT string_agg(IDSegmentoMercato || ':' || coalesce(rtrim(Descrizione), '<null>'), ',' ORDER BY IDSegmentoMercato) "
                    "FROM SegmentiMercato WHERE IDSegmentoMercato BETWEEN 11 AND 14"),
              "11:Nuova,12:Riempita,13:Tenuta,14:<null>");
}
