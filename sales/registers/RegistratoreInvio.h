#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "sales/registers/ScontrinoTesti.h"

class Connection;
class QDateTime;
class QSerialPort;

// Sending a sale to the shop's cash register, without any window: the sale's rows with their
// departments, then the configured model's start, row and end steps. A step that fails is
// reported and ends that receipt: no receipt missing a row is ever closed on the register.

// The RCH maker's control: opened on the main window's serial port, one command at a time, closed.
// Each operation throws a Failure when it cannot be done; its whole-number results are not examined.
class RchControllo {
public:
    virtual ~RchControllo() = default;
    virtual int Apri(QSerialPort* porta) = 0;
    virtual int InviaComando(qint32 comando, qint16 opzione, const QString& testo) = 0;
    virtual void Chiudi() = 0;
};
// The program's control: there is no such control on Linux, so opening it reports the model
// unavailable.
std::unique_ptr<RchControllo> RchControlloDiSistema();

// The rows of the sale, the row added last first, each with its product type's department.
QList<RigaScontrino> ScontrinoRigheLeggi(Connection& cn, int IDDocumento);

struct InvioScontrino {
    bool attivo = false;      // a register is in use (gRegistratoreAttivo)
    QString modello;          // gRegistratoreTipo
    int tipoPagamento = 0;    // gTipoPagamentoScontrino
    int IDDocumento = 0;      // the sale
    QSerialPort* porta = nullptr;  // the main window's serial port, set up but not opened
    RchControllo* rch = nullptr;
    QString contante;         // the change window's cash field; empty when it is not open
    QString cartellaBase;     // the folder the receipt files' fixed folders hang from
    bool apertoAnnullato = false;  // the cashier cancelled the receipt left open on the register
};

// A receipt whose closing command did not reach the register (a write failed or never ended)
// stays open there: the next receipt's rows would join it. It is remembered per workstation, in
// the register's folder, until a receipt goes through; meanwhile a receipt goes only with
// apertoAnnullato, once the cashier has cancelled the open one on the register.
bool ScontrinoApertoPresente(const QString& cartellaBase);

// Sends the sale to the register. False when a step failed: reported under
// "RegistratoreInvioDati", the receipt is ended there; on a serial line what was still pending
// is discarded before the port closes. With no register in use nothing is sent
// and the result is true.
bool ScontrinoInvia(const InvioScontrino& invio);

// The CUSTOMFILE receipt's name at a time: "SCO_2024_3_7_9_5_2.TXT".
QString ScontrinoCustomNome(const QDateTime& quando);
