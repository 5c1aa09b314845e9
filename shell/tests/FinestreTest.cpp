/*
 * Checks how windows that are not dialogs are opened by name: how an opener waits for them, how
 * fields are set before they show, how a failed preparation is reported, and where they land on
 * the screen. Each test gives WindowRegistry a factory per name, drives the window through
 * Finestre, and reads the outcome from the widget, from a thrown Failure or from lines added to
 * the error log. The registry is shared by the whole process, so the fixture empties it after each
 * test. A modal opening blocks the test itself, so whatever must happen meanwhile is queued on a
 * zero timer first.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <functional>

#include "core/Finestre.h"
#include "core/Schermo.h"
#include "core/WindowRegistry.h"
#include "shell/tests/Sostituti.h"
#include "platform/Failure.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

class FinestreTest : public ProgramFolderTest {
protected:
    // The reverse order of set-up: the windows registered by a test are dropped first, then the
    // base fixture undoes its own part.
    void TearDown() override
    {
        WindowRegistry::clear();
        ProgramFolderTest::TearDown();
    }
};

TEST_F(FinestreTest, AWindowThatIsNotADialogIsWaitedForUntilItCloses)
{
    WindowRegistry::add("frmProva", [] { return new QWidget; });
    QWidget owner;
    bool modale = false;
    // Queued before the modal call, because ModaleApri does not return until the window closes.
    // The timer fires inside its event loop, notes the state and closes the window; without that
    // close the test would wait for ever.
    QTimer::singleShot(0, [&modale] {
        QWidget* w = WindowRegistry::existing("frmProva");
        modale = w->isVisible() && w->windowModality() == Qt::ApplicationModal;
        w->close();
    });
    QWidget* w = Finestre::ModaleApri("frmProva", {}, &owner);
    EXPECT_TRUE(modale);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(WindowRegistry::existing("frmProva"), w);  // kept, with its fields, for the opener
    // owner lives on the stack and would delete its child on leaving the scope, while the registry
    // still holds the window. Taking the parent away prevents that.
    w->setParent(nullptr);
}

TEST_F(FinestreTest, FieldsAreThoseTheWindowDeclares)
{
    SostitutiReset();
    SostitutiRegistra({"frmDocumenti"});
    WindowRegistry::add("frmProva", [] { return new QWidget; });
    QWidget* prova = WindowRegistry::get("frmProva");
    prova->setProperty("Mode", 1);  // a property of the moment is not a field of the window
    // The rows in order: every field declared; one of two undeclared, which fails the whole
    // preparation although Mode is accepted; a field that exists only as a dynamic property; a
    // name without a factory, which fails even with no fields to set.
    struct Caso { const char* finestra; CampiFinestra campi; bool riesce; };
    const QList<Caso> casi = {
        {"frmDocumenti", {{"Mode", 1}, {"IDOperatore", 0}}, true},
        {"frmDocumenti", {{"Mode", 1}, {"Modo", 0}}, false},
        {"frmProva", {{"Mode", 1}}, false},
        {"frmNonRegistrata", {}, false},
    };
    for (const Caso& c : casi) {
        bool riuscito = true;
        try {
            Finestre::Prepara(c.finestra, c.campi);
        } catch (const Failure&) {
            riuscito = false;
        }
        EXPECT_EQ(riuscito, c.riesce) << c.finestra;
    }
    auto* documenti = WindowRegistry::get<Sostituto>("frmDocumenti");
    // The 0 set by the first row is still there: the refused second row did not disturb it.
    EXPECT_EQ(Finestre::CampoGet(documenti, "IDOperatore"), QVariant(0));
    EXPECT_THROW(Finestre::CampoGet(prova, "Mode"), Failure);
}

// Where Prepara throws, PreparaSegnalando returns null and leaves one error line that carries the
// procedure name given by the opener, so a caller that catches nothing can simply test the
// pointer.
TEST_F(FinestreTest, AnOpenerWithoutABoundaryGetsNothingAndTheLineSaysWhyUnderItsName)
{
    SostitutiReset();
    SostitutiRegistra({"frmDocumenti"});
    WindowRegistry::add("frmProva", [] { return new QWidget; });
    // A null riga marks the case that must succeed: the registry's own window comes back and the
    // log stays as it was.
    struct Caso { const char* procedura; std::function<QWidget*(const char*)> apri; const char* riga; };
    const QList<Caso> casi = {
        {"Prova1", [](const char* p) { return Finestre::PreparaSegnalando(p, "frmNonRegistrata"); },
         "Finestra frmNonRegistrata non disponibile"},
        {"Prova2", [](const char* p) { return Finestre::PreparaSegnalando(p, "frmDocumenti", {{"Mode", 1}, {"Modo", 0}}); },
         "frmDocumenti: Modo non supportato"},
        // Under the name, a window of another class than the opener's own.
        {"Prova3", [](const char* p) { return Finestre::PreparaSegnalando<Sostituto>(p, "frmProva"); },
         "Finestra frmProva non disponibile"},
        {"Prova4", [](const char* p) { return Finestre::PreparaSegnalando<Sostituto>(p, "frmDocumenti"); }, nullptr},
    };
    for (const Caso& c : casi) {
        // The log grows from case to case, so the count before the call marks where this case's
        // lines begin: with 2 lines already there, mid(2) keeps what the call added.
        const int prima = ErrorLogCount();
        QWidget* w = c.apri(c.procedura);
        const QStringList nuove = ErrorLogLines().mid(prima);
        if (!c.riga) {
            EXPECT_EQ(w, WindowRegistry::existing("frmDocumenti")) << c.procedura;
            EXPECT_TRUE(nuove.isEmpty()) << c.procedura;
            continue;
        }
        EXPECT_EQ(w, nullptr) << c.procedura;
        ASSERT_EQ(nuove.size(), 1) << c.procedura;
        EXPECT_TRUE(nuove[0].contains(c.riga)) << nuove[0].toStdString();
        EXPECT_TRUE(nuove[0].contains(QStringLiteral("Sorgente:") + c.procedura)) << nuove[0].toStdString();
    }
}

namespace {

// A window like the catalogue load's: a list over a row of buttons, the last thing at its bottom.
class FinestraConPulsanti : public QWidget {
public:
    FinestraConPulsanti()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QListWidget(this));
        chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
        l->addWidget(chiudi);
    }
    // Owned by the window through its parent; public so that a test can measure where the button
    // ends up.
    QPushButton* chiudi;
};

// The rectangle in screen coordinates. A child's geometry() is relative to its parent and could
// not be compared with the screen area.
QRect Globale(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

// A window that is not a dialog is placed as a dialog places itself: over the window it is
// opened from, or in the middle of the screen, its whole frame on the screen and its buttons in
// view; one that the program placed keeps its place.
TEST_F(FinestreTest, AWindowThatIsNotADialogOpensOnTheScreenWithItsButtonsInView)
{
    // The available area leaves out panels and docks where the platform reports them, so it can be
    // smaller than the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Caso {
        const char* nome;
        bool conProprietario;  // opened over a window at the bottom of the screen
        bool nonModale;
        std::function<void(QWidget*)> prepara;
        std::function<void(const QWidget* finestra, const QWidget* proprietario)> verifica;
    };
    // The centre may be off by up to kCorniceBordo across and kCorniceTitolo down, in either
    // direction.
    const auto alCentro = [area](const QWidget* f, const QWidget*) {
        const QPoint scarto = f->frameGeometry().center() - area.center();
        EXPECT_LE(std::abs(scarto.x()), kCorniceBordo);
        EXPECT_LE(std::abs(scarto.y()), kCorniceTitolo);
    };
    const QList<Caso> casi = {
        {"sola", false, false, [](QWidget*) {}, alCentro},
        {"non modale", false, true, [](QWidget*) {}, alCentro},
        {"sopra una finestra in basso", true, false, [](QWidget*) {},
         [](const QWidget* f, const QWidget* p) {
             // Only the horizontal centres are compared. The owner starts 80 above the bottom edge
             // and is 60 high, so its middle is about 50 above that edge, and a window taller than
             // about 100 must move up to stay on the screen.
             EXPECT_LE(std::abs(f->frameGeometry().center().x() - p->frameGeometry().center().x()), kCorniceBordo);
         }},
        {"più alta dello schermo", false, false,
         [area](QWidget* f) {
             // The explicit minimum leaves room to shrink. The height asked for is 200 more than
             // the area, so the opening itself has to reduce it.
             f->setMinimumSize(200, 100);
             f->resize(300, area.height() + 200);
         },
         [area](const QWidget* f, const QWidget*) { EXPECT_LT(f->height(), area.height()); }},
        {"già collocata", false, false, [area](QWidget* f) { f->move(area.topLeft() + QPoint(10, 20)); },
         [area](const QWidget* f, const QWidget*) { EXPECT_EQ(f->pos(), area.topLeft() + QPoint(10, 20)); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case needs a new window: a size or place left over from the previous one would
        // change where this one opens.
        WindowRegistry::clear();
        WindowRegistry::add("frmProva", [] { return new FinestraConPulsanti; });
        auto* finestra = static_cast<FinestraConPulsanti*>(WindowRegistry::get("frmProva"));
        c.prepara(finestra);
        QWidget proprietario;
        if (c.conProprietario) {
            proprietario.setGeometry(area.center().x() - 150, area.bottom() - 80, 300, 60);
            proprietario.show();
        }
        QRect telaio, pulsante;
        // The measures are taken while the window is up, because on the modal path it is already
        // closed when ModaleMostra returns.
        const auto guarda = [&] {
            telaio = finestra->frameGeometry();
            pulsante = Globale(finestra->chiudi);
        };
        if (c.nonModale) {
            Finestre::NonModaleApri("frmProva");
            guarda();
        } else {
            // The window is the timer's context object, so the call is dropped if the window is
            // destroyed first.
            QTimer::singleShot(0, finestra, [&] {
                guarda();
                finestra->close();
            });
            Finestre::ModaleMostra(finestra, c.conProprietario ? &proprietario : nullptr);
        }
        EXPECT_TRUE(area.contains(telaio)) << telaio.x() << "," << telaio.y() << " " << telaio.width() << "x" << telaio.height();
        EXPECT_TRUE(area.contains(pulsante));
        c.verifica(finestra, c.conProprietario ? &proprietario : nullptr);
        finestra->hide();
        // proprietario is destroyed at the end of this turn of the loop and would take the window
        // with it while the registry still has it.
        if (c.conProprietario)
            finestra->setParent(nullptr);
    }
}
