#pragma once

#include <QWidget>

// The serial barcode scanner: loaded without being shown when a scanner port is configured.
class frmScannerSerial : public QWidget {
    Q_OBJECT
public:
    explicit frmScannerSerial(QWidget* parent = nullptr);
};
