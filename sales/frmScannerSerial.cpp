/*
 * Gathers the bytes of a serial port into whole codes and puts each one through the sale screen.
 * The port's readyRead feeds Ricevi, which cuts the codes out through mBuffer, lists them and
 * passes them one by one to ScannerSerialRead. There a code fills the sale screen's barcode box,
 * is looked up and, when its product loads, becomes a row of the sale. The constructor opens the
 * port and the destructor closes it.
 */
#include "sales/frmScannerSerial.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSerialPort>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "core/Logs.h"
#include "platform/Confine.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "sales/VenditaPanel.h"

QStringList ScannerCodiciTaglia(QByteArray& buffer, const QByteArray& blocco)
{
    buffer.append(blocco);
    QStringList codici;
    qsizetype da = 0;
    // da is where the next code starts. With 80 in the buffer and a chunk of 12 CR LF 34, the line
    // feed is at 5: the code is the six characters 8012 CR LF, da becomes 6 and 34 stays for the
    // next chunk.
    for (qsizetype lf = buffer.indexOf('\n'); lf >= 0; lf = buffer.indexOf('\n', da)) {
        codici.append(QString::fromLatin1(buffer.mid(da, lf + 1 - da)));
        da = lf + 1;
    }
    buffer.remove(0, da);
    return codici;
}

frmScannerSerial::frmScannerSerial(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmScannerSerial"));
    setWindowTitle(QStringLiteral("Scanner Seriale"));
    auto* layout = new QVBoxLayout(this);
    lstMsg = new QListWidget(this);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    chkViewLog = new QCheckBox(QStringLiteral("Visualizza Codici"), this);
    chkViewLog->setObjectName(QStringLiteral("chkViewLog"));
    layout->addWidget(lstMsg, 1);
    layout->addWidget(chkViewLog);
    MSComm = new QSerialPort(this);
    // Every chunk as it arrives: nothing waiting on the port is ever thrown away.
    connect(MSComm, &QSerialPort::readyRead, this, [this] { Ricevi(MSComm->readAll()); });
    ScannerSerialOpen();
}

frmScannerSerial::~frmScannerSerial()
{
    // The port is a child of this widget, so it still exists here; the base class deletes it
    // afterwards.
    ScannerSerialClose();
}

void frmScannerSerial::ScannerSerialOpen()
{
    // The program goes on without the scanner: the error log says why.
    const QString nome = QStringLiteral("ScannerSerialOpen");
    if (!SerialPortSetup(*MSComm, gBarcodeScannerPort, gBarcodeScannerSettings, 0)) {
        ErrorReport(nome, QString(), Fallimento(QStringLiteral("Impostazioni non valide: ") + gBarcodeScannerSettings, nome));
        return;
    }
    if (MSComm->isOpen())
        MSComm->close();
    if (!MSComm->open(QIODevice::ReadWrite))
        ErrorReport(nome, QString(), Fallimento(MSComm->portName() + QStringLiteral(": ") + MSComm->errorString(), nome));
}

void frmScannerSerial::ScannerSerialClose()
{
    if (MSComm->isOpen())
        MSComm->close();
}

void frmScannerSerial::messaggio(const QString& testo)
{
    lstMsg->addItem(testo);
    // takeItem gives up ownership, so the oldest line has to be deleted here.
    while (lstMsg->count() > kRigheMassime)
        delete lstMsg->takeItem(0);
}

void frmScannerSerial::Ricevi(const QByteArray& blocco)
{
    if (blocco.isEmpty())
        return;
    const QStringList codici = ScannerCodiciTaglia(mBuffer, blocco);
    if (codici.isEmpty())
        return;
    messaggio(QStringLiteral("Buffer=") + QString::fromLatin1(blocco));
    for (const QString& c : codici) {
        messaggio(c);
        ScannerSerialRead(c);
    }
}

void frmScannerSerial::ScannerSerialRead(const QString& codice)
{
    if (chkViewLog->isChecked()) {
        messaggio(codice);
        lstMsg->setCurrentRow(lstMsg->count() - 1);
    }
    // A code ended by a line feed alone is not a code.
    if (!codice.endsWith(QLatin1String("\r\n")))
        return;
    VenditaPanel* vendita = VenditaPanel::Principale();
    if (!vendita)
        return;
    // Drops the CR LF: of the six characters of 8012 CR LF the first four are kept.
    vendita->txtBarcode->setText(codice.left(codice.size() - 2));
    const int id = vendita->UscitaFind(vendita->txtBarcode->text());
    // Asked before the zero key, so that a lost connection does not end in the message for an
    // unknown barcode.
    if (vendita->CollegamentoPersoMostra())
        return;
    if (id == 0) {
        MsgBox(QStringLiteral("Barcode non trovato"), vbOKOnly);
        return;
    }
    if (vendita->CaricaProdotto(id))
        vendita->DocumentoVenditaRigaAdd();
}
