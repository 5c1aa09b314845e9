#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QListWidget;
class QSerialPort;

// The serial barcode scanner: loaded without being shown when a scanner port is configured. It
// opens the port, cuts what arrives into codes at every line feed and sells each code ended by
// CR LF at once on the sale screen, exactly as scanned (no command codes, in-store codes or
// cards on this road).
class frmScannerSerial : public QWidget {
    Q_OBJECT
public:
    explicit frmScannerSerial(QWidget* parent = nullptr);
    ~frmScannerSerial() override;

    // The diagnostic list keeps only its latest lines.
    static constexpr int kRigheMassime = 200;

    void ScannerSerialOpen();
    void ScannerSerialClose();
    // What arrived: every code up to and including a line feed is handed on, in order; what
    // follows the last line feed waits for the next chunk.
    void Ricevi(const QByteArray& blocco);
    void ScannerSerialRead(const QString& codice);

    QSerialPort* MSComm;
    QListWidget* lstMsg;
    QCheckBox* chkViewLog;

private:
    void messaggio(const QString& testo);

    QByteArray mBuffer;
};

// The codes a chunk completes: the buffer takes the chunk, gives back each text up to and
// including a line feed, and keeps the rest.
QStringList ScannerCodiciTaglia(QByteArray& buffer, const QByteArray& blocco);
