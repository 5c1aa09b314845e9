#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/Currency.h"

// The texts a receipt is made of, for every register model, without any device or file: the
// register branches send or write exactly these.

// The eight models, by the name the configuration stores (compared exactly, case included).
enum class ModelloRegistratore { Nessuno, Olivetti, Sarema, DataProcess, Rch, Custom, CustomFile, Fasy, OlivettiEla };
ModelloRegistratore ModelloDi(const QString& nome);
bool ModelloAFile(ModelloRegistratore m);

// One sale row as the register gets it: the department is that of the row's product type.
struct RigaScontrino {
    QString Descrizione;
    Currency Qta;
    Currency Prezzo;  // unit price in euro
    int NumeroReparto = 1;
    QString NomeReparto;
};

// Value forms. Money text: Italian "#,##0.00" whatever the locale ("1.234,50").
QString ScontrinoImporto(const Currency& c);
// The money text read back as a number, times 100, as plain digits ("1,50" gives 150).
QString ScontrinoCentesimi(const Currency& c);
// A value's plain text: no filling, no grouping ("2", "2,5").
QString ScontrinoTestoSemplice(const Currency& c);
// Quantity times unit price, as money text.
QString ScontrinoImportoRiga(const RigaScontrino& r);

// The serial command of a row: quote, department name, quote, quantity, "*", the price (SAREMA as
// money text, CUSTOM in cents), "H", department number, "R". No terminator.
QString ComandoSeriale(ModelloRegistratore m, const RigaScontrino& r);
inline const QString kComandoChiusuraSeriale = QStringLiteral("1T");

// The RCH control's commands.
QString ComandoRchRiga(const RigaScontrino& r);
// The payment: "=T3/$" and the cash in whole cents, or "=T1/$Contanti" when the cash is empty,
// zero or no number.
QString ComandoRchPagamento(const QString& contante);
inline const QString kComandoRchFine = QStringLiteral("=K");

// A receipt file's lines for one dispatch. Each line is written followed by CR LF; a CR that is
// part of a line's own text is in the text. A model that writes nothing for the payment mode
// (OLIVETTIELA and FASY with mode 2) gives Scrive() false.
class ScontrinoFile {
public:
    ScontrinoFile(ModelloRegistratore modello, int tipoPagamento);
    bool Scrive() const;
    void Riga(const RigaScontrino& r);
    void Fine();
    // The receipt as it goes to disk, in Windows-1252.
    QByteArray Byte() const;

private:
    void aggiungi(const QString& testo);

    ModelloRegistratore modello_;
    int pagamento_;
    bool scrive_;
    Currency totale_;
    QString testo_;
};

// A text as the registers read it: Windows-1252, one byte a character.
QByteArray ScontrinoByte(const QString& testo);
