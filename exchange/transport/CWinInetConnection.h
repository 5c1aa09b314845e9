#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the system reports of the network at one moment.
struct StatoRete {
    bool connesso = false;    // an interface is up with a default route
    bool puntoPunto = false;  // that interface is point-to-point (a modem line)
    bool proxy = false;       // a proxy is configured for the internet
    QString nome;             // the interface
    int errore = 0;           // the system's error code when the state could not be read
};
using FonteStatoRete = std::function<StatoRete()>;

// The state of this workstation: the default route of /proc/net/route or /proc/net/ipv6_route,
// its interface's flags from /sys/class/net, a proxy from the usual environment variables.
StatoRete StatoReteSistema();

// The dial-up commands, each a program and its arguments (run without a shell), from
// "Nevari.ini" in the program folder:
//   [Connessione]
//   Chiamata=/usr/bin/pon            brings the line up; exit code 0 when it did
//   ChiamataArgomenti=provider       comma-separated
//   Riaggancio=/usr/bin/poff
//   RiaggancioArgomenti=provider
struct ComandiChiamata {
    QStringList dial;
    QStringList hangUp;
};
ComandiChiamata ComandiChiamataGet();

// Whether the workstation reaches the internet, and bringing it on line when it does not.
// The state comes from the source given (the system's by default). This system has no global
// offline mode: IsOffline stays False and SetGlobalOnline / SetGlobalOffline change nothing.
// Dial-up is installed when the configuration holds a dial command; Dial runs it and HangUp
// runs the hang-up command.
//
// Failures are raised to the caller as a Failure: number -2147220504 plus the system's code,
// source "CWinInetConnection." and the operation, description "Win32API Error: " (codes up to
// 12000) or "WinInet API Error: " (above), the code, a blank and its text. Dial and Autodial
// keep theirs: an error line, and False.
class CWinInetConnection {
public:
    explicit CWinInetConnection(FonteStatoRete fonte = StatoReteSistema, ComandiChiamata comandi = ComandiChiamataGet());

    void Refresh();
    bool IsConnected() const { return connected_; }
    bool IsOffline() const { return offline_; }
    bool IsRasInstalled() const { return ras_; }
    bool UseProxy() const { return proxy_; }
    bool UseLAN() const { return lan_; }
    bool UseModem() const { return modem_; }
    bool IsConnectionConfigured() const { return configured_; }
    QString ConnectionName() const { return name_; }

    bool SetGlobalOnline();
    bool SetGlobalOffline();
    bool GoOnline(const QString& strURL, long hwndParentWindow);
    bool Dial(long hwndParentWindow, const QString& strConnectionName, long lOption, bool bShowOfflineButton);
    bool HangUp();
    bool Autodial(long hwndParentWindow, long lOption, bool bFailIfSecurityCheck);
    void AutodialHangup();
    QString GetWinApiDesc(long lErrNumber) const;

    static constexpr long kErroreBase = -2147220504;
    // How long a dial or hang-up command may take before it counts as failed.
    static constexpr int kAttesaComandoMs = 180000;

private:
    QString GetWinInetDesc(long code) const;
    // Raises the class error for the code, when there is one.
    [[noreturn]] void raise(const QString& procedura, int code) const;
    void ProcessError(const QString& procedura, int code) const;
    // Runs a command; 0 when it ended with exit code 0, else the system's code of the failure.
    int esegui(const QStringList& comando) const;
    // Dial and Autodial: the dial command run, its failure kept as an error line.
    bool chiama(const QString& procedura);

    FonteStatoRete fonte_;
    ComandiChiamata comandi_;
    bool connected_ = false;
    bool modem_ = false;
    bool lan_ = false;
    bool proxy_ = false;
    bool ras_ = false;
    bool offline_ = false;
    bool configured_ = false;
    QString name_;
    long dialConnection_ = 0;
};

// The first step of a run over the internet, told line by line to the run's activity list: the
// connection found, the line brought up when it is down and dial-up is installed. What it did,
// for the end of the run (hang up what it dialled, go back off line). Raises as Refresh does.
struct ConnessionePreparata {
    bool chiamata = false;  // this run dialled
    bool inLinea = false;   // this run left the offline mode
};
ConnessionePreparata ConnessioneInternetPrepara(CWinInetConnection& rete, const std::function<void(const QString&)>& msgAdd);

