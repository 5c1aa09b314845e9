#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>

#include "apps/FinestreTutte.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"

namespace {

// A shop counter's screen, less its task bar.
constexpr int kLarghezza = 1024;
constexpr int kAltezza = 740;

// The least a window can be made: what its constructor fixed, or what its layout needs.
QSize Minima(QWidget* w)
{
    QSize m = w->minimumSize();
    if (QLayout* l = w->layout(); l && l->sizeConstraint() != QLayout::SetNoConstraint)
        m = m.expandedTo(l->totalMinimumSize());
    return m;
}

class FinestreSchermoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        FinestreTutteRegistra();
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        WindowRegistry::clear();  // the main window asks before it closes
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
};

}  // namespace

TEST_F(FinestreSchermoTest, EveryRegisteredWindowFitsACounterScreenAtItsMinimumSize)
{
    // A window whose load opens another one modally: that one is closed, the check goes on.
    QTimer chiudi;
    QObject::connect(&chiudi, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
    QStringList fuori;
    const QStringList nomi = WindowRegistry::names();
    ASSERT_GT(nomi.size(), 50);
    for (const QString& nome : nomi) {
        QWidget* w = WindowRegistry::get(nome);
        ASSERT_NE(w, nullptr) << nome.toStdString();
        chiudi.start(200);
        w->show();
        chiudi.stop();
        const QSize m = Minima(w);
        if (m.width() > kLarghezza || m.height() > kAltezza || w->width() > kLarghezza || w->height() > kAltezza)
            fuori << QStringLiteral("%1: minima %2 x %3, aperta %4 x %5")
                         .arg(nome).arg(m.width()).arg(m.height()).arg(w->width()).arg(w->height());
        w->hide();
    }
    EXPECT_TRUE(fuori.isEmpty()) << "Finestre oltre " << kLarghezza << " x " << kAltezza << ":\n"
                                 << fuori.join(QLatin1Char('\n')).toStdString();
}
