#pragma once

#include <QString>

// The workstation's configuration file (Nevari.XML or the file the command line names).
QString ConfigFilePathGet();
bool ConfigLoad(const QString& path);
void ConfigDataBaseNameSave();

// What the configuration screen saves.
struct ConfigSaveValues {
    bool infoRivCompression = false;
    bool debug = false;
    QString terminal;
    bool inforivMaster = false;
    bool toolbarShow = false;
    QString scannerPort;  // as typed
    QString scannerSettings;
    QString dbServerName;
    QString dbAdminUsername;
    QString dbAdminPassword;
    QString dbUsername;
    QString dbPassword;
};

// Writes the screen's items into the file; every item must already be there, else nothing
// is written. The file keeps its other content and order.
bool ConfigSave(const QString& path, const ConfigSaveValues& values);
