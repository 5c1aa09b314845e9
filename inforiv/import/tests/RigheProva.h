/*
 * Builds single fixed-width lines for the import tests, with chosen values in known fields and
 * generated values in the rest. A test fills one of the structs and passes it to the function
 * named after the record type, which turns it into a list of positioned fields. Riga then writes
 * those fields over a line taken from InfoRivGen. Numbers and dates are first brought to the exact
 * width of their field by Cifre, Importo and Data, and Nota supplies the three fields that tie a
 * line to its note. Nothing is shared between calls, so lines can be built in any order.
 */
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include "InfoRivGen.h"

// Received lines of the catalogue, movement, guide and returns types with chosen values: the
// generator's first line of the type, with the fields a test names written at their positions
// (spelt out here, as the generator does, apart from the parser).
namespace RigheProva {

// One value to be written over a generated line. The width belongs to the layout and not to the
// text, which Riga fits to it.
struct Campo {
    int da;  // 1-based, as the layouts give it
    int larghezza;
    QString testo;
};

// Takes the line with index k of the k + 1 generated ones and overwrites the given fields in
// place. Each text is padded with blanks or cut to its width, so the line keeps its length and the
// fields after it stay where they are. A field at 10 of width 8 replaces the bytes 9 to 16. Fields
// that are not listed keep the generator's values.
inline QByteArray Riga(const QString& tipo, const QList<Campo>& campi, int k = 0)
{
    QByteArray riga = InfoRivGen::Genera(tipo, InfoRivGen::Parametri(), k + 1)[k].bytes;
    for (const Campo& c : campi)
        riga.replace(c.da - 1, c.larghezza, c.testo.leftJustified(c.larghezza, QLatin1Char(' '), true).toLatin1());
    return riga;
}

// Pads with zeros on the left, so 7 in three digits is 007. It does not shorten: 1234 in three
// digits stays four characters and Riga would cut it to 123, so a value must fit its field.
inline QString Cifre(qint64 v, int larghezza)
{
    return QString::number(v).rightJustified(larghezza, QLatin1Char('0'));
}

// An amount in units of its last decimal, as that many digits, with its sign after them.
inline QString Importo(qint64 unita, int cifre, bool segno = true)
{
    // The sign is taken off before padding and put at the end: -125 in seven digits gives
    // 0000125-, eight characters. A signed field is therefore one wider than its digits. With
    // segno false a negative amount would lose its sign, so that form is for amounts of zero or
    // more.
    QString s = Cifre(unita < 0 ? -unita : unita, cifre);
    if (segno)
        s += unita < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return s;
}

inline QString Data(const QDate& d)
{
    // 5 March 2024 becomes 05032024; an invalid date becomes eight blanks, which keeps the width
    // and stands for a date left out.
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QString(8, QLatin1Char(' '));
}

// A note of the fixtures' day, 5 March 2024, of type "1".
inline InfoRivGen::Bolla BollaDel(qint64 numero)
{
    InfoRivGen::Bolla b;
    b.numero = numero;
    b.data = QDate(2024, 3, 5);
    return b;
}

// The note a line belongs to: DataBolla 10, TipoBolla 18, NumeroBolla 20.
inline QList<Campo> Nota(const InfoRivGen::Bolla& b)
{
    // The list the movement, guide and returns builders start from before they append their own
    // fields. The type is two characters wide, so a type of one character is followed by a blank.
    return {{10, 8, Data(b.data)}, {18, 2, b.tipoBolla}, {20, 10, Cifre(b.numero, 10)}};
}

// The values of a title line. The product code and the title code have no default and come out
// blank unless the test sets them.
struct Titolo {
    QString idProdotto;
    QString codiceTestata;
    QString titolo = QStringLiteral("Titolo");
    QString sottotitolo;
    QString numeroCopertina = QStringLiteral("1");
    QDate dataUscita = QDate(2024, 3, 5);
    qint64 prezzoCopertina = 150;    // cents
    qint64 prezzoNetto = 1200000;    // millionths
    QString codiceInforete = QStringLiteral("T1");
    QString variante = QStringLiteral("V1");
    QString numeroInfoRete = QStringLiteral("00012");
    QString barcode = QStringLiteral("9771234567003");
    QString tipoProdotto = QStringLiteral("P");
    int segmento = 7;
    int periodicita = 3;
    QString codiceEditore = QStringLiteral("SE1");
    QString sconto = QStringLiteral("S");
};

// The fields from 10 to 149 are written without a gap; 150 to 155 keep the generated content. With
// the defaults the cover price is 000150 and the net price 0001200000+.
inline QByteArray AP(const Titolo& t)
{
    return Riga(QStringLiteral("AP"), {{10, 18, t.idProdotto},
                                       {28, 9, t.codiceTestata},
                                       {37, 8, t.numeroCopertina},
                                       {45, 8, Data(t.dataUscita)},
                                       {53, 20, t.titolo},
                                       {73, 20, t.sottotitolo},
                                       {93, 2, Cifre(t.periodicita, 2)},
                                       {95, 6, Importo(t.prezzoCopertina, 6, false)},
                                       {101, 11, Importo(t.prezzoNetto, 10)},
                                       {112, 7, t.codiceInforete},
                                       {119, 2, t.variante},
                                       {121, 5, t.numeroInfoRete},
                                       {126, 13, t.barcode},
                                       {139, 1, t.tipoProdotto},
                                       {140, 3, Cifre(t.segmento, 3)},
                                       {143, 7, t.codiceEditore},
                                       {156, 1, t.sconto}});
}

// The title code has no default: it must repeat that of the title the line extends.
struct TitoloEsteso {
    QString codiceTestata;
    QString sottotitolo = QStringLiteral("Speciale");
    QString codiceEditore = QStringLiteral("E01");
    QString editore = QStringLiteral("Editoriale Nord");
    int segmento = 8;
    QString descrizioneSegmento = QStringLiteral("Periodici");
    int periodicita = 4;
    QString descrizionePeriodicita = QStringLiteral("Settimanale");
    int collezione = 5;
    QString banded = QStringLiteral("BND1");
    QString cinquanta = QStringLiteral("S");
    QString multiedizione = QStringLiteral("M1");
};

// The codes of segment and periodicity stand at the end of the line, at 225 and 228, apart from
// their descriptions at 151 and 181.
inline QByteArray APEsteso(const TitoloEsteso& t)
{
    return Riga(QStringLiteral("@AP"), {{29, 9, t.codiceTestata},
                                        {38, 80, t.sottotitolo},
                                        {118, 3, t.codiceEditore},
                                        {121, 30, t.editore},
                                        {151, 30, t.descrizioneSegmento},
                                        {181, 30, t.descrizionePeriodicita},
                                        {211, 2, Cifre(t.collezione, 2)},
                                        {213, 9, t.banded},
                                        {222, 1, t.cinquanta},
                                        {223, 2, t.multiedizione},
                                        {225, 3, Cifre(t.segmento, 3)},
                                        {228, 2, Cifre(t.periodicita, 2)}});
}

// An @FO line: with a barcode the long layout, without one the short layout.
inline QByteArray FOEsteso(const QString& idProdotto, const QString& flagFatturato, const QString& barcode,
                           const QString& codiceEditore = QStringLiteral("E01"))
{
    // The generator's first line of this type has the long layout and its second the short one.
    // The barcode at 177 is written only on the long one.
    const int k = barcode.isEmpty() ? 1 : 0;
    QList<Campo> campi{{11, 18, idProdotto}, {38, 3, codiceEditore}, {93, 1, flagFatturato}};
    if (!barcode.isEmpty())
        campi.append({177, 18, barcode});
    return Riga(QStringLiteral("@FO"), campi, k);
}

// The values of a movement line. The three amounts not marked with a sign are written without one,
// so they must be zero or more.
struct Movimento {
    InfoRivGen::Bolla bolla;
    QString idProdotto;
    int tipo = 1;
    qint64 copie = 0;
    qint64 prezzoCopertina = 0;  // cents
    qint64 prezzoNetto = 0;      // millionths, with sign
    qint64 prezzoCessione = 0;   // millionths
    qint64 sconto = 0;           // cents
    qint64 compenso = 0;         // millionths, with sign
    qint64 sviluppo = 0;         // millionths, with sign
};

// Positions 50 to 79 keep the generated content. Two copies come out as 0000002+, seven digits and
// the sign in a field of eight.
inline QByteArray FB(const Movimento& m)
{
    QList<Campo> campi = Nota(m.bolla);
    campi += {{30, 18, m.idProdotto},
              {48, 2, Cifre(m.tipo, 2)},
              {80, 8, Importo(m.copie, 7)},
              {88, 6, Importo(m.prezzoCopertina, 6, false)},
              {94, 11, Importo(m.prezzoNetto, 10)},
              {105, 10, Importo(m.prezzoCessione, 10, false)},
              {115, 5, Importo(m.sconto, 5, false)},
              {120, 8, Importo(m.compenso, 7)},
              {128, 12, Importo(m.sviluppo, 11)}};
    return Riga(QStringLiteral("FB"), campi);
}

// Positions 30 to 49 keep the generated content. The surcharge has six digits and no sign: 50 is
// written as 000050.
inline QByteArray FU(const InfoRivGen::Bolla& b, const QString& idProdotto, const QString& guida, int arretrato, qint64 maggiorazione)
{
    QList<Campo> campi = Nota(b);
    campi += {{50, 18, idProdotto}, {68, 14, guida}, {82, 2, Cifre(arretrato, 2)}, {84, 6, Importo(maggiorazione, 6, false)}};
    return Riga(QStringLiteral("FU"), campi);
}

struct Riscontro {
    InfoRivGen::Bolla bolla;
    QString descrizione = QStringLiteral("Resa settimanale");
    qint64 copie = 0;
    qint64 totale = 0;    // cents, with sign
    qint64 fuoriResa = 0; // cents, with sign
};

// A total of -1234567 cents fills its nine characters as 01234567-, and 1999 as 00001999+.
inline QByteArray TD(const Riscontro& t)
{
    QList<Campo> campi = Nota(t.bolla);
    campi += {{30, 20, t.descrizione}, {50, 8, Importo(t.copie, 7)}, {58, 9, Importo(t.totale, 8)}, {67, 9, Importo(t.fuoriResa, 8)}};
    return Riga(QStringLiteral("TD"), campi);
}

// The values of a return line. By default it is no deposit line and its voucher flag is a blank,
// which still fills its one character.
struct RigaReso {
    InfoRivGen::Bolla bolla;
    int causale = 1;
    int numeroRiga = 1;
    QString idProdotto;
    qint64 copie = 0;
    qint64 sviluppo = 0;  // millionths, with sign
    QString flagCDep = QStringLiteral("N");
    QString flagBuono = QStringLiteral(" ");
};

// An RR or RD line.
inline QByteArray Reso(const QString& tipo, const RigaReso& r)
{
    // Both types share this layout. Positions 32 to 61 and 91 to 130 keep the generated content. A
    // development of 12500000 millionths is written as 00012500000+, that is 12.5.
    QList<Campo> campi = Nota(r.bolla);
    campi += {{30, 2, Cifre(r.causale, 2)},       {62, 3, Cifre(r.numeroRiga, 3)}, {65, 18, r.idProdotto},
              {83, 8, Importo(r.copie, 7)},       {131, 12, Importo(r.sviluppo, 11)}, {143, 1, r.flagCDep},
              {144, 1, r.flagBuono}};
    return Riga(tipo, campi);
}

}  // namespace RigheProva
