#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QProcess;
class QTemporaryDir;

// A serial line for one test: a socat pseudo-terminal pair, raw, without echo. The program opens
// one end (programma()); the test is the device on the other and reads byte for byte what
// arrived, and sends what the device sends. Stopped and removed when the object goes.
class PtyCoppia {
public:
    PtyCoppia();
    ~PtyCoppia();
    PtyCoppia(const PtyCoppia&) = delete;
    PtyCoppia& operator=(const PtyCoppia&) = delete;

    bool pronta() const { return fd_ >= 0; }
    QString programma() const;  // the device name the program opens
    // Everything that arrived, read until nothing more comes for quieteMs.
    QByteArray leggi(int quieteMs = 300);
    // What arrived up to and with the bytes a whole answer ends with, however slowly they come;
    // a wrong answer, which never ends so, is read until nothing more comes for a minute.
    QByteArray leggiFino(const QByteArray& fine);
    // Sends the bytes to the program, as the device does; false when the line is gone.
    bool scrivi(const QByteArray& dati);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> socat_;
    int fd_ = -1;
};
