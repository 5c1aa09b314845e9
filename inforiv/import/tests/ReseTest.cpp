// The returns records applied through the import run: the lines of a returns call-up with
// their declared-return rows, the acknowledged-return headers and their lines.
#include <gtest/gtest.h>

#include "LoadersProva.h"
#include "RigheProva.h"
#include "core/CUser.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "tests/support/TestServer.h"

using namespace LoadersProva;
using InfoRivGen::Bolla;
using RigheProva::RigaReso;
using RigheProva::Riscontro;

namespace {

// The issue date of the three catalogue issues, the same day that BollaDel puts on the notes.
const QDate kGiorno(2024, 3, 5);

Bolla bolla(qint64 numero)
{
    return RigheProva::BollaDel(numero);
}

// Builds one return line on a note. The development is fixed at 12500000 millionths, which the
// tests read back as a SviluppoNetto of 12.5, and the reason code defaults to 1. Flags keep the
// RigaReso defaults, so a test that needs a deposit line sets them afterwards.
RigaReso reso(const Bolla& b, int riga, const QString& prodotto, qint64 copie, int causale = 1)
{
    RigaReso r;
    r.bolla = b;
    r.numeroRiga = riga;
    r.idProdotto = prodotto;
    r.copie = copie;
    r.causale = causale;
    r.sviluppo = 12500000;
    return r;
}

// Every test starts from one distributor and three issues, imports a file and then reads the
// tables through a separate admin connection. The starting stocks are 3, 7 and 0, and the stock
// checks below are read against them.
class ReseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        Soggetto(*admin, kDL, "DL", "Distribuzione Nord", "123", kEdicola);
        Catalogo(*admin, {101, 1, "Corriere del Mattino", "P000100001", "12", kGiorno, 3, 10});
        // The title is sixty characters long so that a row description has to be cut, and 48 below
        // has no cover number, which leaves the description ending in a blank.
        Catalogo(*admin, {102, 2, QString(60, QLatin1Char('X')), "P000100002", "3501", kGiorno, 7, 10});
        Catalogo(*admin, {103, 3, "Quattroruote", "P000100003", "", kGiorno, 0, 10});
        // The import writes the current user into its documents and rows; the IDOperatore of 1
        // expected below is the user set up here.
        gApp->User = std::make_shared<CUser>();
        ASSERT_TRUE(gApp->User->Initialize(1));
    }

    // The counter gives each file of a test a name of its own (resa1.txt, resa2.txt), so a second
    // import does not overwrite the first file.
    QString percorso(const QList<QByteArray>& righe) { return File(folder(), QStringLiteral("resa%1.txt").arg(++file), righe); }
    qint32 importa(const QString& path)
    {
        Copione copione;
        return Importa(path, copione.domande_());
    }

    // A text snapshot of the documents, their rows and the stock figures, compared before and
    // after an import that must change nothing. Each query is sorted by its first column, so equal
    // contents give equal text whatever order the database would return them in.
    QString impronta()
    {
        QStringList parti;
        for (const char* sql : {"SELECT * FROM Documenti ORDER BY 1", "SELECT * FROM DocumentiRighe ORDER BY 1",
                                "SELECT IDUscita, Giacenza, CopieFornite, CopieRese FROM Uscite ORDER BY 1"})
            parti += Righe(*admin, QString::fromLatin1(sql));
        return parti.join(QLatin1Char(' '));
    }

    std::unique_ptr<Connection> admin;
    int file = 0;
};

// One BC header opens two documents, the call-up and the declared return, and each RR line adds a
// row to both. The test follows four lines through: a plain one, a deposit one, one without a
// cover number and one whose product is not in the catalogue.
TEST_F(ReseTest, ACallUpGivesItsRowsAndTheDeclaredReturnRowsInCounterOrder)
{
    const Bolla b = bolla(4000000001LL);
    // The deposit line differs from the others in its outcome: with flag S its SviluppoNetto is
    // stored as 0, although the line itself carries 12.5.
    RigaReso deposito = reso(b, 2, "P000100002", 5);
    deposito.flagCDep = "S";
    deposito.flagBuono = "B";
    const QString path = percorso({InfoRivGen::RigaBC(b), RigheProva::Reso("RR", reso(b, 1, "P000100001", 3)),
                                   RigheProva::Reso("RR", deposito), RigheProva::Reso("RR", reso(b, 3, "P000100003", 2)),
                                   RigheProva::Reso("RR", reso(b, 4, "P000999999", 2))});
    // A product that is not in the catalogue does not fail the run: the result is still 0 and the
    // line leaves only a log entry.
    ASSERT_EQ(importa(path), 0) << ErrorLogLines().join('\n').toStdString();
    // The description column holds fifty characters here: the sixty X are cut and the cover number
    // 3501 falls off the end.
    const QString titolo60 = QString(50, QLatin1Char('X'));
    // Rows come in pairs. The call-up row (RR) has the requested copies in Qta and 0 in QtaRec;
    // the declared-return row (RI) has -1 in Qta and the requested copies in QtaRec. The first
    // line thus gives 3 and 0, then -1 and 3. Reason code 1 of the line becomes movement key 9 in
    // both. The fourth line, with the unknown product, has no pair.
    EXPECT_EQ(Righe(*admin, "SELECT d.Descrizione, r.IDUscita, r.NumeroRiga, r.IDCausaleMovimento, r.Descrizione, r.Qta::text, "
                            "r.QtaRec::text, r.SviluppoNetto::text, r.ContoDepositoNonFatturato, r.Buono, r.TipoRecord, r.IDOperatore, "
                            "r.IVA::text, r.Spunta FROM DocumentiRighe r JOIN Documenti d USING (IDDocumento) ORDER BY r.IDDocumentoRiga"),
              (QStringList{"Richiesta di Reso|101|1|9|Corriere del Mattino 12|3|0|12.5|N| |RR|1|0|false",
                           "Bolla di Reso|101|1|9|Corriere del Mattino 12|-1|3|12.5|N| |RI|1|0|false",
                           "Richiesta di Reso|102|2|9|" + titolo60 + "|5|0|0|S|B|RR|1|0|false",
                           "Bolla di Reso|102|2|9|" + titolo60 + "|-1|5|0|S|B|RI|1|0|false",
                           "Richiesta di Reso|103|3|9|Quattroruote |2|0|12.5|N| |RR|1|0|false",
                           "Bolla di Reso|103|3|9|Quattroruote |-1|2|12.5|N| |RI|1|0|false"}));
    // Consecutive keys, call-up row then declared-return row; no stock moves.
    EXPECT_EQ(Valore(*admin, "SELECT max(IDDocumentoRiga) - min(IDDocumentoRiga) FROM DocumentiRighe"), "5");
    // The stocks are still those of SetUp: a call-up asks for copies back but moves none.
    EXPECT_EQ(Righe(*admin, "SELECT Giacenza::text FROM Uscite ORDER BY IDUscita"), (QStringList{"3", "7", "0"}));
    EXPECT_TRUE(Contiene(ErrorLogLines(), "Uscita non presente P000999999")) << ErrorLogLines().join('\n').toStdString();

    // The same file again: its header is refused as held, and nothing is added.
    const QString prima = impronta();
    EXPECT_EQ(importa(path), 0);
    EXPECT_EQ(impronta(), prima);
}

// A TD header creates the acknowledged-return document and the RD lines fill it. The two lines
// differ in their reason code, and only the refused one may change the stock.
TEST_F(ReseTest, AnAcknowledgedReturnGivesItsHeaderAndARefusedReturnGoesBackIntoStock)
{
    const Bolla b = bolla(4000000002LL);
    Riscontro t;
    t.bolla = b;
    // The amounts are in units of their last decimal: -1234567 cents must be stored as -12345.67
    // and 1999 as 19.99, while the copies stay the whole number -125.
    t.copie = -125;
    t.totale = -1234567;
    t.fuoriResa = 1999;
    // Reason code 4 becomes movement key 10 and leaves the stock alone. Unlike a deposit line of a
    // call-up, this one keeps its development of 12.5.
    RigaReso deposito = reso(b, 2, "P000100002", 4, 4);
    deposito.flagCDep = "S";
    // Reason code 5 of the returns is the refused return, key 11.
    const QString path = percorso({RigheProva::TD(t), RigheProva::Reso("RD", reso(b, 1, "P000100001", 6, 5)),
                                   RigheProva::Reso("RD", deposito)});
    ASSERT_EQ(importa(path), 0) << ErrorLogLines().join('\n').toStdString();
    EXPECT_EQ(Righe(*admin, "SELECT d.Numero, d.Data::date, d.Descrizione, t.GruppoInforiv, d.IDFornitore, d.IDOperatore, "
                            "d.TotaleCopie::text, d.TotaleBolla::text, d.ValoreBolla::text, d.TipoRecord FROM Documenti d "
                            "JOIN TipiDocumento t USING (IDTipoDocumento)"),
              QStringList{"4000000002|2024-03-05|Resa settimanale|RD|10|1|-125|-12345.67|19.99|NN"});
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita, IDCausaleMovimento, Qta::text, QtaRec::text, SviluppoNetto::text, TipoRecord "
                            "FROM DocumentiRighe ORDER BY IDDocumentoRiga"),
              (QStringList{"101|11|6|0|12.5|RD", "102|10|4|0|12.5|RD"}));
    // The six refused copies of issue 101 are added to its 3, giving 9. Issue 102 stays at 7
    // although four copies were returned.
    EXPECT_EQ(Righe(*admin, "SELECT Giacenza::text FROM Uscite ORDER BY IDUscita"), (QStringList{"9", "7", "0"}));

    const QString prima = impronta();
    EXPECT_EQ(importa(path), 0);
    EXPECT_EQ(impronta(), prima);
}

// These faults are not passed over like an unknown product: the run returns 2 and the tables stay
// as they were, including what earlier good lines of the same file had brought.
TEST_F(ReseTest, ReturnLinesThatCannotBeAppliedFailTheWholeFile)
{
    const Bolla b = bolla(4000000003LL);
    // The declared return of the call-up is missing.
    ASSERT_EQ(importa(percorso({InfoRivGen::RigaBC(b)})), 0);
    // The header import created both documents of the note; deleting the declared return leaves a
    // call-up whose RR lines have no second document to go to.
    ExecOrThrow(*admin, "DELETE FROM Documenti WHERE Descrizione = 'Bolla di Reso'");
    const Bolla altra = bolla(4000000004LL);
    Bolla nuovoTipo = bolla(4000000005LL);  // a note type no header of the distributor ever brought
    nuovoTipo.tipoBolla = "B7";
    // Each case pairs the lines of a file with the log message it must leave. The first begins
    // with a valid header and a valid line, so an unchanged snapshot shows that these were undone
    // together with the failing line.
    const struct {
        QList<QByteArray> righe;
        const char* errore;
    } casi[] = {
        {{InfoRivGen::RigaBC(altra), RigheProva::Reso("RR", reso(altra, 1, "P000100001", 1)), RigheProva::Reso("RR", reso(b, 1, "P000100001", 1))},
         "Bolla Reso non presente 0"},
        {{InfoRivGen::RigaBC(altra), RigheProva::Reso("RR", reso(altra, 1, "P000100001", 1, 77))}, "Causale non presente 77"},
        {{RigheProva::Reso("RD", reso(nuovoTipo, 1, "P000100001", 1))}, "Tipo Documento non presente B7"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.errore);
        // Taken afresh for each case, since the cases share one database.
        const QString prima = impronta();
        EXPECT_EQ(importa(percorso(c.righe)), 2);
        EXPECT_EQ(impronta(), prima);
        // The log gathers the lines of the earlier cases too; the three messages differ, so a
        // match belongs to the case at hand.
        EXPECT_TRUE(Contiene(ErrorLogLines(), c.errore)) << ErrorLogLines().join('\n').toStdString();
    }
}

// A missing note is treated more mildly than a missing declared return: the two RD lines of the
// absent note give no rows, the run returns 0 and the line after them is still applied.
TEST_F(ReseTest, LinesOfANoteNeverReceivedAreSetAsideAndTheRunGoesOn)
{
    const Bolla b = bolla(4000000006LL);
    Riscontro t;
    t.bolla = b;
    const Bolla assente = bolla(4000000007LL);
    ASSERT_EQ(importa(percorso({RigheProva::TD(t), RigheProva::Reso("RD", reso(assente, 1, "P000100001", 2)),
                                RigheProva::Reso("RD", reso(assente, 2, "P000100002", 2)),
                                RigheProva::Reso("RD", reso(b, 1, "P000100003", 2))})),
              0)
        << ErrorLogLines().join('\n').toStdString();
    EXPECT_EQ(Righe(*admin, "SELECT IDUscita FROM DocumentiRighe"), QStringList{"103"});
    const QStringList voci = Righe(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'");
    // The lines set aside count as imported, hence 3 of 3 with a single row written.
    EXPECT_TRUE(voci.contains("Records RD importati 3 di 3")) << voci.join("; ").toStdString();
    EXPECT_TRUE(voci.contains("Records TD importati 1 di 1")) << voci.join("; ").toStdString();
}

TEST_F(ReseTest, AnAcknowledgedReturnWithADamagedDateImportsAndSaysSo)
{
    Riscontro t;
    t.bolla = bolla(4000000009LL);
    QByteArray riga = RigheProva::TD(t);
    // Offset 9 counted from 0 is position 10 of the layout, where the eight digits of DataBolla
    // begin. 31 February has the right shape but is no date, so the header is stored with
    // 1900-01-01 instead.
    riga.replace(9, 8, "31022025");
    const QString path = percorso({riga});
    ASSERT_EQ(importa(path), 0);
    EXPECT_EQ(Righe(*admin, "SELECT Numero, Data::date FROM Documenti"), QStringList{"4000000009|1900-01-01"});
    const QStringList errori = Righe(*admin, "SELECT o.Messaggio, e.TipoRecordErrato FROM Errori e JOIN OperazioniLog o "
                                             "ON o.IDOperazioneLog = e.IDOperazioneLog ORDER BY e.IDErrore");
    // Exactly one error is recorded, and its message names both the field and the file, so the
    // damaged line can be traced.
    ASSERT_EQ(errori.size(), 1);
    EXPECT_TRUE(errori[0].contains("DataBolla") && errori[0].contains(path) && errori[0].endsWith("|TD")) << errori[0].toStdString();
}

TEST_F(ReseTest, AFileWithARecordOfEveryLoadedTypeAppliesEachOnceOnly)
{
    const Bolla b = bolla(4000000008LL);
    RigheProva::Titolo t;
    t.idProdotto = "P000200001";
    t.codiceTestata = "000077777";
    t.titolo = "Nuovo settimanale";
    RigheProva::TitoloEsteso e;
    // The extended title line carries no product code; sharing the title code is what ties it to
    // the AP line.
    e.codiceTestata = t.codiceTestata;
    InfoRivGen::RigaFornito fo;
    fo.bolla = b;
    fo.idProdotto = t.idProdotto;
    fo.fornito = 8;
    RigheProva::Movimento m;
    m.bolla = b;
    m.idProdotto = t.idProdotto;
    m.tipo = 1;
    m.copie = 2;
    Riscontro td;
    td.bolla = b;
    // The fixture's titles and issues took keys of their own: new ones come after them.
    ASSERT_TRUE(ContatoreSet(*admin, "IDProd", 1000));
    ASSERT_TRUE(ContatoreSet(*admin, "IDUscita", 1000));
    // The title and the note stand ahead of the lines that refer to them. The guide code G1 is
    // read back below with twelve blanks after it, filling the fourteen characters of its field.
    const QString path = percorso({RigheProva::AP(t), RigheProva::APEsteso(e), InfoRivGen::RigaBC(b), InfoRivGen::RigaFO(fo),
                                   RigheProva::FOEsteso(t.idProdotto, "S", "8000000000017"), RigheProva::FB(m),
                                   RigheProva::FU(b, t.idProdotto, "G1", 2, 50), RigheProva::Reso("RR", reso(b, 1, t.idProdotto, 3)),
                                   RigheProva::TD(td), RigheProva::Reso("RD", reso(b, 1, t.idProdotto, 3, 5))});
    ASSERT_EQ(importa(path), 0) << ErrorLogLines().join('\n').toStdString();
    // Each line adds one row, except RR, which adds two. The supplies and the guide line share the
    // BC document, while call-up, declared return and acknowledged return each have their own.
    EXPECT_EQ(Righe(*admin, "SELECT t.GruppoInforiv, r.TipoRecord, r.IDCausaleMovimento, r.Qta::text FROM DocumentiRighe r "
                            "JOIN Documenti d USING (IDDocumento) JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento "
                            "ORDER BY r.IDDocumentoRiga"),
              (QStringList{"BC|FO|66|8", "BC|FB|1|2", "BC|FU|55|0", "RR|RR|9|3", "RI|RI|9|-1", "RD|RD|11|3"}));
    // Supplied 8 and 2 more, 3 refused copies back.
    EXPECT_EQ(Righe(*admin, "SELECT u.CopieFornite::text, u.Giacenza::text, u.BarcodeAddon, u.FascicoloGuidaPaccotti, p.IDEditore > 0 "
                            "FROM Uscite u JOIN Prodotti p USING (IDProd) WHERE u.IDProdotto = 'P000200001'"),
              QStringList{"10|13|8000000000017|G1            |true"});

    // A second import of the whole file must neither supply the copies twice nor return the
    // refused ones twice.
    const QString prima = impronta();
    EXPECT_EQ(importa(path), 0);
    EXPECT_EQ(impronta(), prima);
}

}  // namespace
