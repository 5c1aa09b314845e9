#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QPushButton;

// The program's title and version, its change history and the system information program.
class frmAbout : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    QPushButton* cmdHistory;

    void Form_Load();
    // Starts the configured system information program, or tells the user it is not available.
    void StartSysInfo();
    // Opens the change history, or tells the user why it does not open.
    void cmdHistory_Click();

protected:
    void Caricamento() override { Form_Load(); }
};

// One value of the workstation's settings (group and name), in place of a registry read:
// false, with an empty value, when it is missing or empty.
bool GetKeyValue(const QString& chiave, const QString& nome, QString& valore);
