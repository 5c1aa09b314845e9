#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

// The field forms of the outgoing InfoRiv records, and the record tables over them. Everything
// here is pure: values in, characters out; a value that a form cannot take is a Failure.

// GCC and Clang have 128-bit integers; the mantissa needs more than 64 bits.
__extension__ typedef __int128 Int128;

// An exact decimal number: what a numeric column holds, never rounded on the way in.
class Decimale {
public:
    Decimale() = default;
    // "12.05", "-7", "0.050", "1e+20"; false when the text is no number or too large to hold.
    static bool parse(const QString& text, Decimale* out);
    // A database value (exact text of a numeric column, a whole number, a double); a value that
    // is no number is a Failure.
    static Decimale fromVariant(const QVariant& v);
    // At most 15 significant digits, in their shortest form: what the double stands for.
    static Decimale fromDouble(double v);
    static Decimale fromInt(qint64 v);

    bool isZero() const { return mant_ == 0; }
    bool negativo() const { return mant_ < 0; }
    Decimale operator+(const Decimale& o) const;
    Decimale operator*(const Decimale& o) const;
    // Half to even at the given decimals (0 and up).
    Decimale arrotondato(int decimali) const;
    // To the cent as the money format rounds an amount: halves away from zero.
    Decimale centesimi() const;
    // The whole part of the absolute value, and the digits after the point without trailing zeros.
    QString interi() const;
    QString decimali() const;
    QString toString() const;  // "-3.6": plain, '.' as point, no exponent
    bool operator==(const Decimale& o) const;

private:
    static void Allinea(Decimale& a, Decimale& b);  // the same decimals for both

    Int128 mant_ = 0;
    int scala_ = 0;  // decimals of mant_
};

// The number with IntLenght whole digits and DecLenght decimal digits, the decimals implied and
// dropped past DecLenght (never rounded); with DecLenght below 1 the value is rounded half to
// even. With Sign, one more character: "-" below zero, a blank otherwise. A whole part beyond
// 2,147,483,647 is reported under "xFormatNumber" and thrown.
QString xFormatNumber(const Decimale& Numero, int IntLenght, int DecLenght, bool Sign);
QString xFormatNumber(double Numero, int IntLenght, int DecLenght, bool Sign);

// The date of the value as YYYYMMDD; the time of day does not count. A value that holds no date
// is a Failure.
QString FormatData(const QVariant& Data);
// Hour and minute, two digits each (0905). A value that holds no time is a Failure.
QString FormatOra(const QVariant& Ora);

// A free text on one line: CR LF, and a lone CR or LF, each become "|".
QString TestoLibero(const QString& testo);

enum class FormaUscita : quint8 {
    Fisso,         // the field's text itself
    CodiceZeri,    // "0" on the left, the last width characters
    CodiceDestra,  // blanks on the left, the last width characters
    Testo,         // blanks on the right, the first width characters
    TestoLibero,   // Testo after TestoLibero()
    Data,          // FormatData
    Ora,           // FormatOra
    Numero,        // xFormatNumber without sign
    NumeroSegno,   // xFormatNumber with sign
};

// When a column counts as empty.
enum class VuotoSe : quint8 {
    Null,
    NullTesto,  // NULL or the empty text
    NullZero,   // NULL, the empty text or zero
};

// One field of an outgoing record. Positions are 1-based.
struct CampoUscita {
    qint16 inizio;
    qint16 larghezza;
    FormaUscita forma;
    const char* colonna;  // the value's name; for Fisso the text itself
    quint8 interi = 0;    // numbers
    quint8 decimali = 0;
    VuotoSe vuotoSe = VuotoSe::Null;
    // What the field holds when the column is empty; nullptr: the empty value goes through the
    // form (a text gives blanks; a number, date or time with NULL fails the record).
    const char* seVuoto = nullptr;
};

struct TracciatoUscita {
    const char* tipo;
    qint16 lunghezza;
    const CampoUscita* campi;
    int numeroCampi;
};

// The values of one record by name, in any case: the row's columns and what the writer adds.
class ValoriUscita {
public:
    // A selection's column numbers by lowered name, shared by all its rows; of a name given twice,
    // the later column.
    using Colonne = std::shared_ptr<const QHash<QString, int>>;
    ValoriUscita() = default;
    ValoriUscita(Colonne colonne, QVariantList riga) : colonne_(std::move(colonne)), riga_(std::move(riga)) {}
    // A value the writer adds: it takes the place of a column of that name.
    void set(const QString& nome, const QVariant& v) { aggiunti_.insert(nome.toLower(), v); }
    // A name that was never set is a Failure: a table that names a missing column.
    QVariant get(const char* nome) const;

private:
    Colonne colonne_;
    QVariantList riga_;
    QHash<QString, QVariant> aggiunti_;
};

// The record's characters, each field at its place: exactly the layout's length.
QString RecordFormat(const TracciatoUscita& tracciato, const ValoriUscita& valori);
// One field, as RecordFormat puts it.
QString CampoFormat(const CampoUscita& campo, const QVariant& valore);

// The line as the file carries it: Windows-1252 (a character it lacks becomes "?"), CR LF.
QByteArray RigaUscita(const QString& record);
