/*
 * Checks how stock follows documents, against a test database. Documents of types 1 and 201 move
 * Giacenza when DocumentoRegistra closes them, while type 9 moves it as each row is added, changed
 * or deleted. The fixture prepares two issues and a fixed clock; the tests insert documents, call
 * the engine and read the issue back through the admin connection. The row functions work on a
 * separate connection inside a transaction the test opens, so their effect is read after the
 * commit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/DatiProva.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/DocumentoChiusura.h"
#include "platform/Clock.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

// Differs from the day set in the clock, so a closing that rewrites DataUscita can be told from
// one that leaves it alone.
const QDateTime kDataUscita(QDate(2024, 5, 20), QTime(0, 0));

class DocumentoChiusuraTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The time of day matters: the expected date is midnight of this day, so a closing that
        // stored 9:45 would fail the comparison.
        Clock::set([] { return QDateTime(QDate(2024, 6, 12), QTime(9, 45)); });
        admin = std::make_unique<Connection>(db->admin());
        Titolo(*admin, 100, "Settimanale", 1);
        Titolo(*admin, 101, "Acqua in casse", 8);
        // Quantities for issue 501 are divided by this factor before they reach the stock: 24
        // becomes 2 and 6 becomes 0.5.
        ExecOrThrow(*admin, "UPDATE Prodotti SET CoeffConv = 12 WHERE IDProd = 101");
        Uscita(*admin, 500, 100, "12", kDataUscita);
        Uscita(*admin, 501, 101, "1", kDataUscita);
        ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 3, CopieFornite = 7");
    }
    void TearDown() override
    {
        admin.reset();
        DbTest::TearDown();
    }

    void documento(int id, int tipo)
    {
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero) VALUES (?, ?, ?)", {id, tipo, id});
    }
    void riga(int id, int documento, int uscita, const QString& qta)
    {
        ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta) VALUES (?, ?, ?, ?, ?::numeric)",
                    {id, documento, id, uscita, qta});
    }
    // Quantities are held as the database's own text, so 3.5 or -7 is compared exactly and not
    // through a rounded double.
    struct StatoUscita {
        QString giacenza;
        QString fornite;
        QDateTime data;
        bool operator==(const StatoUscita&) const = default;
    };
    StatoUscita uscita(int id)
    {
        Query q(*admin, "SELECT Giacenza::text, CopieFornite::text, DataUscita FROM Uscite WHERE IDUscita = ?", {id});
        q.execOrThrow();
        q.next();
        return {q.value(0).toString(), q.value(1).toString(), q.value(2).toDateTime()};
    }
    bool chiuso(int id) { return ScalarOrThrow(*admin, "SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = ?", {id}).toBool(); }
    int righe(int id) { return ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {id}).toInt(); }

    std::unique_ptr<Connection> admin;
};

TEST_F(DocumentoChiusuraTest, ClosingMovesTheStockAsTheTypesSignSays)
{
    const QDateTime oggi(QDate(2024, 6, 12), QTime(0, 0));
    struct Caso {
        const char* nome;
        int tipo;
        int uscita;
        QString qta;
        StatoUscita dopo;
        int righeDopo;
    };
    // A plus type adds the quantity and overwrites the supplied copies and the date: 3 + 10 = 13,
    // supplied 10 instead of 7. A minus type subtracts, 3 - 10 = -7, and leaves the other two as
    // they were. A row at 0 is removed for type 1 but kept for type 107, which moves no stock.
    const QList<Caso> casi = {
        {"bolla \"+\": la quantità sostituisce il fornito", 1, 500, "10", {"13", "10", oggi}, 1},
        {"reso \"-\": la giacenza può andare sotto zero", 201, 500, "10", {"-7", "7", kDataUscita}, 1},
        {"fattore 12, quantità 24: due colli", 1, 501, "24", {"5", "2", oggi}, 1},
        {"fattore 12, quantità 6: mezzo collo", 1, 501, "6", {"3.5", "0.5", oggi}, 1},
        {"riga a quantità 0: eliminata", 1, 500, "0", {"3", "7", kDataUscita}, 0},
        {"documento cliente: nessun movimento alla chiusura", 9, 500, "4", {"3", "7", kDataUscita}, 1},
        {"tipo che non muove la giacenza: la riga a 0 resta", 107, 500, "0", {"3", "7", kDataUscita}, 1},
    };
    int id = 1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Earlier cases leave their movements committed, so both issues go back to 3 and 7 before
        // the next document is closed.
        ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = 3, CopieFornite = 7, DataUscita = ?", {kDataUscita});
        documento(id, c.tipo);
        riga(id, id, c.uscita, c.qta);
        EXPECT_TRUE(DocumentoRegistra(id));
        EXPECT_TRUE(chiuso(id));
        EXPECT_EQ(uscita(c.uscita), c.dopo);
        EXPECT_EQ(righe(id), c.righeDopo);
        ++id;
    }
}

TEST_F(DocumentoChiusuraTest, AClosedDocumentMovesItsStockOnceAndAFailedClosingMovesNothing)
{
    documento(1, 1);
    riga(1, 1, 500, "10");
    EXPECT_TRUE(DocumentoRegistra(1));
    // Closing again still reports success, but the stock stays at 13; a second movement would have
    // made it 23.
    EXPECT_TRUE(DocumentoRegistra(1));
    EXPECT_EQ(uscita(500).giacenza, "13");

    // A factor of 0 fails the closing: no mark, no deleted row, no stock moved.
    ExecOrThrow(*admin, "UPDATE Prodotti SET CoeffConv = 0 WHERE IDProd = 101");
    documento(2, 1);
    // Valid by itself, this row would take the stock from 13 to 18. It must have no effect,
    // because row 3 of the same document divides by the factor 0.
    riga(2, 2, 500, "5");
    riga(3, 2, 501, "6");
    riga(4, 2, 500, "0");
    EXPECT_FALSE(DocumentoRegistra(2));
    EXPECT_FALSE(chiuso(2));
    EXPECT_EQ(righe(2), 3);
    EXPECT_EQ(uscita(500).giacenza, "13");
    EXPECT_FALSE(DocumentoRegistra(99));
    // The count covers the whole test, in which two closings failed: document 2 and the unknown
    // document 99.
    EXPECT_EQ(ErrorLogLines().size(), 2);
}

TEST_F(DocumentoChiusuraTest, CustomerRowsMoveTheStockInTheTransactionOfTheRowChange)
{
    documento(1, 9);  // customer delivery note: moves stock row by row
    Connection cn(db->data());
    struct Passo {
        const char* nome;
        QString qta;  // the row's new quantity; empty: the row is removed
        const char* giacenza;
    };
    // Each step continues from the stock the previous one left. From 3, a row of 3 gives 0;
    // raising it to 5 takes off just the difference of 2 and gives -2; removing it returns the 5
    // and gives 3 again.
    const QList<Passo> passi = {
        {"nuova riga di 3", "3", "0"},
        {"cambiata a 5", "5", "-2"},
        {"eliminata", "", "3"},
        {"nuova riga di 2,5", "2.5", "0.5"},
        {"cambiata a 3,5", "3.5", "-0.5"},
        {"eliminata", "", "3"},
    };
    int chiave = 0;
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.nome);
        cn.beginOrThrow();
        const DocumentoAperto d = DocumentoApri(cn, 1, QStringLiteral("Test"));
        if (p.qta.isEmpty()) {
            EXPECT_TRUE(DocumentoRigaDelete(cn, d, chiave));
            chiave = 0;
        } else {
            DocumentoRiga r;
            r.IDDocumento = 1;
            r.IDUscita = 500;
            r.Qta = Currency::fromString(p.qta);
            // A key of 0 means no row exists at this point, so the step adds one and keeps its key
            // for the later update and delete.
            if (chiave == 0) {
                chiave = DocumentoRigaAdd(cn, d, r);
            } else {
                r.IDDocumentoRiga = chiave;
                DocumentoRigaUpdate(cn, d, r);
            }
        }
        cn.commitOrThrow();
        EXPECT_EQ(uscita(500).giacenza, p.giacenza);
    }
}

TEST_F(DocumentoChiusuraTest, OnlyCustomerDocumentsWhoseTypeMovesStockMoveRowByRow)
{
    documento(1, 8);    // customer, type without stock
    documento(2, 107);  // supplier
    documento(3, 9);
    Connection cn(db->data());
    cn.beginOrThrow();
    // With 4 copies in each row, a movement on issue 500 would change the stock of 3. Documents 1
    // and 2 are held back by their type, document 3 by its row without an issue.
    for (int id : {1, 2, 3}) {
        DocumentoRiga r;
        r.IDDocumento = id;
        r.IDUscita = id == 3 ? 0 : 500;  // a note row has no issue
        r.Qta = Currency(4);
        DocumentoRigaAdd(cn, DocumentoApri(cn, id, QStringLiteral("Test")), r);
    }
    cn.commitOrThrow();
    EXPECT_EQ(uscita(500).giacenza, "3");
    EXPECT_TRUE(DocModifyGiacenza(3));
    EXPECT_FALSE(DocModifyGiacenza(1));
    EXPECT_FALSE(DocModifyGiacenza(99));
}

TEST_F(DocumentoChiusuraTest, AFailedStockMovementTakesTheRowChangeBackWithIt)
{
    documento(1, 9);
    ExecOrThrow(*admin, "ALTER TABLE Uscite ADD CONSTRAINT giacenza_positiva CHECK (Giacenza >= 0)");
    Connection cn(db->data());
    cn.beginOrThrow();
    DocumentoRiga r;
    r.IDDocumento = 1;
    r.IDUscita = 500;
    r.Qta = Currency(5);
    // Taking 5 from 3 would give -2, which the constraint rejects, and the error reaches the
    // caller as a Failure.
    EXPECT_THROW(DocumentoRigaAdd(cn, DocumentoApri(cn, 1, QStringLiteral("Test")), r), Failure);
    // After a failed statement PostgreSQL can no longer commit the transaction, so the row
    // inserted with the movement is lost too.
    EXPECT_FALSE(cn.commit());
    EXPECT_EQ(righe(1), 0);
    EXPECT_EQ(uscita(500).giacenza, "3");
}

}  // namespace
