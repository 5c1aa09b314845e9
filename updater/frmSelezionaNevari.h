#pragma once

#include <functional>

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPushButton;

// "Seleziona percorso...": where the main program is, when it is not in the installation folder.
// Confirming an existing file makes its folder the installation.
class frmSelezionaNevari : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmSelezionaNevari(const QString& eseguibile, QWidget* parent = nullptr);

    void cmdSeleziona_Click();
    void cmdOk_Click();

    // The file the browse button picks; empty when cancelled. The system's dialog by default.
    std::function<QString(const QString& cartella)> sceltaFile;
    // The path confirmed, once "cmdOk" has accepted.
    QString scelto;

    QLineEdit* txtPath;
    QPushButton* cmdSeleziona;
    QPushButton* cmdOk;
    QPushButton* cmdChiudi;
};
