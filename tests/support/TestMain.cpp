/*
 * Runs the tests inside a QApplication, with a listener that ends each test's waiting modal
 * actions.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Connection.h"
#include "tests/support/ModalDriver.h"

namespace {

// Once appended, the listener belongs to googletest, which deletes it.
class FineTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ModalDriverFineTest(); }
};

}  // namespace

int main(int argc, char** argv)
{
    Clock::ZonaLocaleFissa();
    // Qt reads this when the QApplication is built, so it is set before; a platform already chosen
    // wins.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nevari"));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FineTest);
    const int result = RUN_ALL_TESTS();
    ConnectionPool::closeIdle();
    return result;
}
