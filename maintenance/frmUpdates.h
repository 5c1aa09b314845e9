#pragma once

#include <memory>

#include "core/FinestraDialogo.h"
#include "maintenance/AggiornamentiScarica.h"

class CWinInetConnection;
class QListWidget;
class QPushButton;

// "Aggiornamenti": fetches the program's updates, extracts them and, once the user agrees,
// starts the updater. The one window object lives for the program's run, so the archives
// taken are counted across its showings; the scheduled event sets flgUpdates and the run
// starts as the window loads.
class frmUpdates : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool flgUpdates MEMBER flgUpdates)
    Q_PROPERTY(bool ResetNevari MEMBER ResetNevari)

public:
    explicit frmUpdates(QWidget* parent = nullptr);
    ~frmUpdates() override;

    bool flgUpdates = false;
    bool ResetNevari = false;

    void cmdScarica_Click();
    void MsgAdd(const QString& testo);
    // The connection state the next run uses (the system's unless a test sets its own).
    void ReteImposta(std::unique_ptr<CWinInetConnection> rete);
    void reject() override;

    QListWidget* lstMsg;
    QPushButton* cmdScarica;
    QPushButton* cmdChiudi;

protected:
    void Caricamento() override;

private:
    ScaricoAggiornamenti mScarico;
    std::unique_ptr<CWinInetConnection> mRete;
    bool mInCorso = false;
};
