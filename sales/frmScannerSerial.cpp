#include "sales/frmScannerSerial.h"

frmScannerSerial::frmScannerSerial(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Scanner seriale"));
}
