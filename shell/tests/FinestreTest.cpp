#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include "core/WindowRegistry.h"
#include "shell/Finestre.h"
#include "shell/tests/Sostituti.h"
#include "platform/Failure.h"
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
