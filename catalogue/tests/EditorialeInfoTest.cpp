/*
 * Checks the window and the save routine for the newsagent's extra notes on an issue. The data is
 * split between two tables: description and shelf location belong to the title in Prodotti, while
 * the note and the subtitle belong to the single issue in Uscite. The tests therefore use two
 * issues of one title, to see what is shared and what is not, and they make the title's half of a
 * save fail to see that the issue's half is not kept.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "catalogue/CatalogueWindows.h"
#include "catalogue/EditorialeInfo.h"
#include "catalogue/frmEditorialeInfo.h"
#include "core/WindowRegistry.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"
#include "tests/support/ErrorLog.h"

using namespace DatiProva;

namespace {

class EditorialeInfoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        CatalogueWindowsRegister();
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, DescrizioneAggEdicola, LocazioneScaffale) "
               "VALUES (100, 'Mensile Casa', 1, 'Arredamento', 'A1')");
        Uscita(*admin, 500, 100, "7");
        Uscita(*admin, 501, 100, "8");
        esegui("UPDATE Uscite SET Sottotitolo = 'Cucine', NoteNumeroEdicola = 'nota 7' WHERE IDUscita = 500");
        esegui("UPDATE Uscite SET NoteNumeroEdicola = 'nota 8' WHERE IDUscita = 501");
    }

    // The issue and the mode are set before show(), so the window has both when it appears. Tests
    // take the returned pointer afresh each time they open the window again.
    frmEditorialeInfo* note(int uscita, bool modify)
    {
        auto* w = WindowRegistry::get<frmEditorialeInfo>("frmEditorialeInfo");
        w->IDUscita = uscita;
        w->Modify = modify;
        w->show();
        return w;
    }
    // Reads the stored note through the admin connection, so the check does not depend on what a
    // window displays.
    QString nota(int uscita) { return Colonna(*admin, "Uscite", "IDUscita", uscita, "NoteNumeroEdicola").toString(); }
};

TEST_F(EditorialeInfoTest, ReadOnlyWithoutModify)
{
    frmEditorialeInfo* w = note(500, false);
    EXPECT_EQ(w->windowTitle(), "Informazioni Aggiuntive Edicola");
    EXPECT_EQ(w->lblTitolo->text(), "Mensile Casa");
    EXPECT_EQ(w->lblSottotitolo->text(), "Cucine");
    EXPECT_EQ(w->txtNoteEdicola->text(), "nota 7");
    for (QLineEdit* t : {w->txtDescrizioneAgg, w->txtLocazione, w->txtNoteEdicola})
        EXPECT_FALSE(t->isEnabled()) << t->objectName().toStdString();
    EXPECT_FALSE(w->cmdSalva->isVisible());
    w->cmdChiudi->click();
    w = note(500, true);
    EXPECT_TRUE(w->txtLocazione->isEnabled());
    EXPECT_TRUE(w->cmdSalva->isVisible());
    // The box already holds "A1" and 40 more characters are typed, but its length stops at 30.
    QTest::keyClicks(w->txtLocazione, QString(40, 'x'));
    EXPECT_EQ(w->txtLocazione->text().size(), 30);
    w->cmdChiudi->click();
}

TEST_F(EditorialeInfoTest, TheTitlesNotesShowOnEveryIssueAndTheSubtitleStaysWithItsIssue)
{
    frmEditorialeInfo* w = note(500, true);
    w->txtLocazione->setText("Scaffale B");
    w->txtDescrizioneAgg->setText("");
    w->txtNoteEdicola->setText("speciale");
    w->cmdSalva->click();
    EXPECT_FALSE(w->isVisible());
    w = note(501, true);
    // Location and description were saved while editing issue 500, yet issue 501 shows them
    // because both share title 100. Its own note is still "nota 8".
    EXPECT_EQ(w->txtLocazione->text(), "Scaffale B");
    EXPECT_EQ(w->txtDescrizioneAgg->text(), "");
    EXPECT_EQ(w->txtNoteEdicola->text(), "nota 8");
    w->cmdChiudi->click();
    EXPECT_EQ(nota(500), "speciale");
    // An issue that is not there: an empty window that a save does not close.
    w = note(999, true);
    EXPECT_TRUE(w->lblTitolo->text().isEmpty());
    EXPECT_TRUE(w->txtLocazione->text().isEmpty());
    w->cmdSalva->click();
    EXPECT_TRUE(w->isVisible());
    w->cmdChiudi->click();
}

TEST_F(EditorialeInfoTest, AFailureOnTheTitleLeavesTheIssuesNoteAsItWas)
{
    // The trigger rejects an update of a title row and leaves Uscite alone. The note of issue 500
    // could be written by itself, so finding "nota 7" afterwards shows that both writes stand or
    // fall together.
    esegui("CREATE FUNCTION nega() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
    esegui("CREATE TRIGGER nega BEFORE UPDATE ON Prodotti FOR EACH ROW EXECUTE FUNCTION nega()");
    EditorialeInfo info;
    info.NoteNumeroEdicola = "nuova";
    info.LocazioneScaffale = "C3";
    EXPECT_FALSE(InfoSave(500, info));
    EXPECT_EQ(nota(500), "nota 7");
    EXPECT_TRUE(ErrorLogText().contains("InfoSave"));
    // A title that is not there: nothing is written either.
    esegui("DROP TRIGGER nega ON Prodotti");
    // No title 777 exists. An UPDATE that matches no row is not an error for the database, so the
    // save has to notice the missing title itself and return false. The trigger is dropped first
    // so that it cannot be the cause.
    esegui("UPDATE Uscite SET IDProd = 777 WHERE IDUscita = 501");
    EXPECT_FALSE(InfoSave(501, info));
    EXPECT_EQ(nota(501), "nota 8");
}

}  // namespace
