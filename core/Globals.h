#pragma once

#include <QString>

class CNevari;

// Module-level values of the program, one set for the whole run.

// Configuration (read by ConfigLoad).
extern QString gDBServerName;
extern QString gDBUsername;
extern QString gDBPassword;
extern QString gDBAdminUsername;
extern QString gDBAdminPassword;
extern QString gDataBaseName;
extern QString gTerminal;
extern bool gInfoRivMaster;
extern bool gInfoRivCompression;
extern QString gInfoRivBasePath;
extern bool gDebug;
extern bool gToolbarShow;
extern int gBarcodeScannerPort;
extern QString gBarcodeScannerSettings;
extern QString gBancoBarcode;
extern QString gBancoBarcode1;
extern QString gBancoBarcode2;
extern QString gBancoBarcode3;
extern QString gBancoBarcode4;
extern QString gFotoServerUrl;

// Start-up and session.
extern QString gCommandLine;
extern CNevari* gApp;
extern int gIDUtente;
extern int gNumDL;

// Counter sale.
extern int gTipoPagamentoScontrino;  // payment mode of the receipt being printed
extern bool gVendiUltimaUscita;      // the sale's issue lists offer only the latest issues

// The program's title: window captions, message titles, the application log's name.
QString ProgramTitle();
// A program of the installation other than the main one names itself (the restore tool
// "Kambrel"); empty gives back the main program's title.
void ProgramTitleSet(const QString& title);

// Back to the values of a program that has just started (tests).
void GlobalsReset();
