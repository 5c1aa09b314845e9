#pragma once

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QStringList>

class QLabel;
class QTreeWidget;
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

    // Fills the emptied list with the rows (key, texts) while the panel stands in its place;
    // false when "&Annulla" stopped it, and then the list is empty.
    using Righe = QList<QPair<int, QStringList>>;
    bool Riempi(QTreeWidget* lista, const Righe& righe, const QList<int>& aDestra);

    void Inizia(int massimo);
    // One more row done; false once "&Annulla" was pressed.
    bool Avanza();
    bool Annullato() const { return annullato; }

private:
    bool annullato = false;
};
