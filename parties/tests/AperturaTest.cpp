/*
 * Checks that the party windows can be driven by name: fetched through Finestre or WindowRegistry,
 * told what to show through fields or Initialize, and read back the same way. Tests that show a
 * window first hand inAttesa the steps to run while it is open; these note what it displays and
 * click the button that closes it. The assertions on the outcome run once it has closed, on the
 * noted values, the window's fields and the database.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Finestre.h"
#include "shell/Openers.h"
#include "parties/frmMovimenti.h"
#include "parties/frmSoggetti.h"
#include "parties/frmSoggetto.h"
#include "parties/frmSoggettoSearch.h"
#include "parties/tests/PartiesTest.h"

namespace {

// The main menu's openers reach the party windows by name, set their fields and call their
// Initialize: the windows take what they are told.
class AperturaTest : public PartiesTest {};

TEST_F(AperturaTest, TheListOpenersShowTheListOfTheirType)
{
    // One distributor is the only party this test adds, so a list filtered by type shows it under
    // DL and not under the others.
    soggetto(12, "DL", "Distribuzione Nord");
    const std::pair<const char*, const char*> tipi[] = {{"CL", "Clienti"},      {"FO", "Fornitori"}, {"ET", "Editori"},
                                                        {"DL", "Distributori"}, {"CC", "Concessionari"}, {"VE", "Vettori"}};
    for (const auto& [tipo, titolo] : tipi) {
        SCOPED_TRACE(tipo);
        QWidget* w = Finestre::Prepara("frmSoggetti");
        Finestre::Inizializza(w, QString::fromLatin1(tipo));
        auto* elenco = qobject_cast<frmSoggetti*>(w);
        ASSERT_TRUE(elenco);
        QString mostrato;
        int righe = -1;
        inAttesa(w, [&] {
            mostrato = elenco->windowTitle();
            righe = elenco->lvwSoggetti->topLevelItemCount();
            QTest::mouseClick(elenco->cmdCancel, Qt::LeftButton);
        });
        Finestre::ModaleMostra(w);
        EXPECT_EQ(mostrato, titolo);
        // The customers hold the counter's own.
        EXPECT_EQ(righe, QString(tipo) == "DL" || QString(tipo) == "CL" ? 1 : 0);
        EXPECT_EQ(Finestre::CampoGet(w, "IDTipoSoggetto").toString(), tipo);
    }
}

TEST_F(AperturaTest, TheShopsEntryOpensTheEditorOnTheShop)
{
    // The shop starts with an empty PartitaIVA, so the number found there at the end can only have
    // come from the save.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, PartitaIVA) VALUES (5, 'ED', 'Edicola Centrale', '')");
    gApp = new CNevari;
    gApp->Name = db->name();
    // EdicolaOpen has to show this same instance, as the steps are tied to it and the results are
    // read from it.
    auto* editor = WindowRegistry::get<frmSoggetto>("frmSoggetto");
    QString titolo, nome;
    bool segnoPIva = false;
    inAttesa(editor, [&] {
        titolo = editor->windowTitle();
        nome = editor->txtRagioneSociale->text();
        segnoPIva = editor->lblPIvaObbligatoria->isVisible();
        editor->txtPIVA->setText("01234567890");
        QTest::mouseClick(editor->cmdSave, Qt::LeftButton);
    });
    Openers::EdicolaOpen();
    EXPECT_EQ(titolo, "Edicola");
    EXPECT_EQ(nome, "Edicola Centrale");
    EXPECT_TRUE(segnoPIva);
    EXPECT_TRUE(Finestre::CampoGet(editor, "ret").toBool());
    EXPECT_EQ(Finestre::CampoGet(editor, "IDSoggetto").toInt(), 5);
    EXPECT_EQ(scalare("SELECT PartitaIVA FROM Soggetti WHERE IDSoggetto = 5").toString(), "01234567890");
}

TEST_F(AperturaTest, EveryWindowDeclaresTheFieldsItsOpenersSet)
{
    const std::pair<const char*, QStringList> campi[] = {
        {"frmSoggetto", {"IDSoggetto", "IDTipoSoggetto", "ret"}},
        {"frmSoggetti", {"IDSoggetto", "IDTipoSoggetto"}},
        {"frmSoggettoSearch", {"IDSoggetto", "IDTipoSoggetto", "ret"}},
        {"frmMovimenti", {"IDSoggetto"}},
    };
    for (const auto& [finestra, nomi] : campi)
        for (const QString& nome : nomi) {
            // CampoGet is expected to throw for a field the window does not declare, so a renamed
            // property fails here instead of in an opener.
            QWidget* w = Finestre::Prepara(finestra);
            EXPECT_NO_THROW(Finestre::CampoGet(w, nome.toLatin1().constData())) << finestra << " " << nome.toStdString();
        }
    // Both ways of passing values reach the same members: the list given to Prepara sets 7 and VE,
    // then Inizializza replaces them with 9 and FO.
    QWidget* editor = Finestre::Prepara("frmSoggetto", {{"IDSoggetto", 7}, {"IDTipoSoggetto", QStringLiteral("VE")}});
    EXPECT_EQ(qobject_cast<frmSoggetto*>(editor)->IDSoggetto, 7);
    Finestre::Inizializza(editor, 9, "FO");
    EXPECT_EQ(qobject_cast<frmSoggetto*>(editor)->IDSoggetto, 9);
    EXPECT_EQ(qobject_cast<frmSoggetto*>(editor)->IDTipoSoggetto, "FO");
    EXPECT_TRUE(WindowRegistry::has("frmfidelity"));
}

}  // namespace
