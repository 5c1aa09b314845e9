#include <QApplication>

#include "core/shell/modNevari.h"
#include "maintenance/MaintenanceWindows.h"
#include "sales/SalesWindows.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nevari"));
    MaintenanceWindowsRegister();
    SalesWindowsRegister();
    modNevari::ShellWindowsRegister();

    const int started = modNevari::Main(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
    int code = started;
    if (started == modNevari::Running)
        code = app.exec();
    modNevari::Shutdown();
    return code;
}
