/*
 * Builds lines of fixed-width record files from a seed and, beside the bytes, the values a reader
 * should get back from them. Genera draws the lines of one record type; the writers it calls go
 * through Scrittore, which lays a field on the line and notes its expected value together, so the
 * two stay in step. Catalogo and Misto arrange such lines into whole files, Unisci joins them with
 * line endings, and ScriviFO writes a large file to disk. The Riga functions at the end take a
 * generated line and overwrite chosen columns with the caller's values, returning bytes alone.
 */
#include "InfoRivGen.h"

#include <QFile>
#include <QStringEncoder>
#include <QStringList>
#include <QTime>

#include <functional>
#include <map>

namespace InfoRivGen {
namespace {

// Draws of our own, so that a seed gives the same file with any standard library.
class Dadi {
public:
    // The state must not be zero, since the shifts and xors in next() would then give zero for
    // ever. Adding 1 in 64 bits keeps even the largest seed from wrapping to zero, and an odd
    // multiplier cannot turn a non-zero number into zero.
    explicit Dadi(quint32 seme) : s_(0x9E3779B97F4A7C15ULL * (quint64(seme) + 1)) {}
    quint32 next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        // The upper half of the state is returned; the whole 64 bits are kept for the next draw.
        return quint32(s_ >> 32);
    }
    // Both ends are included: tra(1, 9) takes the remainder by 9, giving 0 to 8, then adds 1. hi
    // must not be below lo, as tra(0, -1) would divide by zero.
    int tra(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
    // For spans an int cannot hold, such as 0 to 9999999999. It uses up two draws where tra uses
    // one, so swapping one for the other shifts the values drawn afterwards.
    qint64 tra64(qint64 lo, qint64 hi) { return lo + qint64(((quint64(next()) << 32) | next()) % quint64(hi - lo + 1)); }
    bool moneta() { return next() & 1; }
    // The list must not be empty, because tra would then be asked for a number from 0 to -1.
    QString scegli(const QStringList& l) { return l[tra(0, int(l.size()) - 1)]; }

private:
    quint64 s_;
};

// Gives one byte for each character or stops the program. Columns are counted in characters while
// the line is built and in bytes once it is encoded, so a character that took two units or had no
// code would move the fields after it.
QByteArray windows1252(const QString& s)
{
    QStringEncoder enc("windows-1252");
    const QByteArray b = enc.encode(s);
    if (enc.hasError() || b.size() != s.size())
        qFatal("InfoRivGen: text outside Windows-1252: %s", qPrintable(s));
    return b;
}

// Turns a scaled integer into the shortest decimal text, without going through floating point.
// With two decimals, -50 becomes "50", padded "050", then "0.50", then "0.5", and last "-0.5";
// 1200 becomes "12.00" and ends as "12".
QString decimale(qint64 unita, int decimali)
{
    const bool neg = unita < 0;
    QString d = QString::number(neg ? -unita : unita);
    if (decimali > 0) {
        // At least one digit has to stand before the point: without the padding, 5 with two
        // decimals would be too short to split.
        d = d.rightJustified(decimali + 1, QLatin1Char('0'));
        d.insert(d.size() - decimali, QLatin1Char('.'));
        // The point stops this loop, so zeros of the whole part survive: "100.00" is cut to "100."
        // and the next step drops the point.
        while (d.endsWith(QLatin1Char('0')))
            d.chop(1);
        if (d.endsWith(QLatin1Char('.')))
            d.chop(1);
    }
    return (neg && d != QLatin1String("0")) ? QLatin1Char('-') + d : d;
}

// Removes blanks alone, unlike QString::trimmed, which would also take the line breaks that nota()
// puts into a value.
QString trimmed(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// One line being written: each call puts a field at its position and records its value.
class Scrittore {
public:
    // The line starts as blanks at its full length, so columns no call writes stay blank.
    // Positions in the calls are counted from 1.
    Scrittore(const QString& tipo, int lunghezza) : line_(lunghezza, QLatin1Char(' ')) { r_.tipo = tipo; r_.analizzata = true; }

    // Characters at a position, no field of their own.
    void put(int da, const QString& s) { line_.replace(da - 1, s.size(), s); }
    // Records an expected value without touching the line. It is used directly when a value has no
    // column of its own, or when what is read differs from what is written.
    void atteso(const QString& campo, Genere g, const QVariant& v) { r_.campi.append({campo, g, v}); }

    // Pads or cuts the text to the field's width and returns it as it stands on the line, so that
    // the expected value shows the same cut.
    QString campo(int da, int larghezza, const QString& s)
    {
        const QString w = s.leftJustified(larghezza, QLatin1Char(' '), true);
        put(da, w);
        return w;
    }
    // The padding is part of the expected value: "1" in a field of 8 is expected back as "1"
    // followed by seven blanks.
    void testo(const char* nome, int da, int larghezza, const QString& s) { atteso(nome, Genere::Testo, campo(da, larghezza, s)); }
    void trim(const char* nome, int da, int larghezza, const QString& s)
    {
        // Trimming comes after the cut. " Settimana Enigmistica" in 20 columns is cut to "
        // Settimana Enigmisti", and the expected value is that text without its first blank.
        atteso(nome, Genere::Testo, trimmed(campo(da, larghezza, s)));
    }
    void nota(const char* nome, int da, int larghezza, const QString& s)
    {
        // The line keeps the '|' and only the expected value gets the line break. As the swap
        // follows the cut, a value can be longer than its field: "Consegna|urgente" takes 16
        // columns and is expected back as 17 characters.
        QString v = campo(da, larghezza, s);
        v.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
        atteso(nome, Genere::Testo, trimmed(v));
    }
    // Right-aligned digits, zero-padded or blank-padded.
    void intero(const char* nome, int da, int larghezza, qint64 v, bool blank = false)
    {
        // rightJustified does not shorten, so a number wider than its field would run into the
        // next columns. Callers must pass a non-negative number that fits.
        put(da, QString::number(v).rightJustified(larghezza, blank ? QLatin1Char(' ') : QLatin1Char('0')));
        atteso(nome, Genere::Intero, qlonglong(v));
    }
    // An invalid date writes blanks (or zeros) and reads back as the empty date.
    void data(const char* nome, int da, const QDate& d, bool annoPrima, bool zeri = false)
    {
        put(da, testoData(d, annoPrima, zeri));
        atteso(nome, Genere::Data, d.isValid() ? d : QDate(1900, 1, 1));
    }
    // Both orders take eight characters, and nothing else on the line tells which was used. It is
    // static so that a writer can place a date whose expected value is joined with a time.
    static QString testoData(const QDate& d, bool annoPrima, bool zeri = false)
    {
        if (!d.isValid())
            return QString(8, zeri ? QLatin1Char('0') : QLatin1Char(' '));
        return d.toString(annoPrima ? QStringLiteral("yyyyMMdd") : QStringLiteral("ddMMyyyy"));
    }
    // unita in 10^-decimali; the sign character after the decimals when segno.
    void importo(const char* nome, int da, int interi, int decimali, bool segno, qint64 unita, Genere g,
                 bool blankLead = false, QChar positivo = QLatin1Char('+'))
    {
        // Digits are written without a point. 50 with four whole digits and two decimals gives
        // "000050", or "   050" with blankLead, and both are expected back as "0.5".
        QString cifre = QString::number(unita < 0 ? -unita : unita).rightJustified(interi + decimali, QLatin1Char('0'));
        if (blankLead)
            for (int i = 0; i < interi - 1 && cifre[i] == QLatin1Char('0'); ++i)
                cifre[i] = QLatin1Char(' ');
        // Zero counts as positive here and takes the positivo character, which may be a blank.
        if (segno)
            cifre += unita < 0 ? QLatin1Char('-') : positivo;
        put(da, cifre);
        QVariant v;
        // Whole-number kinds are expected as an integer, the others as exact decimal text, even
        // when the field has no decimals.
        if (g == Genere::Intero)
            v = qlonglong(unita / Pow10(decimali));
        else
            v = decimale(unita, decimali);
        atteso(nome, g, v);
    }

    Riga fine()
    {
        // Encoding waits until all fields are placed, so the positions above are in characters
        // throughout.
        r_.bytes = windows1252(line_);
        return r_;
    }

private:
    static qint64 Pow10(int n)
    {
        qint64 p = 1;
        while (n-- > 0)
            p *= 10;
        return p;
    }
    QString line_;
    Riga r_;
};

// Some titles hold characters such as the euro sign and the curly apostrophe, which Windows-1252
// has and Latin-1 lacks, and one is too long for the 20-column title field.
const QStringList Testate = {
    QStringLiteral("Corriere del Mattino"), QStringLiteral("Gazzetta Sportiva"), QStringLiteral("Settimana Enigmistica"),
    QStringLiteral("Topolino"), QStringLiteral("Caffè & Società"), QStringLiteral("Quattroruote"),
    QStringLiteral("L’Espresso"), QStringLiteral("Città è già €uro"), QStringLiteral("Panorama"),
};
// The '|' marks a line break. The list covers blanks at both ends, an empty note and notes that
// narrow fields cut: "Più copie|per l’edicola" has 23 characters and loses three in the 20 columns
// of RR.
const QStringList Note = {
    QStringLiteral("Consegna|urgente"), QStringLiteral("  ritirare le rese  "), QStringLiteral("Più copie|per l’edicola"),
    QStringLiteral(""), QStringLiteral("Prezzo € 2,50|promozione"), QStringLiteral("nota semplice"),
};

// Holds references, so the parameters and the generator must outlive it. The generator is shared
// by the lines of one Genera call: adding, removing or reordering a draw in a writer changes the
// values drawn after it, on later lines too.
struct Ctx {
    const Parametri& p;
    Dadi& d;
    int k;  // index of the line within its type

    // Depends on k alone, so lines of different types with the same k name the same product. For k
    // = 2 it is "P000100074".
    QString prodotto() const { return QStringLiteral("P%1").arg(100000 + k * 37, 9, 10, QLatin1Char('0')); }
    qint64 numeroBolla() const { return 4000000000LL + k; }  // above 2^31: all 10 digits count
    // The blank in "1 " fills the second column; bolla() writes it with trim, so "1" is expected
    // back.
    QString tipoBolla() const { return k % 2 ? QStringLiteral("B1") : QStringLiteral("1 "); }
    QDate giorno(int delta) const { return p.data.addDays(delta); }
};

void head(Scrittore& w, const Ctx& c, const QString& tipo)
{
    // A tag with '@' is one character longer and pushes both codes one column to the right.
    const int off = tipo.startsWith(QLatin1Char('@')) ? 1 : 0;
    w.testo("TipoRecord", 1, 2 + off, tipo);
    w.testo("CodiceFIEG", 3 + off, 3, c.p.fieg);
    w.testo("CodiceEdicola", 6 + off, 4, c.p.edicola);
}

// DataBolla 10-17, TipoBolla 18-19, NumeroBolla 20-29.
void bolla(Scrittore& w, const Ctx& c)
{
    // The order of the date changes with the line: day first when k is even, year first when it is
    // odd.
    w.data("DataBolla", 10, c.p.data, c.k % 2 == 1);
    w.trim("TipoBolla", 18, 2, c.tipoBolla());
    w.intero("NumeroBolla", 20, 10, c.numeroBolla());
}

Riga AP(const Ctx& c)
{
    Scrittore w(QStringLiteral("AP"), 156);
    head(w, c, QStringLiteral("AP"));
    w.testo("IDProdotto", 10, 18, c.prodotto());
    w.testo("CodiceTestata", 28, 9, QString::number(12345 + c.k).rightJustified(9, QLatin1Char('0')));
    w.testo("NumeroCopertina", 37, 8, QString::number(c.k + 1));
    // The date goes back one day for each line, and a draw decides which way round it is written.
    w.data("DataUscita", 45, c.giorno(-c.k), c.d.moneta());
    w.trim("Titolo", 53, 20, QLatin1Char(' ') + c.d.scegli(Testate));
    w.trim("SottoTitolo", 73, 20, QStringLiteral("Numero %1 ").arg(c.k + 1));
    w.intero("IDPeriodicita", 93, 2, c.d.tra(1, 9), c.d.moneta());
    w.importo("PrezzoCopertina", 95, 4, 2, false, c.d.tra(50, 99999), Genere::Doppio, c.d.moneta());
    // Ten digits, six of them decimals, and then the sign: columns 101 to 111, right up to the
    // next field at 112.
    w.importo("PrezzoNetto", 101, 4, 6, true, c.d.tra64(-9999999999LL, 9999999999LL), Genere::Doppio);
    w.trim("CodiceTestataInforete", 112, 7, QStringLiteral("T%1").arg(c.k));
    w.testo("VarianteProdottoInfoRete", 119, 2, QStringLiteral("V%1").arg(c.k % 10));
    w.testo("NumeroInfoRete", 121, 5, QString::number(c.k * 3));
    w.trim("Barcode", 126, 13, QStringLiteral("977%1").arg(1000000000LL + c.k * 7919));
    w.testo("TipoProdottoInfoRiv", 139, 1, QString::number(c.k % 7 + 1));
    w.intero("IDSegmentoMercato", 140, 3, c.d.tra(0, 999));
    w.testo("CodiceEditore", 143, 7, QStringLiteral("ED%1").arg(c.k));
    w.intero("NumeroUsciteOpera", 150, 3, c.d.tra(0, 120));
    // Blank-padded, unlike the zero-padded number before it: 7 is written as two blanks and a 7.
    w.intero("GiorniPermanenzaInEdicola", 153, 3, c.d.tra(1, 365), true);
    w.testo("ScontoParticolare", 156, 1, c.k % 2 ? QStringLiteral("S") : QStringLiteral(" "));
    return w.fine();
}

Riga APExt(const Ctx& c)
{
    Scrittore w(QStringLiteral("@AP"), 229);
    head(w, c, QStringLiteral("@AP"));
    w.testo("IDProdotto", 11, 18, c.prodotto());
    w.testo("CodiceTestata", 29, 9, QStringLiteral("   %1").arg(200000 + c.k));  // blanks are kept
    w.trim("SottoTitolo", 38, 80, QStringLiteral("  Edizione speciale con allegato: ") + c.d.scegli(Testate));
    w.testo("CodiceEditore", 118, 3, QStringLiteral("E%1").arg(c.k % 10));
    w.trim("DescrizioneEditore", 121, 30, QStringLiteral("Editoriale Società %1").arg(c.k));
    w.trim("DescrizioneSegmentoMercato", 151, 30, QStringLiteral(" Periodici"));
    w.trim("DescrizionePeriodicita", 181, 30, c.k % 2 ? QStringLiteral("Settimanale") : QStringLiteral("Mensile"));
    w.intero("CodiceCollezione", 211, 2, c.k % 20);
    // Even lines leave these columns blank, and the expected value is then an empty text.
    w.trim("CodiceBanded", 213, 9, c.k % 2 ? QStringLiteral("BND%1").arg(c.k) : QString());
    w.testo("Pubblicazione50Percent", 222, 1, c.k % 2 ? QStringLiteral("S") : QStringLiteral("N"));
    w.testo("CodiceMultiedizione", 223, 2, QStringLiteral("M%1").arg(c.k % 10));
    w.intero("IDSegmentoMercato", 225, 3, c.d.tra(0, 999));
    w.intero("IDPeriodicita", 228, 2, c.d.tra(0, 99));
    return w.fine();
}

// The supply history of one issue; every fifth issue returned 999 copies, of none or of 12 supplied.
Riga FS(const Ctx& c)
{
    Scrittore w(QStringLiteral("FS"), 185);
    head(w, c, QStringLiteral("FS"));
    w.testo("IDProdotto", 10, 18, c.prodotto());
    w.testo("CodiceAssociato", 28, 1, QString(QLatin1Char(char('A' + c.k % 3))));
    const int giro = c.k % 5;
    // k = 0, 5, 10 supply nothing and k = 1, 6, 11 supply 12; the others draw from -50 to 500. No
    // draw is made in the two fixed cases, so the number of draws differs from line to line.
    const qint64 fornito = giro == 0 ? 0 : (giro == 1 ? 12 : c.d.tra(-50, 500));
    w.importo("Fornito", 29, 7, 0, true, fornito, Genere::Intero, false, c.k % 2 ? QLatin1Char(' ') : QLatin1Char('+'));
    // Three signed quantities in columns 37 to 60, with no expected value recorded. A reader that
    // took a neighbouring field from the wrong columns would get 3, 4 or -5 from here.
    w.put(37, QStringLiteral("0000003+0000004+0000005-"));
    w.importo("Reso", 61, 7, 0, true, giro <= 1 ? 999 : c.d.tra(-20, 300), Genere::Intero);
    w.put(69, QStringLiteral("0000006+"));
    w.importo("FornitoEspositori", 77, 7, 0, true, c.d.tra(-5, 20), Genere::Intero);
    w.importo("PrezzoCessione", 85, 4, 6, false, c.d.tra64(0, 9999999999LL), Genere::Doppio);
    w.importo("ScontoPV", 95, 3, 2, false, c.d.tra(0, 9999), Genere::Doppio);
    w.importo("CompensoCompiegamento", 100, 1, 6, true, c.d.tra(-9999999, 9999999), Genere::Doppio);
    w.intero("CopieContoDeposito", 108, 7, c.d.tra(0, 999));
    // Even lines have no date and are left blank. Among the odd ones, k = 1 writes the year first
    // and k = 3 the day first, repeating every four lines.
    w.data("DataAddebitoCD", 115, c.k % 2 ? c.giorno(30) : QDate(), c.k % 4 == 1);
    w.testo("FascicoloGuida", 123, 14, c.k % 2 ? QStringLiteral("G%1").arg(c.k) : QString());
    w.nota("Note", 137, 40, c.d.scegli(Note));
    w.data("DataResa", 177, c.giorno(20 + c.k % 9), c.k % 3 == 0);
    return w.fine();
}

Riga BC(const Ctx& c)
{
    Scrittore w(QStringLiteral("BC"), 135);
    head(w, c, QStringLiteral("BC"));
    bolla(w, c);
    w.trim("Descrizione", 30, 20, QStringLiteral("Bolla di consegna"));
    w.importo("TotaleCopieConsegnate", 50, 7, 0, true, c.d.tra(0, 9999), Genere::Intero);
    w.importo("TotaleBollaDiConsegna", 58, 6, 2, true, c.d.tra(-99999999, 99999999), Genere::Doppio);
    w.importo("ValoreFondoBolla", 67, 6, 2, true, c.d.tra(-500000, 500000), Genere::Doppio, false, QLatin1Char(' '));
    w.importo("TotaleFIEG", 76, 6, 2, true, c.d.tra(0, 99999999), Genere::Doppio, true);
    w.importo("TotaleAltri", 85, 6, 2, true, c.d.tra(-99999, 0), Genere::Doppio);
    w.intero("NumeroDeiPacchi", 94, 5, c.d.tra(0, 99));
    w.intero("NumeroDelleCeste", 99, 3, c.d.tra(0, 9), true);
    // Misto writes this same number of FO lines after its single BC line, so the count agrees with
    // them.
    w.intero("NumeroTitoliFornitiInBolla", 102, 4, c.p.titoli);
    w.nota("Note", 106, 30, c.d.scegli(Note));
    return w.fine();
}

Riga FO(const Ctx& c)
{
    Scrittore w(QStringLiteral("FO"), 201);
    head(w, c, QStringLiteral("FO"));
    // Date, type and number are those bolla() writes for k = 0, so these lines belong to the first
    // BC line made with the same parameters.
    w.data("DataBolla", 10, c.p.data, false);
    w.trim("TipoBolla", 18, 2, QStringLiteral("1 "));
    w.intero("NumeroBolla", 20, 10, 4000000000LL);  // every line of the one note
    w.intero("NumeroRiga", 30, 3, c.k + 1);
    w.testo("IDProdotto", 33, 18, c.prodotto());
    w.testo("CodiceAssociazione", 51, 1, QStringLiteral("A"));
    w.intero("NDistribuzione", 52, 1, c.k % 10);
    w.testo("CodiceInvio", 53, 1, c.k % 2 ? QStringLiteral("R") : QStringLiteral(" "));
    w.data("DataConsegna", 54, c.p.data, true);
    w.importo("Fornito", 62, 7, 0, true, c.d.tra(-50, 500), Genere::Intero);
    // Both the leading zeros and the plus are blanks here: 7 is written as six blanks, a 7 and one
    // more blank.
    w.importo("FornitoInvioEspositori", 70, 7, 0, true, c.d.tra(0, 20), Genere::Intero, true, QLatin1Char(' '));
    w.importo("PrezzoCopertina", 78, 4, 2, false, c.d.tra(50, 99999), Genere::Doppio);
    w.importo("PrezzoNetto", 84, 4, 6, true, c.d.tra64(-99999999LL, 9999999999LL), Genere::Doppio);
    w.importo("PrezzoCessione", 95, 4, 6, false, c.d.tra64(0, 9999999999LL), Genere::Doppio);
    w.importo("ScontoPV", 105, 3, 2, false, c.d.tra(0, 9999), Genere::Doppio);
    w.importo("CompensoCompiegamento", 110, 1, 6, true, c.d.tra(-9999999, 9999999), Genere::Doppio);
    w.importo("SviluppoNettoFornitura", 118, 5, 6, true, c.d.tra64(-99999999999LL, 99999999999LL), Genere::Doppio);
    const int flag = c.k % 3;  // a digit stays that digit; a blank reads as "0"
    w.put(130, flag == 2 ? QStringLiteral(" ") : QString::number(flag));
    w.atteso(QStringLiteral("FlagPrezzoZero"), Genere::Testo, flag == 2 ? QStringLiteral("0") : QString::number(flag));
    w.testo("ContoDeposito", 131, 1, c.k % 3 == 0 ? QStringLiteral("S") : (c.k % 3 == 1 ? QStringLiteral("N") : QStringLiteral(" ")));
    // Goes through four forms of the field as k grows: blanks for an absent date, year first,
    // zeros for an absent date, day first.
    w.data("DataAddebitoCD", 132, c.k % 2 ? c.giorno(30) : QDate(), c.k % 4 == 1, c.k % 4 == 2);
    w.testo("FascicoloGuida", 140, 14, c.k % 2 ? QStringLiteral("G%1").arg(c.k) : QString());
    w.intero("NumeroUscitaPerArretrato", 154, 2, c.k % 50);
    w.importo("MaggiorazioneArretrati", 156, 4, 2, false, c.d.tra(0, 999), Genere::Valuta);
    w.nota("Note", 162, 40, c.d.scegli(Note));
    return w.fine();
}

Riga FOExt(const Ctx& c)
{
    // Odd lines end at column 176, before the Barcode field, and even ones carry it in columns 177
    // to 194.
    const int len = c.k % 2 ? 176 : 194;
    Scrittore w(QStringLiteral("@FO"), len);
    head(w, c, QStringLiteral("@FO"));
    w.testo("IDProdotto", 11, 18, c.prodotto());
    w.testo("CodiceTestata", 29, 9, QString::number(12345 + c.k).rightJustified(9, QLatin1Char('0')));
    w.testo("CodiceEditore", 38, 3, QStringLiteral("E%1").arg(c.k % 10));
    // Odd lines write "00400" and expect "4"; even ones write "02200" and expect "22".
    w.importo("ScorporoIva", 41, 3, 2, false, c.k % 2 ? 400 : 2200, Genere::Doppio);
    w.testo("NumeroConInserti", 46, 1, c.k % 2 ? QStringLiteral("S") : QStringLiteral("N"));
    w.trim("DescrizioneInserti", 47, 30, QStringLiteral(" Poster e adesivi "));
    w.importo("PerScontoNatale", 77, 3, 2, false, c.d.tra(0, 5000), Genere::Doppio);
    w.intero("MultPaccotti", 82, 2, c.d.tra(1, 50));
    w.testo("CodiceBanded", 84, 9, QStringLiteral("BND%1").arg(c.k));
    w.testo("FlagFatturato", 93, 1, QStringLiteral("F"));
    w.data("DataFattRestante50", 94, c.giorno(60), c.k % 2 == 0);
    w.testo("CodBuonoSconto", 102, 9, QStringLiteral("BS%1").arg(c.k));
    w.testo("DescBuonoSconto", 111, 20, QStringLiteral("Buono € 1 di sconto"));
    w.importo("PrezzoBuonoSconto", 131, 4, 2, false, c.d.tra(1, 99999), Genere::Valuta);
    w.data("DataInizioPromozione", 137, c.giorno(1), true);
    w.data("DataFinePromozione", 145, c.giorno(15), false);
    w.testo("UltNum", 153, 7, QStringLiteral("U%1").arg(c.k));
    w.testo("FlagBuonoScaduto", 160, 1, QStringLiteral("N"));
    w.data("DataResaBuono", 161, c.k % 2 ? QDate() : c.giorno(90), false);
    w.importo("CopieResaBuono", 169, 7, 0, true, c.d.tra(-10, 100), Genere::Intero);
    if (len == 194)
        w.testo("Barcode", 177, 18, QStringLiteral("8%1").arg(100000000000LL + c.k));
    else
        w.atteso(QStringLiteral("Barcode"), Genere::Testo, QString());
    // These two have no columns on the line. The expected value is a QVariant holding nothing,
    // which is not the 1900 date expected for a blank date field.
    w.atteso(QStringLiteral("DataInBuono"), Genere::Data, QVariant());
    w.atteso(QStringLiteral("ScadBuono"), Genere::Data, QVariant());
    return w.fine();
}

Riga FB(const Ctx& c)
{
    Scrittore w(QStringLiteral("FB"), 139);
    head(w, c, QStringLiteral("FB"));
    bolla(w, c);
    w.testo("IDProdotto", 30, 18, c.prodotto());
    // The number goes with the description on the next line: 7 on odd lines, 3 on even ones.
    w.intero("TipoMovimento", 48, 2, c.k % 2 ? 7 : 3);
    w.trim("DescrizioneMovimento", 50, 30, c.k % 2 ? QStringLiteral("Mancanza/eccedenza") : QStringLiteral(" Rifornimento"));
    w.importo("Copie", 80, 7, 0, true, c.d.tra(-20, 20), Genere::Intero);
    w.importo("PrezzoCopertina", 88, 4, 2, false, c.d.tra(50, 99999), Genere::Doppio);
    w.importo("PrezzoNetto", 94, 4, 6, true, c.d.tra64(-9999999999LL, 9999999999LL), Genere::Doppio);
    w.importo("PrezzoCessione", 105, 4, 6, false, c.d.tra64(0, 9999999999LL), Genere::Doppio);
    // 525 is written as two blanks and "525", and is expected back as "5.25".
    w.importo("ScontoPV", 115, 3, 2, false, c.d.tra(0, 9999), Genere::Doppio, true);
    w.importo("CompensoCompiegamento", 120, 1, 6, true, c.d.tra(-9999999, 9999999), Genere::Doppio);
    w.importo("SviluppoNetto", 128, 5, 6, true, c.d.tra64(-99999999999LL, 99999999999LL), Genere::Doppio);
    return w.fine();
}

Riga FU(const Ctx& c)
{
    Scrittore w(QStringLiteral("FU"), 89);
    head(w, c, QStringLiteral("FU"));
    bolla(w, c);
    w.trim("Descrizione", 30, 20, QStringLiteral("Arretrato già reso"));
    w.testo("IDProdotto", 50, 18, c.prodotto());
    w.testo("FascicoloGuida", 68, 14, QStringLiteral("GUIDA%1").arg(c.k));
    w.intero("NumeroUscitaPerArretrato", 82, 2, c.k % 100);
    // Odd lines fix 50, written "000050" and expected as "0.5"; even ones draw from the whole
    // width of the field.
    w.importo("MaggiorazioneArretrati", 84, 4, 2, false, c.k % 2 ? 50 : c.d.tra(0, 999999), Genere::Doppio);
    return w.fine();
}

Riga TD(const Ctx& c)
{
    Scrittore w(QStringLiteral("TD"), 142);
    head(w, c, QStringLiteral("TD"));
    bolla(w, c);
    w.trim("DescrizioneBolla", 30, 20, QStringLiteral("Resa settimanale"));
    // A count without decimals whose kind is Doppio, so it is expected as text: -999 is written
    // "0000999-" and expected as "-999".
    w.importo("TotaleCopieRese", 50, 7, 0, true, c.d.tra(-999, 9999), Genere::Doppio);
    w.importo("TotaleBollaResa", 58, 6, 2, true, c.d.tra(-99999999, 99999999), Genere::Doppio);
    w.importo("ValoriFuoriResa", 67, 6, 2, true, c.d.tra(-99999, 99999), Genere::Valuta);
    w.importo("TotaleFIEG", 76, 6, 2, true, c.d.tra(0, 99999999), Genere::Doppio);
    w.importo("TotaleAltri", 85, 6, 2, true, c.d.tra(0, 99999), Genere::Doppio, false, QLatin1Char(' '));
    w.importo("ValoreBuoni", 94, 6, 2, false, c.k % 2 ? 1200 : c.d.tra(1, 99999999), Genere::Valuta);
    w.intero("NumeroPacchi", 102, 5, c.d.tra(0, 500));
    w.intero("NumeroCeste", 107, 3, c.d.tra(0, 99));
    w.intero("NumeroCesteVuote", 110, 3, c.d.tra(0, 99), true);
    w.nota("NoteServizio", 113, 30, c.d.scegli(Note));
    return w.fine();
}

Riga RR(const Ctx& c, const QString& tipo)
{
    // Serves both RR and RD, which share this layout and differ in the tag and, through the seed
    // made from the tag, in the drawn values.
    Scrittore w(tipo, 164);
    head(w, c, tipo);
    bolla(w, c);
    w.intero("CausaliResa", 30, 2, c.k % 5);
    w.trim("DescRichResa", 32, 30, QStringLiteral("Richiamo resa anticipata"));
    w.intero("NumeroRiga", 62, 3, c.k + 1);
    w.testo("IDProdotto", 65, 18, c.prodotto());
    w.importo("Copie", 83, 7, 0, true, c.d.tra(-30, 300), Genere::Intero);
    w.importo("PrezzoCopertina", 91, 4, 2, false, c.d.tra(50, 99999), Genere::Doppio);
    w.importo("PrezzoNetto", 97, 4, 6, true, c.d.tra64(-9999999999LL, 9999999999LL), Genere::Doppio);
    w.importo("PrezzoCessione", 108, 4, 6, false, c.d.tra64(0, 9999999999LL), Genere::Doppio);
    w.importo("ScontoPV", 118, 3, 2, false, c.d.tra(0, 9999), Genere::Doppio);
    w.importo("CompensoCompiegamento", 123, 1, 6, true, c.d.tra(-9999999, 9999999), Genere::Doppio);
    w.importo("SviluppoNetto", 131, 5, 6, true, c.d.tra64(-99999999999LL, 99999999999LL), Genere::Doppio);
    w.testo("FlagCDep", 143, 1, c.k % 2 ? QStringLiteral("S") : QStringLiteral("N"));
    w.testo("FlagBuono", 144, 1, c.k % 2 ? QStringLiteral(" ") : QStringLiteral("B"));
    w.nota("Note", 145, 20, c.d.scegli(Note));
    return w.fine();
}

Riga RL(const Ctx& c, const QString& tipo)
{
    Scrittore w(tipo, 82);
    head(w, c, tipo);
    w.testo("IDFoglioRilevamento", 10, 10, QStringLiteral("F%1").arg(900000000 + c.k));
    const QDate giorno = c.giorno(c.k);
    // Hours run from 8 to 19 and minutes move by 17: k = 1 gives 09:17.
    const QTime ora(8 + c.k % 12, (c.k * 17) % 60);
    // Date and time fill columns 20 to 31 together. Two values are expected from them: the joined
    // date and time, and the time alone from the last four columns.
    w.put(20, Scrittore::testoData(giorno, c.k % 2 == 0));
    w.put(28, ora.toString(QStringLiteral("HHmm")));
    w.atteso(QStringLiteral("DataRicRilevamento"), Genere::Data, QDateTime(giorno, ora));
    w.atteso(QStringLiteral("OraMin"), Genere::Ora, ora);
    w.testo("IDProdotto", 32, 18, c.prodotto());
    w.intero("ModDay", 50, 1, c.k % 3);
    w.intero("ModDayExit", 51, 2, c.k % 30);
    w.intero("Num", 53, 2, c.k + 1);
    w.importo("FornitoTot", 55, 7, 0, true, c.d.tra(0, 999), Genere::Intero);
    w.intero("QtaGiac", 63, 7, c.d.tra(0, 999), true);
    w.data("DataRil", 70, c.k % 2 ? QDate() : giorno, false);
    // An hour and minute expected as a plain number: 915 is written "0915" and expected back as
    // 915, without its zero.
    const int oraMinRil = (c.k % 2) ? 1430 : 915;
    w.put(78, QString::number(oraMinRil).rightJustified(4, QLatin1Char('0')));
    w.atteso(QStringLiteral("OraMinRil"), Genere::Intero, qlonglong(oraMinRil));
    w.testo("FlagVendita", 82, 1, c.k % 2 ? QStringLiteral("S") : QStringLiteral(" "));
    return w.fine();
}

Riga EC(const Ctx& c, const QString& tipo)
{
    Scrittore w(tipo, 150);
    head(w, c, tipo);
    w.intero("NumeroEC", 10, 10, 3000000000LL + c.k);
    w.data("DataEC", 20, c.giorno(-1), c.k % 2 == 0);
    // SA lines refer to no earlier statement: the number is 0 and the date below is blank. The
    // other tags give a number too large for a signed 32-bit integer.
    w.intero("NumeroECRif", 28, 10, tipo == QLatin1String("SA") ? 0 : 2999999999LL, c.k % 2);
    w.data("DataECRif", 38, tipo == QLatin1String("SA") ? QDate() : c.giorno(-31), true);
    w.trim("DescCausale", 46, 40, QStringLiteral("  Movimento contabile n. %1 (%2)").arg(c.k).arg(tipo));
    w.data("DataMovCont", 86, c.giorno(-2), false);
    w.importo("Importo", 94, 6, 2, true, c.d.tra(-99999999, 99999999), Genere::Doppio);
    w.importo("ImportoFIEG", 103, 6, 2, true, c.d.tra(-99999999, 99999999), Genere::Doppio, true);
    w.importo("ImportoAltri", 112, 6, 2, true, c.d.tra(-99999999, 99999999), Genere::Doppio, false, QLatin1Char(' '));
    w.nota("Note", 121, 30, c.d.scegli(Note));
    return w.fine();
}

Riga FR(const Ctx& c)
{
    Scrittore w(QStringLiteral("FR"), 76);
    head(w, c, QStringLiteral("FR"));
    w.testo("CodiceRichiesta", 10, 9, QString::number(700 + c.k));
    w.testo("TipoMovimento", 19, 1, c.d.scegli({QStringLiteral("M"), QStringLiteral("E"), QStringLiteral("R")}));
    w.testo("IDProdotto", 20, 18, c.prodotto());
    w.data("DataRipRich", 38, c.giorno(7), c.k % 2 == 1);
    const int causa = c.k % 4;  // 3 writes a letter: not a digit, so "0"
    w.put(46, causa == 3 ? QStringLiteral("X") : QString::number(causa + 1));
    w.atteso(QStringLiteral("CausaleEvasioneM"), Genere::Testo, causa == 3 ? QStringLiteral("0") : QString::number(causa + 1));
    w.nota("Nota", 47, 30, c.d.scegli(Note));
    return w.fine();
}

Riga MB(const Ctx& c)
{
    // The fixed columns end at 94, so these lengths leave 2, 206 and 800 characters for the text.
    static const int lunghezze[] = {96, 300, 894};
    const int len = lunghezze[c.k % 3];
    Scrittore w(QStringLiteral("MB"), len);
    head(w, c, QStringLiteral("MB"));
    // Even lines carry a product, a type and a note number, with zero as the statement number. Odd
    // lines put zeros or blanks in the first three and fill the statement number instead.
    w.testo("IDProdotto", 10, 18, c.k % 2 ? QString(18, QLatin1Char('0')) : c.prodotto());
    w.data("Data", 28, c.p.data, c.k % 2 == 0);
    w.trim("TipoBolla", 36, 2, c.k % 2 ? QString() : QStringLiteral("B1"));
    w.intero("NumeroBolla", 38, 10, c.k % 2 ? 0 : 4000000000LL + c.k);
    w.intero("NumeroECRivendita", 48, 10, c.k % 2 ? 3000000000LL : 0, true);
    w.testo("CausaleMessagio", 58, 20, QStringLiteral("Avviso n. %1").arg(c.k));
    w.data("DataInizioValidita", 78, c.p.data, true);
    w.data("DataFineValidita", 86, c.giorno(10), false);
    w.testo("Priorita", 94, 1, QString::number(c.k % 3));
    QString testo;
    while (testo.size() < len - 94)
        testo += QStringLiteral("Gentile edicolante, la consegna di domani è anticipata.|Grazie. ");
    // The text is cut one short and closed with '!', so the last column is never blank and a
    // reader that lost it would give a different value. At length 96 the text is just "G!".
    w.nota("Testo", 95, len - 94, testo.left(len - 94 - 1) + QLatin1Char('!'));
    return w.fine();
}

Riga ER(const Ctx& c)
{
    Scrittore w(QStringLiteral("ER"), 454);
    // head() is not used, because the columns where it puts the codes hold the tag of the refused
    // record and its data.
    w.testo("TipoRecord", 1, 2, QStringLiteral("ER"));
    w.testo("TipoRecordErrato", 3, 2, QStringLiteral("RF"));
    w.testo("DatiRecord", 5, 400, QStringLiteral("RF%1%2 richiesta rifiutata n. %3").arg(c.p.fieg, c.p.edicola).arg(c.k));
    w.testo("NumeroCampiNonCorretto", 405, 50, QStringLiteral("%1;%2").arg(c.k + 3).arg(c.k + 7));
    return w.fine();
}

Riga ED(const Ctx& c)
{
    Scrittore w(QStringLiteral("ED"), 39);
    // As with ER, there are no publisher and shop codes after the tag, so the fields are placed
    // without head().
    w.testo("TipoRecord", 1, 2, QStringLiteral("ED"));
    w.testo("Codice", 3, 7, QStringLiteral("E%1").arg(1000 + c.k));
    w.trim("Descrizione", 10, 30, QStringLiteral(" Edizioni Città Nuova %1 ").arg(c.k));
    return w.fine();
}

// A line of a type the parser does not fill (or does not know): only its bytes matter.
Riga altra(const QString& tipo, const Ctx& c, int lunghezza)
{
    Riga r;
    r.tipo = tipo;
    r.analizzata = false;
    // The cut applies to the tag and codes too: "@" with length 1 gives that single character.
    QString s = (tipo + c.p.fieg + c.p.edicola).leftJustified(lunghezza, QLatin1Char('9'), true);
    // Starts after the tag and the seven characters of the two codes, then blanks every fifth
    // column. A line shorter than that is left as it is.
    for (int i = int(tipo.size()) + 7; i < lunghezza; i += 5)
        s[i] = QLatin1Char(' ');
    r.bytes = windows1252(s);
    return r;
}

Riga vuota()
{
    return Riga{QString(), false, QByteArray(), {}};
}

}  // namespace

QList<Riga> Genera(const QString& tipo, const Parametri& p, int n)
{
    // The tag is hashed into the seed, so a type's lines do not depend on which other types were
    // generated or in what order. "AP" gives 65 * 31 + 80 = 2095.
    quint32 h = 0;
    for (const QChar ch : tipo)
        h = h * 31u + ch.unicode();
    Dadi d(p.seme * 7919u + h);
    // Built once, on the first call. RR, RL and EC are listed directly because they serve several
    // tags and need the one asked for; the others have a single tag and ignore it.
    static const std::map<QString, std::function<Riga(const Ctx&, const QString&)>> writers = {
        {QStringLiteral("AP"), [](const Ctx& c, const QString&) { return AP(c); }},
        {QStringLiteral("@AP"), [](const Ctx& c, const QString&) { return APExt(c); }},
        {QStringLiteral("BC"), [](const Ctx& c, const QString&) { return BC(c); }},
        {QStringLiteral("FS"), [](const Ctx& c, const QString&) { return FS(c); }},
        {QStringLiteral("FO"), [](const Ctx& c, const QString&) { return FO(c); }},
        {QStringLiteral("@FO"), [](const Ctx& c, const QString&) { return FOExt(c); }},
        {QStringLiteral("FB"), [](const Ctx& c, const QString&) { return FB(c); }},
        {QStringLiteral("FU"), [](const Ctx& c, const QString&) { return FU(c); }},
        {QStringLiteral("TD"), [](const Ctx& c, const QString&) { return TD(c); }},
        {QStringLiteral("RR"), RR},
        {QStringLiteral("RD"), RR},
        {QStringLiteral("RL"), RL},
        {QStringLiteral("RC"), RL},
        {QStringLiteral("SA"), EC},
        {QStringLiteral("SP"), EC},
        {QStringLiteral("FC"), EC},
        {QStringLiteral("TE"), EC},
        {QStringLiteral("XD"), EC},
        {QStringLiteral("XC"), EC},
        {QStringLiteral("VE"), EC},
        {QStringLiteral("VP"), EC},
        {QStringLiteral("FR"), [](const Ctx& c, const QString&) { return FR(c); }},
        {QStringLiteral("MB"), [](const Ctx& c, const QString&) { return MB(c); }},
        {QStringLiteral("ER"), [](const Ctx& c, const QString&) { return ER(c); }},
        {QStringLiteral("ED"), [](const Ctx& c, const QString&) { return ED(c); }},
    };
    QList<Riga> out;
    const auto it = writers.find(tipo);
    // Lines are made in order from k = 0 and do not depend on n, so a shorter list is the
    // beginning of a longer one with the same parameters. RigaFO relies on this.
    for (int k = 0; k < n; ++k) {
        const Ctx c{p, d, k};
        // A tag without a writer gets filler lines of 60, 61, 62 characters and so on.
        out.append(it != writers.end() ? it->second(c, tipo) : altra(tipo, c, 60 + k));
    }
    return out;
}

// Changes the bytes and the expected value together. The text must be as wide as the field, or old
// characters would remain behind it on the line but not in the expected value. The kind stays as
// it was, so this suits text fields.
void Imposta(Riga& r, const QString& campo, int da, const QString& testo)
{
    r.bytes.replace(da - 1, testo.size(), windows1252(testo));
    for (Atteso& a : r.campi)
        if (a.campo == campo)
            a.valore = testo;
}

QList<Riga> Catalogo(const Parametri& p, Ordine o, bool fo, bool apx)
{
    const int n = p.titoli * p.righe;
    QList<Riga> ap = Genera(QStringLiteral("AP"), p, n);
    const QList<Riga> fs = Genera(QStringLiteral("FS"), p, n);
    const QList<Riga> fox = Genera(QStringLiteral("@FO"), p, fo ? n : 0);
    const QList<Riga> apxs = Genera(QStringLiteral("@AP"), p, apx ? n : 0);
    for (int i = 0; i < n; ++i)
        Imposta(ap[i], QStringLiteral("CodiceTestata"), 28, QStringLiteral("T%1").arg(i / p.righe, 8, 10, QLatin1Char('0')));
    QList<Riga> out;
    // This order keeps the two types in separate blocks and returns before the loop, so fo and apx
    // add nothing to it.
    if (o == Ordine::APPoiFS)
        return ap + fs;
    // Lines of the same k name the same product, so the issue's two main lines stand together and
    // the optional ones follow them.
    for (int i = 0; i < n; ++i) {
        if (o == Ordine::FSAP)
            out << fs[i] << ap[i];
        else
            out << ap[i] << fs[i];
        if (fo)
            out << fox[i];
        if (apx)
            out << apxs[i];
    }
    return out;
}

QList<Riga> Misto(const Parametri& p)
{
    // Needed only to make a Ctx for altra(), which draws nothing; the lines from Genera use
    // generators of their own.
    Dadi d(p.seme);
    const Ctx c0{p, d, 0};
    QList<Riga> out;
    // Each call begins again at k = 0, so adding a type twice with the same count would repeat the
    // same lines.
    auto add = [&](const QString& tipo, int n) { out += Genera(tipo, p, n); };

    // An FS line of 120 characters, shorter than the 185 that FS() writes, marked as not parsed
    // and without expected values.
    out.append(altra(QStringLiteral("FS"), c0, 120));
    const QList<Riga> ap = Genera(QStringLiteral("AP"), p, p.titoli);
    const QList<Riga> apx = Genera(QStringLiteral("@AP"), p, p.titoli);
    // Each AP line is followed by the @AP line of the same k, hence of the same product.
    for (int k = 0; k < p.titoli; ++k) {
        out.append(ap[k]);
        out.append(apx[k]);
    }
    out.append(vuota());
    add(QStringLiteral("BC"), 1);
    const QList<Riga> fo = Genera(QStringLiteral("FO"), p, p.titoli);
    const QList<Riga> fox = Genera(QStringLiteral("@FO"), p, p.titoli);
    for (int k = 0; k < p.titoli; ++k) {
        out.append(fo[k]);
        out.append(fox[k]);
    }
    out.append(altra(QStringLiteral("ZZ"), c0, 50));
    add(QStringLiteral("FB"), p.righe);
    add(QStringLiteral("FU"), p.righe);
    out.append(vuota());
    out.append(vuota());
    add(QStringLiteral("TD"), 1);
    add(QStringLiteral("RR"), p.titoli);
    out.append(altra(QStringLiteral("@XY"), c0, 40));
    add(QStringLiteral("RD"), p.titoli);
    // MR and ME have no writer in Genera, so they are made as filler with a length chosen here.
    out.append(altra(QStringLiteral("MR"), c0, 100));
    out.append(altra(QStringLiteral("ME"), c0, 70));
    add(QStringLiteral("RL"), p.righe);
    add(QStringLiteral("RC"), 1);
    // One SA line, and p.righe lines for each of the other tags.
    for (const char* t : {"SA", "SP", "FC", "TE", "XD", "XC", "VE", "VP"})
        add(QString::fromLatin1(t), t[0] == 'S' && t[1] == 'A' ? 1 : p.righe);
    add(QStringLiteral("FR"), p.righe);
    out.append(altra(QStringLiteral("@"), c0, 1));
    // At least three, so that the three line lengths of MB all occur.
    add(QStringLiteral("MB"), qMax(p.righe, 3));
    add(QStringLiteral("ER"), 1);
    add(QStringLiteral("ED"), p.righe);
    return out;
}

// Without mixed, every line ends in CRLF, the last one included. With it, four non-empty lines end
// in CRLF, LF, CR and nothing.
QByteArray Unisci(const QList<Riga>& righe, bool mixed)
{
    QByteArray out;
    static const char* const ends[] = {"\r\n", "\n", "\r"};
    for (qsizetype i = 0; i < righe.size(); ++i) {
        out += righe[i].bytes;
        if (i + 1 == righe.size() && mixed)
            break;
        // An empty line is nothing but its own ending, so two endings meet there. Closing the line
        // before it with CRLF keeps a bare CR from standing next to another ending, where CR and
        // LF could be read as one.
        const bool beforeBlank = i + 1 < righe.size() && righe[i + 1].bytes.isEmpty();
        out += (mixed && !beforeBlank) ? ends[i % 3] : "\r\n";
    }
    return out;
}

// Returns the number of lines written, or -1 if the file cannot be opened or a write falls short.
// An existing file is emptied first.
qint64 ScriviFO(const QString& path, const Parametri& p, qint64 bytes)
{
    // A few thousand different lines, repeated: the parser does the same work on each.
    const QList<Riga> fo = Genera(QStringLiteral("FO"), p, 4096);
    QByteArray block;
    for (const Riga& r : fo)
        block += r.bytes + "\r\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    qint64 written = 0, lines = 0;
    // Only whole blocks are written, so the file can pass the requested size. A block is 4096
    // lines of 203 bytes, or 831488; asking for 1000000 bytes writes two blocks and 8192 lines.
    while (written < bytes) {
        if (f.write(block) != block.size())
            return -1;
        written += block.size();
        lines += fo.size();
    }
    return lines;
}

namespace {
// Pads or cuts to the width, so the line keeps its length and later columns stay in place,
// provided the field lies within the line. There are no expected values to update here.
void metti(QByteArray& riga, int da, const QString& testo, int larghezza)
{
    riga.replace(da - 1, larghezza, windows1252(testo.leftJustified(larghezza, QLatin1Char(' '), true)));
}
void mettiBolla(QByteArray& riga, const Bolla& b)
{
    // Column 6 is right for tags of two letters only; with '@' the shop code would start one
    // column later.
    metti(riga, 6, b.edicola, 4);
    metti(riga, 10, b.data.toString(QStringLiteral("ddMMyyyy")), 8);
    metti(riga, 18, b.tipoBolla, 2);
    metti(riga, 20, QString::number(b.numero).rightJustified(10, QLatin1Char('0')), 10);
}
}  // namespace

QByteArray RigaBC(const Bolla& b)
{
    // Fields not set below keep the values of the first generated line with default parameters, so
    // they are the same on every call.
    QByteArray riga = Genera(QStringLiteral("BC"), Parametri(), 1)[0].bytes;
    mettiBolla(riga, b);
    return riga;
}

QByteArray RigaFO(const RigaFornito& r)
{
    // The generated lines a line comes from, made once: a large file asks for millions.
    thread_local QList<QByteArray> generate;
    // Line k comes after the draws of the lines before it, so the cache is rebuilt from 0 up to k.
    // Asking for 0, 1 and 2 in turn builds it three times, asking for 2 first only once. k must
    // not be negative.
    if (r.k >= generate.size()) {
        generate.clear();
        for (const Riga& g : Genera(QStringLiteral("FO"), Parametri(), r.k + 1))
            generate.append(g.bytes);
    }
    QByteArray riga = generate.at(r.k);
    mettiBolla(riga, r.bolla);
    metti(riga, 30, QString::number(r.numeroRiga).rightJustified(3, QLatin1Char('0')), 3);
    metti(riga, 33, r.idProdotto, 18);
    const qint64 f = r.fornito < 0 ? -r.fornito : r.fornito;
    // The sign follows the seven digits: -12 is written "0000012-".
    metti(riga, 62, QString::number(f).rightJustified(7, QLatin1Char('0')) + (r.fornito < 0 ? QLatin1Char('-') : QLatin1Char('+')), 8);
    metti(riga, 131, r.contoDeposito, 1);
    // The generated line may already hold a date here, so an invalid one must be written as blanks
    // to clear it.
    metti(riga, 132, r.dataAddebitoCD.isValid() ? r.dataAddebitoCD.toString(QStringLiteral("ddMMyyyy")) : QString(), 8);
    return riga;
}

namespace {
QByteArray prima(const char* tipo)
{
    return Genera(QString::fromLatin1(tipo), Parametri(), 1)[0].bytes;
}
// Drops the sign, which the caller adds in a column of its own where there is one. A number with
// too many digits is not shortened here; metti would then cut it on the right, so the caller must
// keep within the width.
QString cifre(qint64 v, int larghezza)
{
    return QString::number(v < 0 ? -v : v).rightJustified(larghezza, QLatin1Char('0'));
}
}  // namespace

QByteArray RigaRL(const Rilevamento& r)
{
    QByteArray riga = prima("RL");
    // RL and RC share one layout, so changing the tag is enough to turn the line into the other
    // type.
    metti(riga, 1, r.tipo, 2);
    metti(riga, 10, r.foglio, 10);
    metti(riga, 20, r.data.toString(QStringLiteral("ddMMyyyy")), 8);
    metti(riga, 28, r.ora.toString(QStringLiteral("HHmm")), 4);
    metti(riga, 32, r.idProdotto, 18);
    metti(riga, 55, cifre(r.fornito, 7) + (r.fornito < 0 ? QLatin1Char('-') : QLatin1Char('+')), 8);
    // This field has no sign column, so the stock must not be negative: -4 would be written as
    // 0000004.
    metti(riga, 63, cifre(r.giacenza, 7), 7);
    metti(riga, 82, r.flagVendita, 1);
    return riga;
}

QByteArray RigaEC(const Estratto& e)
{
    // The tags that EC() serves share this layout. Starting from SA leaves the reference to an
    // earlier statement at zero and blank, whatever tag is put in.
    QByteArray riga = prima("SA");
    metti(riga, 1, e.tipo, 2);
    metti(riga, 10, cifre(e.numero, 10), 10);
    metti(riga, 20, e.data.toString(QStringLiteral("ddMMyyyy")), 8);
    metti(riga, 46, e.causale, 40);
    // Cents in eight digits and then the sign: -1234 is written "00001234-". The two amounts after
    // it keep their generated values and do not follow this one.
    metti(riga, 94, cifre(e.centesimi, 8) + (e.centesimi < 0 ? QLatin1Char('-') : QLatin1Char('+')), 9);
    metti(riga, 121, e.note, 30);
    return riga;
}

QByteArray RigaFR(const RispostaFR& r)
{
    QByteArray riga = prima("FR");
    metti(riga, 10, r.codice, 9);
    metti(riga, 19, r.tipoMovimento, 1);
    metti(riga, 20, r.idProdotto, 18);
    // An invalid date gives an empty text, which metti turns into eight blanks.
    metti(riga, 38, r.ripetizione.toString(QStringLiteral("ddMMyyyy")), 8);
    metti(riga, 46, r.causale, 1);
    metti(riga, 47, r.nota, 30);
    return riga;
}

QByteArray RigaMB(const Messaggio& m)
{
    // Only the fixed columns are kept; the generated text after them is dropped, so the line ends
    // where the new text does.
    QByteArray riga = prima("MB").left(94);
    metti(riga, 10, m.idProdotto, 18);
    metti(riga, 28, m.data.toString(QStringLiteral("ddMMyyyy")), 8);
    metti(riga, 36, m.tipoBolla, 2);
    metti(riga, 38, cifre(m.numeroBolla, 10), 10);
    metti(riga, 48, cifre(m.numeroEstratto, 10), 10);
    metti(riga, 58, m.oggetto, 20);
    riga += windows1252(m.testo);
    // Without a length the line is 94 characters plus the text. A positive length pads it with
    // blanks or cuts it: ten characters of text make 104, and a length of 300 adds 196 blanks.
    if (m.lunghezza > 0)
        riga = riga.leftJustified(m.lunghezza, ' ', true);
    return riga;
}

QByteArray RigaER(const QString& tipoErrato, const QString& dati, const QString& campi)
{
    QByteArray riga = prima("ER");
    metti(riga, 3, tipoErrato, 2);
    // The data of the refused record is cut or padded to 400 characters, which keeps the list of
    // field numbers at column 405.
    metti(riga, 5, dati, 400);
    metti(riga, 405, campi, 50);
    return riga;
}

QByteArray RigaED(const QString& codice, const QString& descrizione)
{
    // Tag, code and description fill the 39 columns, so nothing generated but the tag is left on
    // the line.
    QByteArray riga = prima("ED");
    metti(riga, 3, codice, 7);
    metti(riga, 10, descrizione, 30);
    return riga;
}

}  // namespace InfoRivGen
