/*
 * Prepares time zone, message log and windows, then hands the command line to modNevari.
 */
#include <QApplication>

#include "apps/FinestreTutte.h"
#include "core/Logs.h"
#include "core/CaratteriControllo.h"
#include "shell/modNevari.h"
#include "platform/Clock.h"

int main(int argc, char** argv)
{
    Clock::ZonaLocaleFissa();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nevari"));
    QtMessaggiNelLog();
    CaratteriControlloInstalla();
    // Every library's windows, before the menu that opens them is built.
    FinestreTutteRegistra();

    const int started = modNevari::Main(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
    // Unless Main reports Running, its result is the exit code and no event loop starts. Shutdown
    // follows in both cases.
    int code = started;
    if (started == modNevari::Running)
        code = app.exec();
    modNevari::Shutdown();
    return code;
}
