#include <gtest/gtest.h>

#include <QTreeWidget>

#include "core/ConnectionStrings.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"
#include "sales/VenditaRegole.h"
#include "sales/tests/VenditaExtraProva.h"
#include "tests/support/ErrorLog.h"

namespace {

// A sale's header goes with its first row: a connection lost at the row (the server ending it
// from inside the row's insert) leaves no header without rows and takes no number, by either
// road a row takes (a scan sent at once, a quantity confirmed in the box).
class VenditaTestataTest : public VenditaExtraTest {
protected:
    int numero() { return conta("SELECT Valore FROM Contatori WHERE Nome = 'NumeroVendita'"); }
    int testateVuote()
    {
        return conta("SELECT count(*) FROM Documenti d WHERE IDTipoDocumento = 7 "
                     "AND NOT EXISTS (SELECT 1 FROM DocumentiRighe r WHERE r.IDDocumento = d.IDDocumento)");
    }
    void fermaAllaRiga(bool ferma)
    {
        if (ferma) {
            esegui("CREATE OR REPLACE FUNCTION ferma_riga() RETURNS trigger LANGUAGE plpgsql AS $$ "
                   "BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$");
            esegui("CREATE TRIGGER ferma_riga BEFORE INSERT ON DocumentiRighe FOR EACH ROW EXECUTE FUNCTION ferma_riga()");
        } else {
            esegui("DROP TRIGGER ferma_riga ON DocumentiRighe");
        }
    }
};

TEST_F(VenditaTestataTest, AConnectionLostAtTheFirstRowLeavesNoHeaderAndNoNumberTaken)
{
    int giacenza = 20;
    for (const bool scansione : {true, false}) {
        SCOPED_TRACE(scansione ? "scan" : "quantity");
        const auto vendiUna = [&] {
            if (scansione)
                scansiona(QStringLiteral("977112345678900012"));
            else
                vendi(1001, QStringLiteral("1"));
        };
        const int prima = numero();
        const int documenti = conta("SELECT count(*) FROM Documenti");
        fermaAllaRiga(true);
        vendiUna();
        fermaAllaRiga(false);
        EXPECT_EQ(testateVuote(), 0);
        EXPECT_EQ(conta("SELECT count(*) FROM Documenti"), documenti);
        EXPECT_EQ(numero(), prima);
        EXPECT_EQ(this->giacenza(1001), QString::number(giacenza));
        EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 0);

        // The sale goes on: its header and first row together, with the next number.
        vendiUna();
        ASSERT_NE(p->IDDocumento, 0);
        EXPECT_EQ(righe(p->IDDocumento), QStringList{"1 1001 1"});
        EXPECT_EQ(conta("SELECT Numero FROM Documenti WHERE IDDocumento = ?", {p->IDDocumento}), prima + 1);
        EXPECT_EQ(numero(), prima + 1);
        EXPECT_EQ(this->giacenza(1001), QString::number(--giacenza));
        // A second row goes into the same sale and takes no number.
        vendiUna();
        EXPECT_EQ(righe(p->IDDocumento), (QStringList{"1 1001 1", "2 1001 1"}));
        EXPECT_EQ(numero(), prima + 1);
        --giacenza;
        EXPECT_EQ(testateVuote(), 0);
        p->VenditaChiudi();
    }
    EXPECT_GT(ErrorLogCount(), 0);
}

// A sale closed before any row, and one whose only row was refused, write nothing at all.
TEST_F(VenditaTestataTest, ASaleWithoutARowLeavesNothing)
{
    const int prima = numero();
    const int documenti = conta("SELECT count(*) FROM Documenti");
    // Goods with VAT and no price shown: the row is refused.
    ASSERT_TRUE(p->CaricaProdotto(2000));
    p->LblEuro->clear();
    p->txtNum->setText(QStringLiteral("1"));
    p->DocumentoVenditaRigaAdd();
    EXPECT_EQ(p->lvwVendite->topLevelItemCount(), 0);
    EXPECT_NE(p->IDDocumento, 0);
    p->VenditaChiudi();
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti"), documenti);
    EXPECT_EQ(numero(), prima);
    vendi(1201);
    EXPECT_EQ(conta("SELECT Numero FROM Documenti WHERE IDDocumento = ?", {p->IDDocumento}), prima + 1);
}

// The header goes once: a row in its caller's transaction writes it, a later row sent in one
// round trip with the header's insert finds it there and takes no second number.
TEST_F(VenditaTestataTest, TheHeaderIsWrittenOnceWhicheverRoadItsRowsTake)
{
    const int prima = numero();
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    const int vendita = DocumentoVenditaChiave(cn, 1, Clock::today());
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti WHERE IDDocumento = ?", {vendita}), 0);
    RigaVendita r;
    r.IDDocumento = vendita;
    r.IDUscita = 1001;
    r.Qta = 1;
    r.LblEuro = QStringLiteral("1,60");
    r.IDOperatore = 1;
    InTransazione(cn, [&] { DocumentoRigaInsert(cn, r); });
    EXPECT_EQ(numero(), prima + 1);
    // The mask's issue goes in one round trip with the header's insert: the header is there,
    // nothing more is taken; the next row goes without it.
    const RicercaUscita trovata = UscitaFind2(cn, QStringLiteral("977112345678900012"), ImpostazioniVendita::Correnti());
    ASSERT_EQ(trovata.IDUscita, 1001);
    r.Uscita = &trovata.Maschera;
    ASSERT_TRUE(RigaVenditaInviata::Possibile(r));
    EXPECT_TRUE(DocumentoRigaVendi(cn, r).Elenco);
    EXPECT_TRUE(DocumentoRigaVendi(cn, r).Elenco);
    EXPECT_EQ(numero(), prima + 1);
    EXPECT_EQ(conta("SELECT count(*) FROM Documenti WHERE IDDocumento = ?", {vendita}), 1);
    EXPECT_EQ(conta("SELECT Numero FROM Documenti WHERE IDDocumento = ?", {vendita}), prima + 1);
    EXPECT_EQ(righe(vendita), (QStringList{"1 1001 1", "2 1001 1", "3 1001 1"}));
    EXPECT_EQ(testo("SELECT Descrizione || ' ' || IDTipoDocumento || ' ' || IDOperatore FROM Documenti WHERE IDDocumento = ?", {vendita}),
              "CASSA 7 1");
}

}  // namespace
