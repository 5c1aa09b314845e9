// Fuzzing of the configuration loader: any file either loads or is refused with an error
// line; a loaded file that the configuration screen saves back loads again to the same values.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/ConfigFile.h"
#include "core/Globals.h"
#include "platform/ProgramFolder.h"

namespace {

// Aborts so that the fuzzer takes a broken invariant for a crash and keeps the input that caused
// it.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Gathers the globals that ConfigLoad fills into the form ConfigSave takes. The port is a number
// in the globals but text here.
ConfigSaveValues current()
{
    ConfigSaveValues v;
    v.infoRivCompression = gInfoRivCompression;
    v.debug = gDebug;
    v.terminal = gTerminal;
    v.inforivMaster = gInfoRivMaster;
    v.toolbarShow = gToolbarShow;
    v.scannerPort = QString::number(gBarcodeScannerPort);
    v.scannerSettings = gBarcodeScannerSettings;
    v.dbServerName = gDBServerName;
    v.dbAdminUsername = gDBAdminUsername;
    v.dbAdminPassword = gDBAdminPassword;
    v.dbUsername = gDBUsername;
    v.dbPassword = gDBPassword;
    return v;
}

// A field added to ConfigSaveValues must be added here and in current(), or its round trip goes
// unchecked.
bool same(const ConfigSaveValues& a, const ConfigSaveValues& b)
{
    return a.infoRivCompression == b.infoRivCompression && a.debug == b.debug && a.terminal == b.terminal &&
           a.inforivMaster == b.inforivMaster && a.toolbarShow == b.toolbarShow && a.scannerPort == b.scannerPort &&
           a.scannerSettings == b.scannerSettings && a.dbServerName == b.dbServerName &&
           a.dbAdminUsername == b.dbAdminUsername && a.dbAdminPassword == b.dbAdminPassword &&
           a.dbUsername == b.dbUsername && a.dbPassword == b.dbPassword;
}

// One scratch folder serves the whole process; the program folder is set on the first call, before
// any load.
QString folder()
{
    static QTemporaryDir dir;
    static bool set = false;
    if (!set) {
        ProgramFolderSet(dir.path());
        set = true;
    }
    return dir.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder() + QStringLiteral("/Nevari.XML");
    {
        // The inner block closes the file, so its bytes are on disk before ConfigLoad opens it.
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The error log would grow with every refused input.
    static int runs = 0;
    if (++runs % 1000 == 0)
        QDir(folder() + QStringLiteral("/LOGS")).removeRecursively();
    if (!ConfigLoad(path))
        return 0;
    // Copied before the second load, which overwrites the same globals.
    const ConfigSaveValues loaded = current();
    // A refused save is accepted, since a file can load and still lack an element that saving
    // needs. Only a save that reports success must load again.
    if (ConfigSave(path, loaded)) {
        check(ConfigLoad(path), "a saved configuration does not load");
        check(same(current(), loaded), "a saved configuration loads to other values");
    }
    return 0;
}
