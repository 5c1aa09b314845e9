/*
 * Clicks the buttons of the frmCompattaFU window against a test database and checks which titles
 * end up with Vendibile set. The fixture puts a scripted message box in place and opens the
 * window; each test writes its titles straight to the database, clicks, then reads back the rows,
 * the window's texts and the messages shown. A finished, a cancelled and a failed run are covered.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/WindowRegistry.h"
#include "maintenance/MaintenanceWindows.h"
#include "maintenance/frmCompattaFU.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"

namespace {

class CompattaFUTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        MaintenanceWindowsRegister();
        // The script is in place before the window is shown and stays until after it is closed, so
        // a message raised at either moment still meets it.
        MsgBoxScript::install({});
        MsgBoxScript::clearShown();
        w = WindowRegistry::get<frmCompattaFU>("frmCompattaFU");
        w->show();
    }
    void TearDown() override
    {
        w->close();
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    // A title with its issues, newest first: the copies supplied of each.
    void titolo(int id, const QList<int>& fornite, int tipo = 1)
    {
        DatiProva::Titolo(*admin, id, QStringLiteral("Titolo %1").arg(id), tipo);
        for (int i = 0; i < fornite.size(); ++i) {
            // Title 102 gets issues 10200 to 10211, each dated a week before the last; numbers of
            // different titles stay apart while a title has at most 100 issues.
            const int uscita = id * 100 + i;
            DatiProva::Uscita(*admin, uscita, id, QString::number(i), QDateTime(QDate(2024, 5, 30).addDays(-7 * i), QTime(0, 0)));
            esegui("UPDATE Uscite SET CopieFornite = ? WHERE IDUscita = ?", {fornite.at(i), uscita});
        }
    }
    int vendibile(int id) { return DatiProva::Colonna(*admin, "Prodotti", "IDProd", id, "Vendibile").toInt(); }
    QStringList testi()
    {
        QStringList t;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            t << m.text;
        return t;
    }
    frmCompattaFU* w = nullptr;
};

TEST_F(CompattaFUTest, MarcaITitoliSenzaFornitoNelleUltimeDieciUscite)
{
    struct Caso {
        int id;
        QList<int> fornite;
        int tipo;
        int marcato;
    } casi[] = {
        {101, {}, 1, 0},                                   // no issues at all
        {102, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2}, 1, 1},   // supplied only before the 10 newest
        {103, {0, 5}, 1, 0},                               // the second newest was supplied
        {104, {0}, 3, 1},                                  // another kind of product, likewise
        {105, {0, 0, 0}, 1, 1},
    };
    for (const Caso& c : casi)
        titolo(c.id, c.fornite, c.tipo);
    QTest::mouseClick(w->cmdCompatta, Qt::LeftButton);
    for (const Caso& c : casi)
        EXPECT_EQ(vendibile(c.id), c.marcato) << c.id;
    EXPECT_EQ(testi(), QStringList({"Operazione Terminata Correttamente "}));
    EXPECT_EQ(w->cmdCompatta->text(), "Avvia");
    // The label counts the titles gone through, not those marked: three of these five get the
    // mark.
    EXPECT_EQ(w->lblnumrec->text(), "5");

    MsgBoxScript::clearShown();
    QTest::mouseClick(w->cmdRipristina, Qt::LeftButton);
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti WHERE Vendibile <> 0").toInt(), 0);
    EXPECT_EQ(testi(), QStringList({"Operazione Terminata Correttamente"}));
}

TEST_F(CompattaFUTest, AnnullareDopoQuarantaTitoliLiTiene)
{
    // With nothing supplied, each title reached is marked, so the marked rows tell how far the run
    // went.
    for (int id = 1001; id <= 1060; ++id)
        titolo(id, {0});
    // The second click arrives from inside the run, while the first click is still being handled,
    // and the same button then cancels. InCorso keeps a value of 40 outside a run from starting a
    // new one.
    QObject::connect(w->ProgBar, &QProgressBar::valueChanged, w, [this](int n) {
        if (n == 40 && w->InCorso())
            QTest::mouseClick(w->cmdCompatta, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdCompatta, Qt::LeftButton);
    EXPECT_EQ(valore("SELECT count(*) FROM Prodotti WHERE Vendibile = 1").toInt(), 40);
    EXPECT_EQ(w->lblnumrec->text(), "40");
    EXPECT_EQ(testi(), QStringList({"Operazione Annullata Dall'Utente"}));
    EXPECT_EQ(w->cmdCompatta->text(), "Avvia");
}

TEST_F(CompattaFUTest, UnErroreNonCambiaNessunTitolo)
{
    titolo(201, {0});
    titolo(202, {0});
    // The first title is marked, then the update of the second fails: the run goes back whole.
    esegui("CREATE FUNCTION blocca() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
           "IF NEW.IDProd = 202 THEN RAISE EXCEPTION 'bloccato'; END IF; RETURN NEW; END $$");
    esegui("CREATE TRIGGER blocca BEFORE UPDATE ON Prodotti FOR EACH ROW EXECUTE FUNCTION blocca()");
    QTest::mouseClick(w->cmdCompatta, Qt::LeftButton);
    // A cancelled run keeps its 40 titles, but a failed one must leave title 201 as it was.
    EXPECT_EQ(vendibile(201), 0);
    EXPECT_EQ(testi(), QStringList({"Impossibile Completare l'Operazione"}));
    EXPECT_TRUE(ErrorLogLast().contains("CompattaFU")) << ErrorLogLast().toStdString();
}

}  // namespace
