#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The program's title and version, its change history and the system information program.
class frmAbout : public QDialog {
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
};

// One value of the workstation's settings (group and name), in place of a registry read:
// false, with an empty value, when it is missing or empty.
bool GetKeyValue(const QString& chiave, const QString& nome, QString& valore);
