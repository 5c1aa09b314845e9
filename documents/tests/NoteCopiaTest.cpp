/*
 * Checks two windows that add rows to a document: one writes free text notes, the other copies
 * rows from another document. The tests open a window by setting its properties and showing it,
 * drive it with clicks and keys, then read the rows, stock, totals and operations log from the
 * database. The property "ret" tells the caller whether something was changed. The fixed clock and
 * the key counter set in the fixture make times and new keys predictable, and the refused cases
 * compare full snapshots to show that nothing was written.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "documents/DocumentiTotali.h"
#include "documents/DocumentsWindows.h"
#include "documents/FrmDocumentoNote.h"
#include "documents/frmDocumentoCopiaRighe.h"
#include "documents/tests/DocumentiProva.h"
#include "platform/MsgBox.h"
#include "tests/support/ErrorLog.h"

using namespace DatiProva;

namespace {

// The time has seconds other than zero, so a saved time cut to the minute would be noticed.
const QDateTime kAdesso(QDate(2024, 6, 12), QTime(11, 20, 5));

// Documents of the tests:
//  1 customer delivery note (type 9) N.5 of 10/06/2024: a note row (1) and an article row (3)
//  2 quote (type 500, the source type of type 9) N.7 of 01/06/2024: two rows to copy, one taken over
//  3 customer delivery note N.4 of 20/05/2024: one row
//  4 quote N.6 of 05/06/2024 whose only row has been taken over
//  5 supplier's order (type 107) N.1 of 11/06/2024: one row
//  6 customer delivery note, closed, without rows
//  7 supplier's order without rows
class NoteCopiaTest : public DocumentiProvaTest {
protected:
    // The clock is set before the base class runs, so whatever that prepares already sees the
    // fixed time. The windows are fetched last, once the data is in place.
    void SetUp() override
    {
        adesso = kAdesso;
        DocumentiProvaTest::SetUp();
        Titolo(*admin, 200, "Penne", 8);
        Uscita(*admin, 2000, 200, "1");
        Uscita(*admin, 2001, 200, "2");
        // Every issue starts with a stock of 10, and the expected stocks in the tests are that
        // figure less the quantities copied.
        ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 10");
        ExecOrThrow(*admin, "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino) "
                            "VALUES (500, 'Preventivo', 'CL', '')");
        // Makes the quote the source type of the customer delivery note. This is what lets
        // document 1 take over rows from document 2 and not just copy from its own type.
        ExecOrThrow(*admin, "UPDATE TipiDocumento SET IDTipoDocSorgente = 500 WHERE IDTipoDocumento = 9");
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, FlagRegistrata) VALUES "
                            "(1, 9, 5, '2024-06-10', 30, false), (2, 500, 7, '2024-06-01', 30, false), (3, 9, 4, '2024-05-20', 30, false), "
                            "(4, 500, 6, '2024-06-05', 30, false), (5, 107, 1, '2024-06-11', 0, false), (6, 9, 6, '2024-06-09', 30, true), "
                            "(7, 107, 2, '2024-06-12', 0, false)");
        // A row counts as taken over when IDDocRif and IDDocRigaRif are not 0, as in rows 203 and
        // 401, which refer to a document 99 that is not among those created here. Row 202 has
        // neither description nor unit, to see how NULL is shown and copied. Row 301 has the unit
        // "CF" where the others have "NR", so a copied unit can be told from a default one.
        ExecOrThrow(*admin,
                    "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, UM, Qta, QtaRec, PrezzoNetto, "
                    "PrezzoCopertina, IVA, IDCausaleMovimento, IDDocRif, IDDocRigaRif) VALUES "
                    "(101, 1, 1, 0, 'Consegna al mattino', 'NR', 0, 0, 0, 0, 0, 0, 0, 0), "
                    "(103, 1, 3, 2001, 'Penne N.2', 'NR', 1, 1, 5, 6.1, 22, 21, 0, 0), "
                    "(201, 2, 1, 2000, 'Penne N.1', 'NR', 3, 3, 10, 12.2, 22, 0, 0, 0), "
                    "(202, 2, 2, 0, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0), "
                    "(203, 2, 3, 2001, 'Penne N.2', 'NR', 4, 4, 5, 6.1, 22, 0, 99, 999), "
                    "(301, 3, 1, 2001, 'Penne N.2', 'CF', 2, 2, 5, 6.1, 22, 21, 0, 0), "
                    "(401, 4, 1, 2001, 'Penne N.2', 'NR', 1, 1, 5, 6.1, 22, 0, 99, 998), "
                    "(501, 5, 1, 2000, 'Penne N.1', 'NR', 1, 1, 8, 9.76, 22, 0, 0, 0)");
        // The next row key handed out is 1001, well above the keys written by hand, and the tests
        // rely on that number.
        ExecOrThrow(*admin, "SELECT contatore_imposta('IDDocumentoRiga', 1000)");
        DocumentsWindowsRegister();
        nota = WindowRegistry::get<FrmDocumentoNote>("FrmDocumentoNote");
        copia = WindowRegistry::get<frmDocumentoCopiaRighe>("frmDocumentoCopiaRighe");
        ASSERT_NE(nota, nullptr);
        ASSERT_NE(copia, nullptr);
    }
    // The properties are set before show() because the window reads its row when it opens. A riga
    // of 0 asks for a new note.
    void apriNota(int documento, int riga)
    {
        nota->setProperty("IDDocumento", documento);
        nota->setProperty("IDDocumentoRiga", riga);
        nota->show();
    }
    // The destination has to be set before show(), which fills the list of source documents for
    // it.
    void apriCopia(int destinazione)
    {
        copia->setProperty("IDDocumentoDest", destinazione);
        copia->show();
    }
    // Every row of a document as its number and key, in row order.
    QStringList righe(int documento)
    {
        QStringList r;
        Query q(*admin, "SELECT NumeroRiga, IDDocumentoRiga FROM DocumentiRighe WHERE IDDocumento = ? ORDER BY NumeroRiga, IDDocumentoRiga",
                {documento});
        q.execOrThrow();
        while (q.next())
            r << q.value(0).toString() + ":" + q.value(1).toString();
        return r;
    }
    // Everything stored about a document, header and rows, but the given row columns.
    QString istantanea(int documento, const QString& senza = "''")
    {
        // Header and rows are turned into JSON text, so a change in any column makes the snapshots
        // differ. The names in senza are removed from the rows but not from the header; they are
        // put straight into the SQL, so they must be quoted and lower case, like 'iddocrif'.
        // COALESCE is needed for a document without rows: string_agg then yields NULL, which would
        // turn the whole text into NULL.
        return ScalarOrThrow(*admin,
                             "SELECT (SELECT to_jsonb(d)::text FROM Documenti d WHERE IDDocumento = ?) || "
                             "COALESCE((SELECT string_agg((to_jsonb(r) - ARRAY[" + senza + "])::text, '|' ORDER BY IDDocumentoRiga) "
                             "FROM DocumentiRighe r WHERE IDDocumento = ?), '')",
                             {documento, documento})
            .toString();
    }
    QString tutteLeRighe()
    {
        // Covers the rows of all documents, so a write that landed on the wrong document is seen
        // as well.
        return ScalarOrThrow(*admin, "SELECT string_agg(to_jsonb(r)::text, '|' ORDER BY IDDocumentoRiga) FROM DocumentiRighe r").toString();
    }
    QStringList voci() const
    {
        QStringList v;
        for (int i = 0; i < copia->cboDocumento->count(); ++i)
            v << copia->cboDocumento->itemText(i);
        return v;
    }
    // Reads hidden columns too, which is why the expected lists have twelve entries.
    QStringList testiRiga(int indice) const
    {
        QStringList t;
        const QTreeWidgetItem* item = copia->lvwRighe->topLevelItem(indice);
        for (int i = 0; i < copia->lvwRighe->columnCount(); ++i)
            t << item->text(i);
        return t;
    }
    QStringList intestazioni() const
    {
        QStringList t;
        for (int i = 0; i < copia->lvwRighe->columnCount(); ++i)
            t << copia->lvwRighe->headerItem()->text(i);
        return t;
    }
    // Changing the check state in column 0 is the same event as a tick by the user, and the window
    // updates its copy button from it.
    void spunta(int indice, bool si)
    {
        copia->lvwRighe->topLevelItem(indice)->setCheckState(0, si ? Qt::Checked : Qt::Unchecked);
    }
    void sceltaSorgente(const QString& voce)
    {
        const int i = copia->cboDocumento->findText(voce);
        // A failed ASSERT in a helper leaves the helper and not the test, so a missing entry is
        // reported here and the test goes on with the earlier source still selected.
        ASSERT_GE(i, 0) << voce.toStdString();
        copia->cboDocumento->setCurrentIndex(i);
    }

    // Both pointers come from the window registry, and the fixture does not delete them.
    FrmDocumentoNote* nota = nullptr;
    frmDocumentoCopiaRighe* copia = nullptr;
};

// ---- Note rows ----

TEST_F(NoteCopiaTest, ANewNoteTakesTheNextNumberHasNoIssueNorReasonAndIsChangedInPlace)
{
    // Row 101 is a note and counts nothing, so the totals come from row 103: 1 x 5 taxable, 1.10
    // VAT at 22%, 6.10 in all.
    ASSERT_TRUE(DocumentiTotaliCalcolati(1));
    const QStringList totali = totaliSalvati(1);
    EXPECT_EQ(totali, QStringList({"5", "1.1", "6.1"}));

    apriNota(1, 0);
    EXPECT_EQ(nota->windowTitle(), "Nota");
    EXPECT_EQ(nota->LabelNota->text(), "Nota");
    EXPECT_EQ(nota->CmdConfirm->text(), "&Salva");
    EXPECT_EQ(nota->CmdClose->text(), "Chiudi");
    EXPECT_FALSE(nota->property("ret").toBool());
    EXPECT_EQ(nota->TxtNota->text(), "");
    // More than 50 characters cannot be typed.
    QTest::keyClicks(nota->TxtNota, QString(60, QLatin1Char('x')));
    // keyClicks goes through the field's own length limit, so 60 typed characters leave 50.
    EXPECT_EQ(nota->TxtNota->text().size(), 50);
    nota->TxtNota->setText("Consegnare entro venerdì");
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);

    EXPECT_TRUE(nota->property("ret").toBool());
    EXPECT_FALSE(nota->isVisible());
    // After saving, the window holds the key of the new row, the first after the counter's 1000.
    const int chiave = nota->property("IDDocumentoRiga").toInt();
    EXPECT_EQ(chiave, 1001);
    QVariantMap r = rigaSalvata(chiave);
    EXPECT_EQ(r["iddocumento"].toInt(), 1);
    // The free number 2 is not reused: the new number is the highest plus one and not the count of
    // rows plus one, which would be 3 and collide.
    EXPECT_EQ(r["numeroriga"].toInt(), 4);  // after the highest, 3
    EXPECT_EQ(r["iduscita"].toInt(), 0);
    EXPECT_EQ(r["idcausalemovimento"].toInt(), 0);
    EXPECT_EQ(r["descrizione"].toString(), "Consegnare entro venerdì");
    // Quantities and prices are 0, so the note can add nothing to a total.
    for (const char* zero : {"qta", "qtarec", "iva", "prezzonetto", "prezzocopertina", "idoperatore"})
        EXPECT_EQ(r[zero].toDouble(), 0) << zero;
    EXPECT_EQ(r["um"].toString(), "NR");
    EXPECT_FALSE(r["spunta"].toBool());
    EXPECT_EQ(r["dataoravendita"].toDateTime(), kAdesso);
    EXPECT_EQ(operazioniEMessaggi(), QStringList({"DOCROW_INS Creazione Nota Documento"}));
    // The note counts nothing: the recomputed totals are those of before, and no stock moved.
    ASSERT_TRUE(DocumentiTotaliCalcolati(1));
    EXPECT_EQ(totaliSalvati(1), totali);
    EXPECT_EQ(giacenza(2000), "10");
    EXPECT_EQ(giacenza(2001), "10");

    // Changed: same key, number and issue, new text and time.
    adesso = kAdesso.addSecs(3600);
    apriNota(1, chiave);
    EXPECT_EQ(nota->TxtNota->text(), "Consegnare entro venerdì");
    // Holds the text as it was when the window opened, so the caller can compare it with the new
    // one. It still has the old text after saving, as checked further down.
    EXPECT_EQ(nota->property("NotaRigaPrecedente").toString(), "Consegnare entro venerdì");
    nota->TxtNota->setText("Consegnare lunedì");
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);
    EXPECT_TRUE(nota->property("ret").toBool());
    // An update keeps the key; a new one here would mean that the note had been stored a second
    // time.
    EXPECT_EQ(nota->property("IDDocumentoRiga").toInt(), chiave);
    EXPECT_EQ(nota->property("NotaRigaPrecedente").toString(), "Consegnare entro venerdì");
    r = rigaSalvata(chiave);
    EXPECT_EQ(r["numeroriga"].toInt(), 4);
    EXPECT_EQ(r["iduscita"].toInt(), 0);
    EXPECT_EQ(r["descrizione"].toString(), "Consegnare lunedì");
    EXPECT_EQ(r["dataoravendita"].toDateTime(), kAdesso.addSecs(3600));
    EXPECT_EQ(righe(1), QStringList({"1:101", "3:103", "4:1001"}));
    EXPECT_EQ(operazioniEMessaggi(), QStringList({"DOCROW_INS Creazione Nota Documento", "DOCROW_UPD Update Nota Documento"}));

    // Removed by someone else while it is open: stored again as a new row.
    apriNota(1, chiave);
    // The row disappears between opening and saving, as if another workstation had removed it. The
    // update then finds nothing to change.
    ExecOrThrow(*admin, "DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = ?", {chiave});
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);
    EXPECT_TRUE(nota->property("ret").toBool());
    const int nuova = nota->property("IDDocumentoRiga").toInt();
    EXPECT_NE(nuova, chiave);
    EXPECT_EQ(rigaSalvata(nuova)["descrizione"].toString(), "Consegnare lunedì");
    // With the old note gone the highest number is 3 again, so the new row takes number 4 under a
    // different key.
    EXPECT_EQ(righe(1), QStringList({"1:101", "3:103", QString("4:%1").arg(nuova)}));
    EXPECT_EQ(operazioniEMessaggi().last(), "DOCROW_INS Creazione Nota Documento");

    // The first row of a document without rows is row 1.
    apriNota(7, 0);
    // The window is reused between openings, so neither the text nor the earlier note may survive
    // from the previous document.
    EXPECT_EQ(nota->TxtNota->text(), "");
    EXPECT_EQ(nota->property("NotaRigaPrecedente").toString(), "");
    nota->TxtNota->setText("Ordine urgente");
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);
    EXPECT_EQ(righe(7), QStringList({QString("1:%1").arg(nota->property("IDDocumentoRiga").toInt())}));
}

// Three ways of leaving the window are compared. An empty text is refused with a message and the
// window stays open, closing by button or Escape stores nothing and leaves "ret" false, and a text
// of blanks is accepted as it is.
TEST_F(NoteCopiaTest, AnEmptyNoteIsRefusedBlanksAreANoteAndClosingStoresNothing)
{
    // Taken before the first attempt and compared after each one that must not write.
    const QString prima = tutteLeRighe();
    apriNota(1, 0);
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);
    EXPECT_TRUE(nota->isVisible());
    EXPECT_FALSE(nota->property("ret").toBool());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "E' necessario inserire una Descrizione");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Errore Inserimento");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    EXPECT_EQ(tutteLeRighe(), prima);

    nota->TxtNota->setText("da non salvare");
    QTest::mouseClick(nota->CmdClose, Qt::LeftButton);
    EXPECT_FALSE(nota->isVisible());
    EXPECT_FALSE(nota->property("ret").toBool());
    // Reopening shows an empty field, so the text dropped a moment ago is not offered again.
    apriNota(1, 0);
    EXPECT_EQ(nota->TxtNota->text(), "");
    nota->TxtNota->setText("neanche questa");
    QTest::keyClick(nota->TxtNota, Qt::Key_Escape);
    EXPECT_FALSE(nota->isVisible());
    EXPECT_FALSE(nota->property("ret").toBool());
    EXPECT_EQ(tutteLeRighe(), prima);
    EXPECT_TRUE(operazioniEMessaggi().isEmpty());

    apriNota(1, 0);
    nota->TxtNota->setText("   ");
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);
    EXPECT_TRUE(nota->property("ret").toBool());
    // The three blanks are stored untrimmed; emptiness is judged on the text as typed.
    EXPECT_EQ(rigaSalvata(nota->property("IDDocumentoRiga").toInt())["descrizione"].toString(), "   ");
    // Still the single message from the refusal at the start, so saving the blanks raised none.
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
}

// One way in which saving a note can be refused. The change in prima is made while the window is
// open, so the window's own view of the data is out of date when the user confirms.
struct NotaRifiutata {
    const char* nome;
    int riga;           // the row opened, 0 for a new note
    const char* prima;  // what changes while the window is open
    const char* testo;
};

// GoogleTest finds this function by its name and uses it to print the parameter, which would
// otherwise appear as raw bytes.
void PrintTo(const NotaRifiutata& c, std::ostream* os)
{
    *os << c.nome;
}

class NoteRifiutateTest : public NoteCopiaTest, public ::testing::WithParamInterface<NotaRifiutata> {};

// Whatever refuses the note, nothing stored changes, no key is used and the window stays open
// with the text as typed.
TEST_P(NoteRifiutateTest, NothingIsWrittenAndTheWindowSaysSo)
{
    const NotaRifiutata& c = GetParam();
    apriNota(1, c.riga);
    ExecOrThrow(*admin, c.prima);
    // Taken after the change made by the case, since that may itself remove rows. What is compared
    // is the effect of the save alone.
    const QString prima = tutteLeRighe();
    nota->TxtNota->setText(c.testo);
    QTest::mouseClick(nota->CmdConfirm, Qt::LeftButton);
    EXPECT_TRUE(nota->isVisible());
    EXPECT_FALSE(nota->property("ret").toBool());
    // The key property keeps the value it was opened with, 0 for a new note, so a second attempt
    // would still be treated as the same kind of save.
    EXPECT_EQ(nota->property("IDDocumentoRiga").toInt(), c.riga);
    EXPECT_EQ(nota->TxtNota->text(), c.testo);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Resa Extra Salva");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    EXPECT_EQ(tutteLeRighe(), prima);
    EXPECT_TRUE(operazioniEMessaggi().isEmpty());
    // The message is a general one, so the reason has to be in the error log, under SaveNote.
    EXPECT_FALSE(ErrorLogLines().filter("SaveNote").isEmpty());
    nota->reject();
}

// The first two cases close or delete the document under the open window. Row 103 is refused
// because it carries an article, row 202 because it belongs to document 2 while the window is open
// on document 1; "SELECT 1" changes nothing there, as the row itself is the reason. The last adds
// a constraint that the existing rows satisfy, so it is the insert of "rifiutata" that the
// database rejects. The field nome becomes part of the test name, so it may hold just letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Casi, NoteRifiutateTest,
    ::testing::Values(NotaRifiutata{"DocumentoChiuso", 0, "UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 1", "Nota"},
                      NotaRifiutata{"DocumentoEliminato", 0, "DELETE FROM Documenti WHERE IDDocumento = 1", "Nota"},
                      NotaRifiutata{"RigaArticolo", 103, "SELECT 1", "Nota sopra un articolo"},
                      NotaRifiutata{"NotaDiUnAltroDocumento", 202, "SELECT 1", "Nota di un altro documento"},
                      NotaRifiutata{"ScritturaFallita", 0,
                                    "ALTER TABLE DocumentiRighe ADD CONSTRAINT nota_rifiutata CHECK (Descrizione IS DISTINCT FROM 'rifiutata')",
                                    "rifiutata"}),
    [](const ::testing::TestParamInfo<NotaRifiutata>& info) { return std::string(info.param.nome); });

// ---- Copying rows ----

TEST_F(NoteCopiaTest, RowsCopiedFromTheSourceTypeAreTakenOverAndNotOfferedAgain)
{
    // The two reference columns are left out because taking a row over is meant to change them.
    const QString sorgentePrima = istantanea(2, "'iddocrif', 'iddocrigarif'");
    apriCopia(1);
    EXPECT_EQ(copia->windowTitle(), "Documento Copia Righe");
    EXPECT_FALSE(copia->property("ret").toBool());
    EXPECT_FALSE(copia->cmdCopy->isEnabled());
    EXPECT_EQ(intestazioni(), QStringList({"Mod.", "N°Riga", "Descrizione", "UM", "Qta", "Prz.Imp.Vnd", "", "Iva%", "Prz.Iv.Vnd", "", "Tot. riga",
                                           "IDUscita"}));
    // Columns 6 and 9 have no heading, and column 11 carries the issue's key, so none of the three
    // is shown to the user. They still hold a place, which fixes the column numbers used here.
    for (int nascosta : {6, 9, 11})
        EXPECT_TRUE(copia->lvwRighe->isColumnHidden(nascosta)) << nascosta;
    EXPECT_FALSE(copia->lvwRighe->isColumnHidden(5));
    // The documents of the own type and of the source type that have rows to take over, newest
    // first; the destination itself among them.
    EXPECT_EQ(voci(), QStringList({"Documento di trasporto N.5 10/06/2024", "Preventivo N.7 01/06/2024", "Documento di trasporto N.4 20/05/2024"}));
    EXPECT_EQ(copia->cboDocumento->currentIndex(), 0);
    // The first entry is the destination itself, so the list opens with its rows 101 and 103.
    EXPECT_EQ(copia->lvwRighe->topLevelItemCount(), 2);
    EXPECT_EQ(copia->lblTotRighe->text(), "Totale Righe : 2");

    sceltaSorgente("Preventivo N.7 01/06/2024");
    ASSERT_EQ(copia->lvwRighe->topLevelItemCount(), 2);  // the row taken over is not offered
    // The net price has six decimals, the price with VAT two and the row total three: 3 x 12.20 =
    // 36,600.
    EXPECT_EQ(testiRiga(0), QStringList({"", "1", "Penne N.1", "NR", "3", "10,000000", "", "22", "12,20", "", "36,600", "2000"}));
    // The NULL description and unit of row 202 are shown as empty texts.
    EXPECT_EQ(testiRiga(1), QStringList({"", "2", "", "", "0", "0,000000", "", "0", "0,00", "", "0,000", "0"}));
    // The row's key is kept on the item with a "#" in front, under the user role of column 0, and
    // does not show in the list.
    EXPECT_EQ(copia->lvwRighe->topLevelItem(0)->data(0, Qt::UserRole).toString(), "#201");
    EXPECT_EQ(copia->lvwRighe->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(copia->lvwRighe->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(copia->lblTotRighe->text(), "Totale Righe : 2");

    spunta(0, true);
    // The copy button follows the ticks: one is enough to enable it, and removing the last
    // disables it again.
    EXPECT_TRUE(copia->cmdCopy->isEnabled());
    EXPECT_EQ(copia->DocumentiRigheTotalSelected(), 1);
    spunta(0, false);
    EXPECT_FALSE(copia->cmdCopy->isEnabled());
    QTest::mouseClick(copia->cmdSelectAll, Qt::LeftButton);
    EXPECT_EQ(copia->DocumentiRigheTotalSelected(), 2);
    EXPECT_TRUE(copia->cmdCopy->isEnabled());
    QTest::mouseClick(copia->cmdCopy, Qt::LeftButton);

    EXPECT_TRUE(copia->property("ret").toBool());
    // The window stays open after copying, so further rows can be taken from another source.
    EXPECT_TRUE(copia->isVisible());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    // Numbered after the destination's highest row, in the order of the list.
    EXPECT_EQ(righe(1), QStringList({"1:101", "3:103", "4:1001", "5:1002"}));
    // Copies carry the document and row they came from, here 2 and 201, and row 201 is later
    // checked to point back at 1001. The link has to hold in both directions, as it is what marks
    // a row as taken.
    QVariantMap r = rigaSalvata(1001);
    EXPECT_EQ(r["iddocrif"].toInt(), 2);
    EXPECT_EQ(r["iddocrigarif"].toInt(), 201);
    EXPECT_EQ(r["iduscita"].toInt(), 2000);
    EXPECT_EQ(r["qta"].toDouble(), 3);
    EXPECT_EQ(r["qtarec"].toDouble(), 3);
    EXPECT_EQ(r["iva"].toDouble(), 22);
    EXPECT_EQ(r["prezzonetto"].toDouble(), 10);
    EXPECT_EQ(r["prezzocopertina"].toDouble(), 12.2);
    EXPECT_EQ(r["descrizione"].toString(), "Penne N.1");
    EXPECT_EQ(r["um"].toString(), "NR");
    EXPECT_EQ(r["idcausalemovimento"].toInt(), 0);
    EXPECT_TRUE(r["idoperatore"].isNull());
    EXPECT_TRUE(r["dataoravendita"].isNull());
    r = rigaSalvata(1002);
    EXPECT_EQ(r["iddocrigarif"].toInt(), 202);
    EXPECT_EQ(r["iduscita"].toInt(), 0);
    // The source had NULL, the copy has an empty text: the difference is checked because
    // toString() alone gives the same for both.
    EXPECT_FALSE(r["descrizione"].isNull());
    EXPECT_EQ(r["descrizione"].toString(), "");
    EXPECT_EQ(r["um"].toString(), "");
    // The source rows point at their copies; nothing else of the source changed.
    EXPECT_EQ(rigaSalvata(201)["iddocrif"].toInt(), 1);
    EXPECT_EQ(rigaSalvata(201)["iddocrigarif"].toInt(), 1001);
    EXPECT_EQ(rigaSalvata(202)["iddocrigarif"].toInt(), 1002);
    // Row 203 was already taken and not offered, so its earlier reference must survive even though
    // "select all" was used.
    EXPECT_EQ(rigaSalvata(203)["iddocrigarif"].toInt(), 999);
    EXPECT_EQ(istantanea(2, "'iddocrif', 'iddocrigarif'"), sorgentePrima);
    // A customer delivery note takes its copies out of stock; the totals are stored.
    EXPECT_EQ(giacenza(2000), "7");
    // Row 103 gives 5 and the copy 3 x 10 = 30, so 35 taxable; VAT is 1.10 + 6.60 = 7.70 and the
    // total 42.70. The copied note row adds nothing.
    EXPECT_EQ(totaliSalvati(1), QStringList({"35", "7.7", "42.7"}));

    // The source is reloaded, now without rows; the button stays enabled and copies nothing.
    EXPECT_EQ(copia->lvwRighe->topLevelItemCount(), 0);
    EXPECT_EQ(copia->lblTotRighe->text(), "Totale Righe : 0");
    // The rows are reloaded after a copy but the list of documents is not, so the quote remains
    // listed, now without rows, until the window is opened again.
    EXPECT_EQ(voci().size(), 3);
    EXPECT_TRUE(copia->cmdCopy->isEnabled());
    QTest::mouseClick(copia->cmdCopy, Qt::LeftButton);
    // Clicking with an empty list leaves the destination at four rows.
    EXPECT_EQ(righe(1).size(), 4);
    QTest::mouseClick(copia->cmdChiudi, Qt::LeftButton);
    EXPECT_FALSE(copia->isVisible());
    // Closing does not reset "ret": the caller still learns that rows were copied.
    EXPECT_TRUE(copia->property("ret").toBool());

    // The next opening no longer offers the quote, and the copies are never offered as sources.
    apriCopia(1);
    EXPECT_FALSE(copia->property("ret").toBool());
    EXPECT_FALSE(copia->cmdCopy->isEnabled());
    EXPECT_EQ(voci(), QStringList({"Documento di trasporto N.5 10/06/2024", "Documento di trasporto N.4 20/05/2024"}));
    // The destination now has four rows, but 1001 and 1002 refer to a source and are left out.
    ASSERT_EQ(copia->lvwRighe->topLevelItemCount(), 2);
    EXPECT_EQ(copia->lvwRighe->topLevelItem(0)->data(0, Qt::UserRole).toString(), "#101");
    EXPECT_EQ(copia->lvwRighe->topLevelItem(1)->data(0, Qt::UserRole).toString(), "#103");
    copia->reject();
}

// Copying between documents of the same type differs from taking rows over: the copies refer to
// their source, but the source is not marked and can be used again.
TEST_F(NoteCopiaTest, RowsCopiedWithinOneTypeStayOfferedAndCanBeCopiedAgain)
{
    // No column is left out this time, because the source must stay exactly as it was, references
    // included.
    const QString sorgentePrima = istantanea(3);
    apriCopia(1);
    sceltaSorgente("Documento di trasporto N.4 20/05/2024");
    ASSERT_EQ(copia->lvwRighe->topLevelItemCount(), 1);
    for (int volta = 0; volta < 2; ++volta) {
        spunta(0, true);
        QTest::mouseClick(copia->cmdCopy, Qt::LeftButton);
        // The row is offered again after each copy, with its tick removed, so the next round has
        // to tick it anew.
        ASSERT_EQ(copia->lvwRighe->topLevelItemCount(), 1);
        EXPECT_EQ(copia->lvwRighe->topLevelItem(0)->checkState(0), Qt::Unchecked);
    }
    EXPECT_EQ(righe(1), QStringList({"1:101", "3:103", "4:1001", "5:1002"}));
    for (int chiave : {1001, 1002}) {
        EXPECT_EQ(rigaSalvata(chiave)["iddocrif"].toInt(), 3);
        EXPECT_EQ(rigaSalvata(chiave)["iddocrigarif"].toInt(), 301);
        EXPECT_EQ(rigaSalvata(chiave)["um"].toString(), "CF");
    }
    EXPECT_EQ(istantanea(3), sorgentePrima);
    // Two copies of 2 pieces each from a stock of 10.
    EXPECT_EQ(giacenza(2001), "6");
    // Rows 103, 1001 and 1002: 5 + 10 + 10 at 22 %.
    EXPECT_EQ(totaliSalvati(1), QStringList({"25", "5.5", "30.5"}));
    copia->reject();
}

TEST_F(NoteCopiaTest, WhatIsOfferedFollowsTheDestinationsType)
{
    // A type without a source type: only its own documents; a "+" type: purchase headings.
    apriCopia(7);
    // Document 7 is of the same type but has no rows, so unlike document 1 earlier it is not
    // offered as its own source.
    EXPECT_EQ(voci(), QStringList({"Ordine a fornitore N.1 11/06/2024"}));
    // Headings 5 and 8 read "Acq." for this type where the customer note had "Vnd"; the column
    // positions do not change.
    EXPECT_EQ(intestazioni()[5], "Prz.Imp.Acq.");
    EXPECT_EQ(intestazioni()[8], "Prz.Iv.Acq.");
    EXPECT_EQ(testiRiga(0)[8], "9,76");
    copia->reject();

    // Nothing to offer: both lists stay empty; "Seleziona tutte" enables a button that copies nothing.
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data) VALUES (8, 8, 1, '2024-06-12')");
    // Document 8 is the first of its type in the data and has no rows, so there is nothing that
    // could be listed.
    apriCopia(8);
    EXPECT_EQ(copia->cboDocumento->count(), 0);
    EXPECT_EQ(copia->lvwRighe->topLevelItemCount(), 0);
    EXPECT_EQ(copia->lblTotRighe->text(), "Totale righe: 0");
    EXPECT_EQ(intestazioni()[5], "Prz.Imp.Vnd");
    QTest::mouseClick(copia->cmdSelectAll, Qt::LeftButton);
    EXPECT_TRUE(copia->cmdCopy->isEnabled());
    QTest::mouseClick(copia->cmdCopy, Qt::LeftButton);
    // "ret" stays false although the button was pressed, because it reports rows copied and not
    // clicks.
    EXPECT_FALSE(copia->property("ret").toBool());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    copia->reject();

    // A destination that cannot be read offers nothing and says so.
    apriCopia(999);
    EXPECT_EQ(copia->cboDocumento->count(), 0);
    EXPECT_FALSE(copia->cmdCopy->isEnabled());
    // An empty list alone could mean that there is nothing to copy; the message tells the two
    // situations apart.
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Documento Copia Righe");
    copia->reject();
}

// One way in which copying a row can fail. Ticks are set first and prima runs afterwards, so the
// list on screen shows rows or a destination that have changed since.
struct CopiaRifiutata {
    const char* nome;
    QList<int> spuntate;  // list rows ticked in the quote's rows
    const char* prima;    // what changes after the list was loaded
    int copiate;          // rows that still get copied
    const char* giacenza; // stock of issue 2000 afterwards
};

// Gives GoogleTest the case name to print in place of the raw bytes of the structure.
void PrintTo(const CopiaRifiutata& c, std::ostream* os)
{
    *os << c.nome;
}

class CopieRifiutateTest : public NoteCopiaTest, public ::testing::WithParamInterface<CopiaRifiutata> {};

// A row that cannot be copied leaves no trace and is reported; the rows before it stay copied.
TEST_P(CopieRifiutateTest, TheRowIsNotCopiedAndTheWindowSaysSo)
{
    const CopiaRifiutata& c = GetParam();
    apriCopia(1);
    sceltaSorgente("Preventivo N.7 01/06/2024");
    for (int i : c.spuntate)
        spunta(i, true);
    // One case needs two statements, which are separated by "; " and executed one at a time. A
    // statement must therefore not contain that pair of characters itself.
    for (const QString& istruzione : QString::fromUtf8(c.prima).split("; "))
        ExecOrThrow(*admin, istruzione);
    // Read after the change made by the case, which may itself set the reference, as the one that
    // writes 777 does.
    const QString rigaPrima = rigaSalvata(201)["iddocrigarif"].toString();
    QTest::mouseClick(copia->cmdCopy, Qt::LeftButton);

    // "ret" is true even when no row was copied: once a copy has been attempted, the caller is
    // told to refresh.
    EXPECT_TRUE(copia->property("ret").toBool());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile completare l'operazione");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Documento Copia Righe");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbExclamation);
    // Copies are recognised by their reference to document 2, so a row left half copied in any
    // document would be counted.
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocRif = 2").toInt(), c.copiate);
    // When nothing was copied, the source row must keep the reference it had. In the case with one
    // copied row it now points at that copy, so the comparison would not apply.
    if (c.copiate == 0) {
        EXPECT_EQ(rigaSalvata(201)["iddocrigarif"].toString(), rigaPrima);
    }
    // Stock is checked together with the rows, because a failed copy must leave both as they were.
    EXPECT_EQ(giacenza(2000), c.giacenza);
    EXPECT_FALSE(ErrorLogLines().filter("DocumentoRigaCopy").isEmpty());
    copia->reject();
}

// In the fourth case row 201 is copied before 202 is found missing, so one copy stays and the
// stock is 10 - 3 = 7. In the last the stock is lowered to 2 and may not go below 0: taking 3
// would leave -1, the database refuses, and the inserted copy must go as well, leaving 0 copies
// and a stock of 2. The third case gives row 201 another reference, as if a second workstation had
// taken it first.
INSTANTIATE_TEST_SUITE_P(
    Casi, CopieRifiutateTest,
    ::testing::Values(
        CopiaRifiutata{"DestinazioneChiusa", {0}, "UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 1", 0, "10"},
        CopiaRifiutata{"DestinazioneEliminata", {0}, "DELETE FROM Documenti WHERE IDDocumento = 1", 0, "10"},
        CopiaRifiutata{"RigaPresaDaUnAltraPostazione", {0}, "UPDATE DocumentiRighe SET IDDocRif = 3, IDDocRigaRif = 777 WHERE IDDocumentoRiga = 201", 0,
                       "10"},
        CopiaRifiutata{"RigaEliminataDopoUnaCopiata", {0, 1}, "DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = 202", 1, "7"},
        CopiaRifiutata{"GiacenzaInsufficiente", {0},
                       "ALTER TABLE Uscite ADD CONSTRAINT giacenza_positiva CHECK (Giacenza >= 0); UPDATE Uscite SET Giacenza = 2 WHERE IDUscita = 2000",
                       0, "2"}),
    [](const ::testing::TestParamInfo<CopiaRifiutata>& info) { return std::string(info.param.nome); });

}  // namespace
