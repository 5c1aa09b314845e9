/*
 * Calls the registration function of each library in turn, so that a program linking them all
 * needs a single call to have their windows in the registry.
 */
#include "apps/FinestreTutte.h"

#include "admin/AdminWindows.h"
#include "bar/BarWindows.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/products/FotoWindows.h"
#include "catalogue/products/ProductsWindows.h"
#include "documents/DocumentsWindows.h"
#include "documents/statements/StatementsWindows.h"
#include "exchange/flussi/FlussiWindows.h"
#include "exchange/inviaricevi/InviaRiceviWindows.h"
#include "exchange/messaggi/MessaggiWindows.h"
#include "goods/ControlloBollaWindows.h"
#include "goods/ResaWindows.h"
#include "goods/requests/RichiesteWindows.h"
#include "inforiv/caricamento/CaricamentoWindows.h"
#include "maintenance/MaintenanceWindows.h"
#include "parties/PartiesWindows.h"
#include "reports/ReportsWindows.h"
#include "reports/labels/LabelsWindows.h"
#include "reservations/PrenotazioniWindows.h"
#include "sales/SalesWindows.h"
#include "shell/modNevari.h"

// A library left out here still compiles and links, but its windows are not registered by this
// call. A new library therefore needs both its include above and its line below. The shell's
// windows are registered by modNevari, inside its own namespace, unlike the free functions of the
// others.
void FinestreTutteRegistra()
{
    AdminWindowsRegister();
    CatalogueWindowsRegister();
    ProductsWindowsRegister();
    FotoWindowsRegister();
    DocumentsWindowsRegister();
    StatementsWindowsRegister();
    ControlloBollaWindowsRegister();
    ResaWindowsRegister();
    RichiesteWindowsRegister();
    FlussiWindowsRegister();
    MessaggiWindowsRegister();
    InviaRiceviWindowsRegister();
    MaintenanceWindowsRegister();
    CaricamentoWindowsRegister();
    PartiesWindowsRegister();
    ReportsWindowsRegister();
    LabelsWindowsRegister();
    SalesWindowsRegister();
    BarWindowsRegister();
    PrenotazioniWindowsRegister();
    modNevari::ShellWindowsRegister();
}
