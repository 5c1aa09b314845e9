#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/FinestraDialogo.h"

namespace {

// An editor as the program's windows are: a label, a name box, a list of choices, a wide part
// that only some showings hold, and a save button that takes the focus when clicked.
class Editor : public FinestraDialogo {
public:
    explicit Editor(bool dimensionata)
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Nome:"), this));
        nome = new QLineEdit(this);
        l->addWidget(nome);
        scelta = new QComboBox(this);
        l->addWidget(scelta);
        largo = new QLineEdit(this);
        largo->setMinimumWidth(700);
        l->addWidget(largo);
        salva = new QPushButton(QStringLiteral("Salva"), this);
        l->addWidget(salva);
        if (dimensionata)
            resize(300, 200);
    }
    QLineEdit* nome;
    QComboBox* scelta;
    QLineEdit* largo;
    QPushButton* salva;
    int caricamenti = 0;
    bool conLargo = false;
    std::function<void()> durante;
    void anticipa() { CaricamentoAnticipa(); }

protected:
    void Caricamento() override
    {
        ++caricamenti;
        nome->clear();
        largo->setVisible(conLargo);
        if (durante)
            durante();
    }
};

bool mostraAttiva(QWidget* w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

TEST(FinestraDialogoTest, EveryShowingLoadsAndStartsOnTheFirstField)
{
    Editor w(false);
    ASSERT_TRUE(mostraAttiva(&w));
    EXPECT_EQ(w.caricamenti, 1);
    EXPECT_EQ(w.focusWidget(), w.nome);
    // The last use ends on the button; the next showing starts on the name again, and what is
    // typed lands there.
    w.salva->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.salva);
    w.hide();
    w.show();
    EXPECT_EQ(w.caricamenti, 2);
    // The control that the window gives the keys to.
    EXPECT_EQ(w.focusWidget(), w.nome);
    QTest::keyClicks(w.focusWidget(), "Bianchi");
    EXPECT_EQ(w.nome->text(), "Bianchi");
}

TEST(FinestraDialogoTest, TheFirstFieldSkipsButtonsAndWhatIsHiddenOrDisabled)
{
    Editor w(false);
    w.nome->setEnabled(false);
    EXPECT_EQ(FinestraDialogo::PrimoCampoDi(&w), w.scelta);
    w.scelta->hide();
    EXPECT_EQ(FinestraDialogo::PrimoCampoDi(&w), w.largo);
    w.largo->hide();
    EXPECT_EQ(FinestraDialogo::PrimoCampoDi(&w), nullptr);
}

TEST(FinestraDialogoTest, EachShowingLaysOutAsANewWindowWould)
{
    // Not sized by its constructor: the size its contents ask for, wide part or not.
    Editor w(false);
    w.conLargo = true;
    w.show();
    const int largo = w.width();
    EXPECT_GE(largo, 700);
    w.hide();
    w.conLargo = false;
    w.show();
    Editor nuovo(false);
    nuovo.show();
    EXPECT_LT(w.width(), largo);
    EXPECT_EQ(w.size(), nuovo.size());

    // Sized by its constructor: that size, grown when the contents need more.
    Editor fisso(true);
    fisso.show();
    EXPECT_EQ(fisso.size(), QSize(300, 200));
    fisso.hide();
    fisso.conLargo = true;
    fisso.show();
    EXPECT_GE(fisso.width(), 700);
}

TEST(FinestraDialogoTest, ALoadRunBeforeTheShowIsThatShowingsOnlyLoad)
{
    Editor w(false);
    w.anticipa();
    w.anticipa();
    w.hide();  // not shown yet: the showing to come has had its load
    EXPECT_EQ(w.caricamenti, 1);
    w.show();
    EXPECT_EQ(w.caricamenti, 1);
    EXPECT_TRUE(w.isVisible());
    // The next showing loads again.
    w.hide();
    w.show();
    EXPECT_EQ(w.caricamenti, 2);
}

TEST(FinestraDialogoTest, ACloseDuringTheLoadWaitsForTheLoadToEnd)
{
    Editor w(false);
    bool finita = false;
    w.durante = [&] {
        // The load lets pending events run, and a close comes in meanwhile.
        QTimer::singleShot(0, &w, [&] { w.reject(); });
        QTest::qWait(20);
        finita = true;
    };
    // A guard: the test never hangs (a limit no busy machine reaches, not a race with the close).
    QTimer::singleShot(120000, &w, [&] { w.done(5); });
    const int esito = w.exec();
    EXPECT_TRUE(finita);
    EXPECT_EQ(esito, int(QDialog::Rejected));
}

}  // namespace
