#include <gtest/gtest.h>

#include <memory>

#include "tests/support/DatiProva.h"
#include "documents/engine/DocumentiMotore.h"
#include "platform/Clock.h"
#include "tests/support/TestServer.h"

using namespace DatiProva;

namespace {

constexpr int kCliente = 9;       // customer delivery note: moves stock row by row
constexpr int kFornitore = 600;   // a supplier's note typed by hand: moves stock at closing
constexpr int kBolla = 1;         // a distributor's delivery note

class DocumentiMotoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set([] { return QDateTime(QDate(2024, 6, 12), QTime(9, 45)); });
        admin = std::make_unique<Connection>(db->admin());
        Titolo(*admin, 100, "Settimanale", 1);
        Uscita(*admin, 500, 100, "12", QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
        ExecOrThrow(*admin,
                    "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino, AggiornaGiacenza) "
                    "VALUES (600, 'Carico fornitore', 'FO', '+', true)");
        cn = std::make_unique<Connection>(db->data());
    }
    void TearDown() override
    {
        cn.reset();
        admin.reset();
        DbTest::TearDown();
    }

    void giacenzaImposta(int n) { ExecOrThrow(*admin, "UPDATE Uscite SET Giacenza = ?, CopieFornite = 0 WHERE IDUscita = 500", {n}); }
    QString giacenza() { return ScalarOrThrow(*admin, "SELECT Giacenza::text FROM Uscite WHERE IDUscita = 500").toString(); }
    QString qta(int riga)
    {
        const QVariant v = ScalarOrThrow(*admin, "SELECT Qta::text FROM DocumentiRighe WHERE IDDocumentoRiga = ?", {riga});
        return v.isNull() ? QStringLiteral("(nessuna)") : v.toString();
    }

    int documento(int tipo)
    {
        cn->beginOrThrow();
        Documento d;
        d.IDTipoDocumento = tipo;
        d.Numero = 1;
        d.Data = QDateTime(QDate(2024, 6, 12), QTime(0, 0));
        const int id = DocumentoTestataAdd(*cn, d);
        cn->commitOrThrow();
        return id;
    }
    // One step in a transaction of its own, as a window's save does: committed when it
    // succeeds, rolled back when it throws.
    bool passo(const std::function<void()>& f)
    {
        cn->beginOrThrow();
        try {
            f();
            cn->commitOrThrow();
            return true;
        } catch (const Failure&) {
            cn->rollback();
            return false;
        }
    }
    DocumentoRiga riga(int documento, const char* q, int chiave = 0)
    {
        DocumentoRiga r;
        r.IDDocumentoRiga = chiave;
        r.IDDocumento = documento;
        r.IDUscita = 500;
        r.Qta = Currency::fromString(QString::fromLatin1(q));
        return r;
    }

    std::unique_ptr<Connection> admin;
    std::unique_ptr<Connection> cn;
};

TEST_F(DocumentiMotoreTest, RowsMoveStockOnceAsTheirDocumentsTypeSays)
{
    struct Caso {
        const char* nome;
        int tipo;
        // Stock after: add 4, change to 6, remove, add 5, close, add on the closed document.
        const char* dopo[6];
    };
    const Caso casi[] = {
        {"cliente: riga per riga", kCliente, {"6", "4", "10", "5", "5", "5"}},
        {"fornitore: alla chiusura", kFornitore, {"10", "10", "10", "10", "15", "15"}},
        {"bolla del distributore scritta a mano: alla chiusura", kBolla, {"10", "10", "10", "10", "15", "15"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        giacenzaImposta(10);
        const int id = documento(c.tipo);
        int chiave = 0;
        EXPECT_TRUE(passo([&] { chiave = DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "4")); }));
        EXPECT_EQ(giacenza(), c.dopo[0]);
        EXPECT_TRUE(passo([&] { DocumentoRigaUpdate(*cn, DocumentoApri(*cn, id, "t"), riga(id, "6", chiave)); }));
        EXPECT_EQ(giacenza(), c.dopo[1]);
        EXPECT_TRUE(passo([&] { EXPECT_TRUE(DocumentoRigaDelete(*cn, DocumentoApri(*cn, id, "t"), chiave)); }));
        EXPECT_EQ(giacenza(), c.dopo[2]);
        EXPECT_TRUE(passo([&] { chiave = DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "5")); }));
        EXPECT_EQ(giacenza(), c.dopo[3]);
        EXPECT_TRUE(passo([&] { EXPECT_TRUE(DocumentoChiudi(*cn, id, "t")); }));
        EXPECT_EQ(giacenza(), c.dopo[4]);
        // Closed: it takes no change, and closing it again moves nothing.
        EXPECT_FALSE(passo([&] { DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "1")); }));
        EXPECT_FALSE(passo([&] { DocumentoRigaDelete(*cn, DocumentoApri(*cn, id, "t"), chiave); }));
        EXPECT_TRUE(passo([&] { EXPECT_FALSE(DocumentoChiudi(*cn, id, "t")); }));
        EXPECT_EQ(giacenza(), c.dopo[5]);
        EXPECT_EQ(qta(chiave), "5");
    }
}

// A row of a quantity below zero only in a document whose type takes one: a distributor's note, the
// counter's sale, a statement; a customer's delivery note, an order and a type of the shop's own
// refuse it, as a new row and as a change, and nothing of it is written.
TEST_F(DocumentiMotoreTest, AQuantityBelowZeroOnlyWhereTheTypeTakesOne)
{
    const struct {
        const char* nome;
        int tipo;
        bool prende;
    } casi[] = {
        {"bolla del distributore", kBolla, true}, {"vendita al banco", 7, true}, {"estratto conto", 112, true},
        {"documento di trasporto", kCliente, false}, {"ordine a fornitore", 107, false}, {"tipo del negozio", kFornitore, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        giacenzaImposta(10);
        const int id = documento(c.tipo);
        EXPECT_EQ(DocumentoQtaNegativa(*cn, id), c.prende);
        int chiave = 0;
        EXPECT_EQ(passo([&] { chiave = DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "-2")); }), c.prende);
        if (!c.prende) {
            EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {id}).toInt(), 0);
            ASSERT_TRUE(passo([&] { chiave = DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "2")); }));
        }
        EXPECT_EQ(passo([&] { DocumentoRigaUpdate(*cn, DocumentoApri(*cn, id, "t"), riga(id, "-3", chiave)); }), c.prende);
        EXPECT_EQ(qta(chiave), c.prende ? "-3" : "2");
    }
}

TEST_F(DocumentiMotoreTest, ADeletedDocumentGivesBackWhatItsRowsMovedAndTakesNoMoreRows)
{
    const struct {
        const char* nome;
        int tipo;
        const char* aperto;
    } casi[] = {{"cliente", kCliente, "7"}, {"fornitore", kFornitore, "10"}, {"bolla", kBolla, "10"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        giacenzaImposta(10);
        const int id = documento(c.tipo);
        EXPECT_TRUE(passo([&] {
            const DocumentoAperto d = DocumentoApri(*cn, id, "t");
            DocumentoRigaAdd(*cn, d, riga(id, "1"));
            DocumentoRigaAdd(*cn, d, riga(id, "2"));
        }));
        EXPECT_EQ(giacenza(), c.aperto);
        EXPECT_TRUE(passo([&] { DocumentoElimina(*cn, DocumentoBlocca(*cn, id, "t")); }));
        EXPECT_EQ(giacenza(), "10");
        EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {id}).toInt(), 0);
        EXPECT_FALSE(passo([&] { DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "1")); }));
    }
}

TEST_F(DocumentiMotoreTest, AFailureInsideAStepLeavesNothingOfIt)
{
    giacenzaImposta(10);
    const int id = documento(kCliente);
    int chiave = 0;
    EXPECT_TRUE(passo([&] { chiave = DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "4")); }));
    ExecOrThrow(*admin, "ALTER TABLE Uscite ADD CONSTRAINT giacenza_positiva CHECK (Giacenza >= 0)");
    // The stock movement fails after the row was rewritten: the row keeps its quantity.
    EXPECT_FALSE(passo([&] { DocumentoRigaUpdate(*cn, DocumentoApri(*cn, id, "t"), riga(id, "11", chiave)); }));
    EXPECT_EQ(qta(chiave), "4");
    EXPECT_EQ(giacenza(), "6");
    // A second row that would take too much: neither the row nor its key's number stays.
    EXPECT_FALSE(passo([&] { DocumentoRigaAdd(*cn, DocumentoApri(*cn, id, "t"), riga(id, "7")); }));
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = ?", {id}).toInt(), 1);
    EXPECT_EQ(giacenza(), "6");
    // Rows of a document that does not exist are refused before anything is written.
    EXPECT_FALSE(passo([&] { DocumentoRigaAdd(*cn, DocumentoApri(*cn, 9999, "t"), riga(9999, "1")); }));
}

}  // namespace
