#pragma once

#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Richiesta Assistenza": packs a message with what a support technician needs into the day's
// archive in the program folder's TMP folder (maintenance/RichiestaAssistenza) and opens that
// folder in the desktop's file browser; the system itself sends nothing.
class frmSupportRequest : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmSupportRequest(QWidget* parent = nullptr);

    int IDDL = 0;
    QLineEdit* txtOggetto;
    QPlainTextEdit* txtMessaggio;
    QComboBox* cboDL;
    QPushButton* cmdSave;
    QPushButton* CmdClose;

    void DLRefresh();
    void cmdSave_Click();
    static bool SupportRequestShow(const QString& path);

protected:
    void Caricamento() override;
};
