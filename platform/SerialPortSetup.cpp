/*
 * Maps port numbers to devices and applies a settings text to a QSerialPort. The device table is
 * shared by the whole process and read when a port is set up, so changing it does not alter ports
 * already configured.
 */
#include "platform/SerialPortSetup.h"

#include <QHash>
#include <QSerialPort>

namespace {
QHash<int, QString>& dispositivi()
{
    static QHash<int, QString> d;
    return d;
}
}  // namespace

QString SerialPortName(int number)
{
    const QString d = dispositivi().value(number);
    if (!d.isEmpty())
        return d;
    // Without a configured device, port 1 is /dev/ttyS0 and port 3 is /dev/ttyS2; qMax keeps zero
    // and negative numbers at /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(qMax(0, number - 1));
}

void SerialPortDeviceSet(int number, const QString& device)
{
    if (device.isEmpty())
        dispositivi().remove(number);
    else
        dispositivi().insert(number, device);
}

void SerialPortDevicesClear()
{
    dispositivi().clear();
}

bool SerialPortSetup(QSerialPort& port, int number, const QString& settings, int handshaking)
{
    // Name, flow control and buffer size are set before the text is parsed, so a false return can
    // leave the port partly configured.
    port.setPortName(SerialPortName(number));
    switch (handshaking) {
    case 1: port.setFlowControl(QSerialPort::SoftwareControl); break;
    case 2:
    case 3: port.setFlowControl(QSerialPort::HardwareControl); break;
    default: port.setFlowControl(QSerialPort::NoFlowControl); break;
    }
    port.setReadBufferSize(1024);

    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    // Only the first letter counts, in any case: "N" and "none" both mean no parity. An empty part
    // gives a null QChar, which matches no branch and ends in false.
    const QString p = parts[1].trimmed().toLower();
    const QChar parity = p.isEmpty() ? QChar() : p.at(0);
    // Text that is not a number becomes 0 here and is refused by the 5 to 8 range check.
    const int data = parts[2].trimmed().toInt();
    const QString stop = parts[3].trimmed();
    if (data < 5 || data > 8)
        return false;
    port.setBaudRate(baud);
    // The cast holds because the DataBits enumerators have the values 5 to 8, the range just
    // checked.
    port.setDataBits(QSerialPort::DataBits(data));
    if (parity == QLatin1Char('n'))
        port.setParity(QSerialPort::NoParity);
    else if (parity == QLatin1Char('e'))
        port.setParity(QSerialPort::EvenParity);
    else if (parity == QLatin1Char('o'))
        port.setParity(QSerialPort::OddParity);
    else if (parity == QLatin1Char('m'))
        port.setParity(QSerialPort::MarkParity);
    else if (parity == QLatin1Char('s'))
        port.setParity(QSerialPort::SpaceParity);
    else
        return false;
    if (stop == QLatin1String("1"))
        port.setStopBits(QSerialPort::OneStop);
    else if (stop == QLatin1String("1.5"))
        port.setStopBits(QSerialPort::OneAndHalfStop);
    else if (stop == QLatin1String("2"))
        port.setStopBits(QSerialPort::TwoStop);
    else
        return false;
    return true;
}
