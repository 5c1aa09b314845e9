#pragma once

#include "core/FinestraDialogo.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Operazione Log": one entry of the operations log, read only, with the rejected record of an
// InfoRiv error. The opener sets IDOperazioneLog, then shows it modally.
class frmOperazioneLog : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDOperazioneLog MEMBER IDOperazioneLog)
public:
    explicit frmOperazioneLog(QWidget* parent = nullptr);

    int IDOperazioneLog = 0;

    QLineEdit* txtDescrizione;
    QLineEdit* txtMessaggio;
    QLineEdit* txtDataOra;
    QLineEdit* txtTipoRecord;
    QLineEdit* txtNumCampiErrati;
    QPlainTextEdit* txtRecord;
    QPushButton* cmdChiudi;

    bool OperazioneLogLoad();

protected:
    void Caricamento() override;
};
