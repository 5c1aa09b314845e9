#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/Finestre.h"
#include "core/WindowRegistry.h"
#include "shell/tests/Sostituti.h"
#include "platform/Failure.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

class FinestreTest : public ProgramFolderTest {
protected:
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
    w->setParent(nullptr);
}

TEST_F(FinestreTest, FieldsAreThoseTheWindowDeclares)
{
    SostitutiReset();
    SostitutiRegistra({"frmDocumenti"});
    WindowRegistry::add("frmProva", [] { return new QWidget; });
    QWidget* prova = WindowRegistry::get("frmProva");
    prova->setProperty("Mode", 1);  // a property of the moment is not a field of the window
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
    EXPECT_EQ(Finestre::CampoGet(documenti, "IDOperatore"), QVariant(0));
    EXPECT_THROW(Finestre::CampoGet(prova, "Mode"), Failure);
}

TEST_F(FinestreTest, AnOpenerWithoutABoundaryGetsNothingAndTheLineSaysWhyUnderItsName)
{
    SostitutiReset();
    SostitutiRegistra({"frmDocumenti"});
    WindowRegistry::add("frmProva", [] { return new QWidget; });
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
