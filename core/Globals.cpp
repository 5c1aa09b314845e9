/*
 * Holds the program-wide values as plain globals that start out empty, zero, false or null, plus a
 * title kept private to the code here and reached through a getter and a setter.
 */
#include "core/Globals.h"

QString gDBServerName;
QString gDBUsername;
QString gDBPassword;
QString gDBAdminUsername;
QString gDBAdminPassword;
QString gDataBaseName;
QString gTerminal;
bool gInfoRivMaster = false;
bool gInfoRivCompression = false;
QString gInfoRivBasePath;
bool gDebug = false;
bool gToolbarShow = false;
int gBarcodeScannerPort = 0;
QString gBarcodeScannerSettings;
QString gBancoBarcode;
QString gBancoBarcode1;
QString gBancoBarcode2;
QString gBancoBarcode3;
QString gBancoBarcode4;
QString gFotoServerUrl;

QString gCommandLine;
CNevari* gApp = nullptr;
int gIDUtente = 0;
int gNumDL = 0;
int gTipoPagamentoScontrino = 0;
bool gVendiUltimaUscita = false;

namespace {
QString gProgramTitle;
}

// The fallback is applied on reading, so an empty title can be stored as it is and still reads as
// "Nevari".
QString ProgramTitle()
{
    return gProgramTitle.isEmpty() ? QStringLiteral("Nevari") : gProgramTitle;
}

void ProgramTitleSet(const QString& title)
{
    gProgramTitle = title;
}

// Each value is put back by hand: a global added above needs its line here too, or its value
// carries over from one test to the next. gApp and the title are not touched.
void GlobalsReset()
{
    gDBServerName.clear();
    gDBUsername.clear();
    gDBPassword.clear();
    gDBAdminUsername.clear();
    gDBAdminPassword.clear();
    gDataBaseName.clear();
    gTerminal.clear();
    gInfoRivMaster = false;
    gInfoRivCompression = false;
    gInfoRivBasePath.clear();
    gDebug = false;
    gToolbarShow = false;
    gBarcodeScannerPort = 0;
    gBarcodeScannerSettings.clear();
    gBancoBarcode.clear();
    gBancoBarcode1.clear();
    gBancoBarcode2.clear();
    gBancoBarcode3.clear();
    gBancoBarcode4.clear();
    gFotoServerUrl.clear();
    gCommandLine.clear();
    gIDUtente = 0;
    gNumDL = 0;
    gTipoPagamentoScontrino = 0;
    gVendiUltimaUscita = false;
}
