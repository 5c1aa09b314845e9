#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Rilevamento": the shop's answer to one survey row, the stock counted and whether the sales
// were recorded with the scanner; a save stamps it with today's date and the time now. "&Salva"
// closes the window with ret true; Enter stores the answer and leaves it open. Both check the
// box first: an empty box is no answer.
class frmRilevamento : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDRilevamento MEMBER IDRilevamento)

public:
    explicit frmRilevamento(QWidget* parent = nullptr);

    bool ret = false;
    int IDRilevamento = 0;

    QLineEdit* txtGiacenza;
    QCheckBox* chKScanner;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RilevamentoLoad();
    bool RilevamentoSave();
    // The checks of a save: a value in the box, and a valid one.
    bool GiacenzaCheck();
    void cmdOK_Click();
};
