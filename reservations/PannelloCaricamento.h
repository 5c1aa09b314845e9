#pragma once

#include <QGroupBox>

class QLabel;
class QProgressBar;
class QPushButton;

// The panel shown while a search fills a list: a text, the progress, its percentage and
// "&Annulla", which stops the filling at the next row. Between rows the window's pending events
// run, so that the button can be pressed.
class PannelloCaricamento : public QGroupBox {
    Q_OBJECT
public:
    explicit PannelloCaricamento(const QString& testo, QWidget* parent = nullptr);

    QLabel* Label5;
    QProgressBar* ProgressBar;
    QLabel* LblProg;
    QPushButton* cmdAnnulla;

    void Inizia(int massimo);
    // One more row done; false once "&Annulla" was pressed.
    bool Avanza();
    bool Annullato() const { return annullato; }

private:
    bool annullato = false;
};
