#pragma once

#include <QString>

class QSerialPort;

// Serial ports are numbered as the shop's configuration numbers them (1, 2, ...). Port n is
// the device the workstation's configuration names for it, otherwise /dev/ttyS<n-1>.
QString SerialPortName(int number);
// The device of port n; an empty name restores the default.
void SerialPortDeviceSet(int number, const QString& device);
void SerialPortDevicesClear();

// Applies a port number, a settings text ("9600,n,8,1": speed, parity, data bits, stop bits)
// and a flow control (0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both) without opening the port.
// False when the settings text cannot be read.
bool SerialPortSetup(QSerialPort& port, int number, const QString& settings, int handshaking);
