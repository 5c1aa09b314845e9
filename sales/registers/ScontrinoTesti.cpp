/*
 * Builds the texts that cash registers read, in the format of each model: single commands from the
 * free functions, or a whole receipt file through ScontrinoFile. A file is made in a fixed order:
 * the constructor writes the opening where the model has one, Riga adds each row, Fine closes and
 * Byte encodes the result. The constructor also decides through scrive_ whether anything is
 * written at all, and Riga gathers in totale_ the sum that Fine needs. Prices pass through the
 * same money text everywhere, so all formats round alike.
 */
#include "sales/registers/ScontrinoTesti.h"

#include "core/FormHelpers.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Cp1252.h"

namespace {

// Separates the fields of a DataProcess line.
const QChar kDel(0x7F);
const QChar kVirgolette(0x22);
const QString kCr = QStringLiteral("\r");

// The first n characters, or the text filled with blanks on the right to n.
QString colonna(const QString& t, int n)
{
    return t.left(n).leftJustified(n, QLatin1Char(' '));
}

// Puts a blank in place of a separator found inside a description, which would otherwise split the
// field: "A:B" becomes "A B". The length does not change.
QString senza(QString t, QChar c)
{
    return t.replace(c, QLatin1Char(' '));
}

}  // namespace

// The name must match exactly, capitals included: "olivetti" or a name with a blank at its end
// gives Nessuno.
ModelloRegistratore ModelloDi(const QString& nome)
{
    static const struct {
        const char* nome;
        ModelloRegistratore modello;
    } modelli[] = {
        {"OLIVETTI", ModelloRegistratore::Olivetti}, {"SAREMA", ModelloRegistratore::Sarema},
        {"DATAPROCESS", ModelloRegistratore::DataProcess}, {"RCH", ModelloRegistratore::Rch},
        {"CUSTOM", ModelloRegistratore::Custom}, {"CUSTOMFILE", ModelloRegistratore::CustomFile},
        {"FASY", ModelloRegistratore::Fasy}, {"OLIVETTIELA", ModelloRegistratore::OlivettiEla},
    };
    for (const auto& m : modelli)
        if (nome == QLatin1String(m.nome))
            return m.modello;
    return ModelloRegistratore::Nessuno;
}

// These are the five models that Riga and Fine have a case for. A new file model has to be added
// to all three switches; without its cases there, ScontrinoFile would add no rows and no closing.
bool ModelloAFile(ModelloRegistratore m)
{
    switch (m) {
    case ModelloRegistratore::Olivetti:
    case ModelloRegistratore::OlivettiEla:
    case ModelloRegistratore::Fasy:
    case ModelloRegistratore::DataProcess:
    case ModelloRegistratore::CustomFile: return true;
    default: return false;
    }
}

QString ScontrinoImporto(const Currency& c)
{
    return FormatImporto(c);
}

QString ScontrinoCentesimi(const Currency& c)
{
    // The amount is rounded by way of its money text and read back before it is multiplied, so the
    // digits sent agree with the amount as written elsewhere: 1.50 gives "150".
    Currency letto;
    Currency::parse(ScontrinoImporto(c), &letto);
    return (letto * 100).toString(0);
}

QString ScontrinoTestoSemplice(const Currency& c)
{
    return NumeroTestoRegionale(c.toSql());
}

QString ScontrinoImportoRiga(const RigaScontrino& r)
{
    // Multiplied first and rounded once: 3 at 0.333 make 0.999, written as 1.00, while rounding
    // the price first would give 0.99.
    return ScontrinoImporto(r.Qta * r.Prezzo);
}

// For quantity text 2, price 1.50 and department 3 named VARI the command is "VARI"2*150H3R,
// quotes included. Sarema takes the price as money text instead of cents.
QString ComandoSeriale(ModelloRegistratore m, const RigaScontrino& r)
{
    const QString prezzo = m == ModelloRegistratore::Sarema ? ScontrinoImporto(r.Prezzo) : ScontrinoCentesimi(r.Prezzo);
    return kVirgolette + r.NomeReparto + kVirgolette + ScontrinoTestoSemplice(r.Qta) + QLatin1Char('*') + prezzo + QLatin1Char('H') +
           QString::number(r.NumeroReparto) + QLatin1Char('R');
}

QString ComandoRchRiga(const RigaScontrino& r)
{
    return QStringLiteral("=R") + QString::number(r.NumeroReparto) + QStringLiteral("/$") + ScontrinoCentesimi(r.Prezzo) + QStringLiteral("/*") +
           ScontrinoTestoSemplice(r.Qta);
}

// Empty text, text that is no number and an amount that comes to zero cents all give the plain
// cash command. Otherwise the amount follows in cents: 20 gives =T3/$2000.
QString ComandoRchPagamento(const QString& contante)
{
    Currency c;
    const QString t = contante.trimmed();
    // A fraction of a cent would reach the register as digits it takes for cents.
    if (t.isEmpty() || !Currency::parse(t, &c) || c.centesimi().isZero())
        return QStringLiteral("=T1/$Contanti");
    return QStringLiteral("=T3/$") + (c.centesimi() * 100).toString(0);
}

ScontrinoFile::ScontrinoFile(ModelloRegistratore modello, int tipoPagamento)
    : modello_(modello), pagamento_(tipoPagamento), scrive_(true)
{
    switch (modello_) {
    case ModelloRegistratore::OlivettiEla:
        // OlivettiEla, like Fasy below, writes only for payment types 0 and 1; for another type
        // the file stays empty. The remaining models ignore the payment type.
        scrive_ = pagamento_ == 0 || pagamento_ == 1;
        if (scrive_)
            aggiungi((pagamento_ == 0 ? QStringLiteral("1020;1") : QStringLiteral("1020;5")) + kCr);
        break;
    case ModelloRegistratore::Fasy:
        scrive_ = pagamento_ == 0 || pagamento_ == 1;
        if (scrive_)
            aggiungi(QStringLiteral("0 0 0"));
        break;
    default: break;
    }
}

// When this is false, Riga and Fine return at once and Byte has no text to encode.
bool ScontrinoFile::Scrive() const
{
    return scrive_;
}

void ScontrinoFile::Riga(const RigaScontrino& r)
{
    if (!scrive_)
        return;
    const QString qta = ScontrinoTestoSemplice(r.Qta);
    const QString reparto = QString::number(r.NumeroReparto);
    switch (modello_) {
    case ModelloRegistratore::Olivetti:
        aggiungi(QStringLiteral("VEND:") + senza(r.Descrizione, QLatin1Char(':')) + QLatin1Char(':') + ScontrinoImporto(r.Prezzo) +
                 QLatin1Char(':') + qta + QLatin1Char(':') + reparto + kCr);
        break;
    case ModelloRegistratore::OlivettiEla: {
        const QString importo = ScontrinoImportoRiga(r);
        const QString descrizione = senza(r.Descrizione, QLatin1Char(';')).left(30);
        // Payment type 0 sends department and quantity with the row's amount; type 1 sends only
        // amount and description. In both cases the amount is that of the whole row, not the unit
        // price.
        if (pagamento_ == 0)
            aggiungi(QStringLiteral("1021;1;;") + reparto + QStringLiteral(";1;;") + descrizione + QLatin1Char(';') + importo +
                     QStringLiteral(";;;;;;") + qta + kCr);
        else
            aggiungi(QStringLiteral("1325;") + importo + QLatin1Char(';') + descrizione + QStringLiteral(";;") + kCr);
        // Each row counts as its money text gives it: rounded to the cent.
        totale_ += Currency::fromString(importo);
        break;
    }
    case ModelloRegistratore::DataProcess:
        // Three zeros follow the quantity, so a quantity text of 2 is sent as 2000. The
        // description is cut to 16 characters but not filled up, as the fields are found by their
        // separator.
        aggiungi(QStringLiteral("1") + kDel + senza(r.Descrizione, QLatin1Char(':')).left(16) + kDel + qta + QStringLiteral("000") + kDel +
                 ScontrinoCentesimi(r.Prezzo) + kDel + reparto + kDel + kDel + kDel + QStringLiteral("1") + kDel + QStringLiteral("1") + kDel + kCr);
        break;
    case ModelloRegistratore::Fasy:
        // Fields are found by position: 27, 10, 3, 42 and 10 characters, 92 in all. A longer value
        // is cut on the right, so the next field still starts in its place.
        aggiungi(colonna(QStringLiteral("1"), 27) + colonna(ScontrinoImporto(r.Prezzo), 10) + colonna(reparto, 3) + colonna(r.Descrizione, 42) +
                 colonna(qta, 10));
        break;
    // Custom stands in for CustomFile: the command differs only for Sarema, so the price goes in
    // cents.
    case ModelloRegistratore::CustomFile: aggiungi(ComandoSeriale(ModelloRegistratore::Custom, r)); break;
    default: break;
    }
}

// To be called once, after the last row: the closing is appended at each call, and the OlivettiEla
// total covers only the rows added so far.
void ScontrinoFile::Fine()
{
    if (!scrive_)
        return;
    switch (modello_) {
    case ModelloRegistratore::Olivetti: aggiungi(QStringLiteral("PAGA::CONTANTE:1") + kCr); break;
    case ModelloRegistratore::OlivettiEla:
        // The total adds amounts already rounded row by row, so it equals the sum of the rows
        // sent: two rows of 0.333 give 0.66, not 0.67.
        if (pagamento_ == 0)
            aggiungi(QStringLiteral("1030;1;1;") + ScontrinoImporto(totale_) + QLatin1Char(' ') + kCr + kCr);
        else
            aggiungi(QStringLiteral("1330;") + ScontrinoImporto(totale_) + QStringLiteral(";NON PAGATO") + kCr + QLatin1Char(' ') + kCr +
                     QStringLiteral("1323") + kCr);
        break;
    case ModelloRegistratore::DataProcess:
        aggiungi(QStringLiteral("0") + kDel + QStringLiteral("1") + QString(8, kDel) + kCr);
        break;
    case ModelloRegistratore::Fasy:
        // With the line end that aggiungi adds, the closing line is followed by two empty lines.
        aggiungi(QStringLiteral("6") + QString(48, QLatin1Char(' ')) + QStringLiteral("0  0") + QStringLiteral("\r\n\r\n"));
        break;
    case ModelloRegistratore::CustomFile: aggiungi(kComandoChiusuraSeriale); break;
    default: break;
    }
}

// Adds the line end to every entry. An entry that already ends with kCr therefore closes with CR
// CR LF.
void ScontrinoFile::aggiungi(const QString& testo)
{
    testo_ += testo + QStringLiteral("\r\n");
}

// Each character that Windows-1252 holds takes one byte, so the Fasy widths, counted in
// characters, hold in the encoded file too.
QByteArray ScontrinoFile::Byte() const
{
    return ScontrinoByte(testo_);
}

QByteArray ScontrinoByte(const QString& testo)
{
    // The registers and their driver programs read Windows-1252; a character it cannot hold
    // becomes '?'.
    return Cp1252::FromUnicode(testo);
}
