#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The counter-sale panel of the main window.
class VenditaPanel : public QWidget {
    Q_OBJECT
public:
    explicit VenditaPanel(QWidget* parent = nullptr);

    // The empty state: no sale in progress.
    void LvwVenditeInitialize();

    QLineEdit* txtBarcode;
    QPushButton* cmdRegistratore;
    QPushButton* cmdEnd;
};
