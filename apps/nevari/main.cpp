#include <QApplication>

#include "admin/AdminWindows.h"
#include "catalogue/CatalogueWindows.h"
#include "core/CaratteriControllo.h"
#include "shell/modNevari.h"
#include "documents/DocumentsWindows.h"
#include "documents/statements/StatementsWindows.h"
#include "exchange/flussi/FlussiWindows.h"
#include "exchange/inviaricevi/InviaRiceviWindows.h"
#include "exchange/messaggi/MessaggiWindows.h"
#include "goods/ControlloBollaWindows.h"
#include "goods/ResaWindows.h"
#include "goods/requests/RichiesteWindows.h"
#include "parties/PartiesWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/Clock.h"
#include "reports/ReportsWindows.h"
#include "sales/SalesWindows.h"

int main(int argc, char** argv)
{
    Clock::ZonaLocaleFissa();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nevari"));
    CaratteriControlloInstalla();
    // Every library's windows, before the menu that opens them is built.
    AdminWindowsRegister();
    CatalogueWindowsRegister();
    DocumentsWindowsRegister();
    StatementsWindowsRegister();
    ControlloBollaWindowsRegister();
    ResaWindowsRegister();
    RichiesteWindowsRegister();
    FlussiWindowsRegister();
    MessaggiWindowsRegister();
    InviaRiceviWindowsRegister();
    MaintenanceWindowsRegister();
    PartiesWindowsRegister();
    ReportsWindowsRegister();
    SalesWindowsRegister();
    modNevari::ShellWindowsRegister();

    const int started = modNevari::Main(QApplication::arguments().mid(1).join(QLatin1Char(' ')));
    int code = started;
    if (started == modNevari::Running)
        code = app.exec();
    modNevari::Shutdown();
    return code;
}
