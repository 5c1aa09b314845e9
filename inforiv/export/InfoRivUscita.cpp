/*
 * Turns database values into the fixed-width characters of the outgoing records. RecordFormat
 * walks a layout in table order, asks ValoriUscita for each value by name and hands it to
 * CampoFormat, which applies the empty rule first and the field's form second. Numbers go through
 * Decimale, a 128-bit whole number with a count of decimals, so digits are cut or rounded in
 * decimal and not in binary. A value that a form cannot take ends in a thrown Failure, and no
 * partial record is returned.
 */
#include "inforiv/export/InfoRivUscita.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/Logs.h"
#include "platform/Cp1252.h"
#include "platform/Confine.h"

namespace {
constexpr int kScalaMax = 30;  // decimals kept: more than any column holds
// Stays well below the 128-bit limit of about 1.7 * 10^38, so a mantissa just under 10^36 can
// still take one more digit. It is a product because the language has no literal that wide.
const Int128 kMantMax = Int128(1) * 1000000000000000000LL * 1000000000000000000LL;  // 10^36

Int128 Pow10(int n)
{
    Int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

QString Cifre(Int128 v)  // v >= 0
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(char16_t(u'0' + int(v % 10))));
        v /= 10;
    }
    return s;
}

[[noreturn]] void NonNumero(const QVariant& v)
{
    throw Fallimento(QStringLiteral("Valore non numerico: ") + v.toString(), QStringLiteral("Decimale"));
}
}  // namespace

// Collects the digits into one whole number and counts those after the separator: "12.05" gives
// 1205 with 2 decimals. Point and comma both mark decimals and a second one ends the number, so
// "1.234,5" is refused. out is written only on success.
bool Decimale::parse(const QString& text, Decimale* out)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = int(t.size());
    bool neg = false;
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        neg = t[i++] == u'-';
    Int128 mant = 0;
    int scala = 0;
    int cifre = 0;
    bool punto = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        // isDigit() also accepts digits of other scripts, whose distance from "0" would not be
        // their value.
        if (c.isDigit() && c.unicode() < 128) {
            if (mant >= kMantMax)
                return false;
            mant = mant * 10 + (c.unicode() - u'0');
            ++cifre;
            if (punto)
                ++scala;
        } else if ((c == u'.' || c == u',') && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (cifre == 0)
        return false;
    // The exponent just moves the point: "1.5e-3" is 15 with 1 decimal, and 1 + 3 makes 4
    // decimals, 0.0015. The bounds keep the two loops below short.
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        bool ok = false;
        const int esp = t.mid(i + 1).toInt(&ok);
        if (!ok || esp > 36 || esp < -60)
            return false;
        scala -= esp;
        i = n;
    }
    if (i != n)
        return false;
    while (scala < 0) {
        if (mant >= kMantMax / 10)
            return false;
        mant *= 10;
        ++scala;
    }
    while (scala > kScalaMax) {
        mant /= 10;  // beyond any column's decimals
        --scala;
    }
    out->mant_ = neg ? -mant : mant;
    out->scala_ = scala;
    return true;
}

Decimale Decimale::fromVariant(const QVariant& v)
{
    if (v.isNull())
        NonNumero(v);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return fromInt(v.toLongLong());
    case QMetaType::Bool:
        return fromInt(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    default:
        break;
    }
    Decimale d;
    if (!parse(v.toString(), &d))
        NonNumero(v);
    return d;
}

// Fifteen digits drop the binary tail: 0.1 + 0.2 prints as "0.3". The 'g' form may use an
// exponent, which parse() reads; infinity and NaN fail there.
Decimale Decimale::fromDouble(double v)
{
    Decimale d;
    if (!parse(QString::number(v, 'g', 15), &d))
        NonNumero(v);
    return d;
}

Decimale Decimale::fromInt(qint64 v)
{
    Decimale d;
    d.mant_ = v;
    return d;
}

// Multiplying the side with fewer decimals leaves both values unchanged: 1.5 and 0.25 become 150
// and 25, each with 2 decimals. The arguments change, so the operators pass copies.
void Decimale::Allinea(Decimale& a, Decimale& b)
{
    while (a.scala_ < b.scala_) {
        a.mant_ *= 10;
        ++a.scala_;
    }
    while (b.scala_ < a.scala_) {
        b.mant_ *= 10;
        ++b.scala_;
    }
}

Decimale Decimale::operator+(const Decimale& o) const
{
    Decimale a = *this, b = o;
    Allinea(a, b);
    a.mant_ += b.mant_;
    if (a.mant_ >= kMantMax || a.mant_ <= -kMantMax)
        throw Fallimento(QStringLiteral("Overflow"), QStringLiteral("Decimale"));
    return a;
}

Decimale Decimale::operator*(const Decimale& o) const
{
    // The limit is tested by division before multiplying, since a signed overflow is undefined
    // behaviour and cannot be detected afterwards.
    const Int128 ma = mant_ < 0 ? -mant_ : mant_, mb = o.mant_ < 0 ? -o.mant_ : o.mant_;
    if (ma != 0 && mb > kMantMax / ma)
        throw Fallimento(QStringLiteral("Overflow"), QStringLiteral("Decimale"));
    Decimale r;
    r.mant_ = mant_ * o.mant_;
    r.scala_ = scala_ + o.scala_;
    while (r.scala_ > kScalaMax) {
        r.mant_ /= 10;
        --r.scala_;
    }
    return r;
}

// A tie goes up only from an odd digit: 2.5 gives quotient 2 and remainder 5 of 10 and stays 2,
// while 3.5 goes to 4. Working on the absolute value makes negatives mirror positives.
Decimale Decimale::arrotondato(int decimali) const
{
    if (scala_ <= decimali)
        return *this;
    const Int128 div = Pow10(scala_ - decimali);
    const bool neg = mant_ < 0;
    const Int128 a = neg ? -mant_ : mant_;
    Int128 q = a / div;
    const Int128 resto = a % div;
    if (resto * 2 > div || (resto * 2 == div && (q % 2) == 1))
        ++q;
    Decimale r;
    r.mant_ = neg ? -q : q;
    r.scala_ = decimali;
    return r;
}

// Differs from arrotondato(2) on ties alone: 1.125 has quotient 112 and remainder 5 of 10, which
// gives 1.13 here and 1.12 there.
Decimale Decimale::centesimi() const
{
    if (scala_ <= 2)
        return *this;
    const Int128 div = Pow10(scala_ - 2);
    const bool neg = mant_ < 0;
    const Int128 a = neg ? -mant_ : mant_;
    Int128 q = a / div;
    if ((a % div) * 2 >= div)
        ++q;
    Decimale r;
    r.mant_ = neg ? -q : q;
    r.scala_ = 2;
    return r;
}

QString Decimale::interi() const
{
    const Int128 a = mant_ < 0 ? -mant_ : mant_;
    return Cifre(a / Pow10(scala_));
}

QString Decimale::decimali() const
{
    if (scala_ == 0)
        return QString();
    const Int128 a = mant_ < 0 ? -mant_ : mant_;
    QString s = Cifre(a % Pow10(scala_));
    // The remainder has lost its leading zeros: 12.05 leaves 5, which must read "05" or the number
    // would become 12.5.
    s = QString(scala_ - s.size(), u'0') + s;
    while (!s.isEmpty() && s.endsWith(u'0'))
        s.chop(1);
    return s;
}

QString Decimale::toString() const
{
    const QString d = decimali();
    return (negativo() ? QStringLiteral("-") : QString()) + interi() + (d.isEmpty() ? QString() : QLatin1Char('.') + d);
}

bool Decimale::operator==(const Decimale& o) const
{
    Decimale a = *this, b = o;
    Allinea(a, b);
    return a.mant_ == b.mant_;
}

// Whole digits beyond IntLenght are cut on the left without a failure: 12345 in 3 digits gives
// "345". Without Sign a minus leaves no trace, so -7 reads like 7.
QString xFormatNumber(const Decimale& Numero, int IntLenght, int DecLenght, bool Sign)
{
    const Decimale valore = DecLenght < 1 ? Numero.arrotondato(0) : Numero;
    const QString interi = valore.interi();
    // The length is tested first, so toLongLong() gets at most 10 digits and cannot overflow.
    if (interi.size() > 10 || interi.toLongLong() > 2147483647LL) {
        const QString testo = QStringLiteral("Numero fuori intervallo: ") + Numero.toString();
        ErrorReport(QStringLiteral("xFormatNumber"), testo);
        throw Fallimento(testo, QStringLiteral("xFormatNumber"));
    }
    QString r = (QString(qMax(IntLenght, 0), u'0') + interi).right(qMax(IntLenght, 0));
    if (DecLenght >= 1)
        r += (valore.decimali() + QString(DecLenght, u'0')).left(DecLenght);
    if (Sign)
        r += Numero.negativo() && !Numero.isZero() ? u'-' : u' ';
    return r;
}

QString xFormatNumber(double Numero, int IntLenght, int DecLenght, bool Sign)
{
    return xFormatNumber(Decimale::fromDouble(Numero), IntLenght, DecLenght, Sign);
}

namespace {
QDate DataDi(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        for (const char* f : {"yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss", "d/M/yyyy", "d/M/yyyy H:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
            if (dt.isValid())
                return dt.date();
        }
        return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    }
    default:
        return QDate();
    }
}

QTime OraDi(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (dt.isValid())
            return dt.time();
        return QTime::fromString(t, Qt::ISODate);
    }
    default:
        return QTime();
    }
}
}  // namespace

QString FormatData(const QVariant& Data)
{
    const QDate d = Data.isNull() ? QDate() : DataDi(Data);
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        throw Fallimento(QStringLiteral("Data non valida: ") + Data.toString(), QStringLiteral("FormatData"));
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString FormatOra(const QVariant& Ora)
{
    const QTime t = Ora.isNull() ? QTime() : OraDi(Ora);
    if (!t.isValid())
        throw Fallimento(QStringLiteral("Ora non valida: ") + Ora.toString(), QStringLiteral("FormatOra"));
    return t.toString(QStringLiteral("HHmm"));
}

QString TestoLibero(const QString& testo)
{
    QString r = testo;
    // The pair goes first; otherwise a CR LF would end up as two bars.
    r.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    r.replace(u'\r', u'|');
    r.replace(u'\n', u'|');
    return r;
}

QVariant ValoriUscita::get(const char* nome) const
{
    // The names are the layouts' own constants: each lowered once, not once a field a row.
    thread_local QHash<const char*, QString> minuscoli;
    // The key is the address, not the characters, so nome must be a lasting constant: a reused
    // buffer would find the name lowered earlier. One table per thread needs no lock.
    auto m = minuscoli.constFind(nome);
    if (m == minuscoli.constEnd())
        m = minuscoli.insert(nome, QString::fromLatin1(nome).toLower());
    if (const auto a = aggiunti_.constFind(*m); a != aggiunti_.constEnd())
        return *a;
    if (colonne_)
        if (const auto c = colonne_->constFind(*m); c != colonne_->constEnd())
            return riga_.at(*c);
    throw Fallimento(QStringLiteral("Colonna mancante: ") + QString::fromLatin1(nome), QStringLiteral("RecordFormat"));
}

namespace {
// NULL is empty under every rule, the empty text from NullTesto on, zero for NullZero alone. Under
// NullZero a text that is no number is not empty and goes on to the form.
bool Vuoto(const CampoUscita& c, const QVariant& v)
{
    if (v.isNull())
        return true;
    if (c.vuotoSe == VuotoSe::Null)
        return false;
    const bool testo = v.typeId() == QMetaType::QString;
    if (testo && v.toString().isEmpty())
        return true;
    if (c.vuotoSe == VuotoSe::NullTesto)
        return false;
    Decimale d;
    if (testo)
        return Decimale::parse(v.toString(), &d) && d.isZero();
    // Dates and times have no zero, and fromVariant() would throw on their text.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime)
        return false;
    return Decimale::fromVariant(v).isZero();
}

QString Testo(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}
}  // namespace

// The empty rule comes before the form, since dates, times and numbers throw on NULL. Its text is
// returned unpadded and must already have the field's width.
QString CampoFormat(const CampoUscita& c, const QVariant& valore)
{
    const int w = c.larghezza;
    if (c.forma == FormaUscita::Fisso)
        return QString::fromLatin1(c.colonna);
    if (c.seVuoto && Vuoto(c, valore))
        return QString::fromLatin1(c.seVuoto);
    switch (c.forma) {
    case FormaUscita::CodiceZeri:
        // Padding first and cutting second gives w characters whatever the length: in width 3 "7"
        // becomes "007" and "12345" becomes "345".
        return (QString(w, u'0') + Testo(valore)).right(w);
    case FormaUscita::CodiceDestra:
        return (QString(w, u' ') + Testo(valore)).right(w);
    case FormaUscita::Testo:
        return (Testo(valore) + QString(w, u' ')).left(w);
    case FormaUscita::TestoLibero:
        return (TestoLibero(Testo(valore)) + QString(w, u' ')).left(w);
    case FormaUscita::Data:
        return FormatData(valore);
    case FormaUscita::Ora:
        return FormatOra(valore);
    case FormaUscita::Numero:
    case FormaUscita::NumeroSegno:
        if (valore.isNull())
            throw Fallimento(QStringLiteral("Valore mancante: ") + QString::fromLatin1(c.colonna), QStringLiteral("RecordFormat"));
        return xFormatNumber(Decimale::fromVariant(valore), c.interi, c.decimali, c.forma == FormaUscita::NumeroSegno);
    case FormaUscita::Fisso:
        break;
    }
    return QString();
}

// Fields are joined in table order; inizio is not read here, so a gap or overlap in a layout's
// positions goes unnoticed at run time.
QString RecordFormat(const TracciatoUscita& t, const ValoriUscita& valori)
{
    QString r;
    r.reserve(t.lunghezza);
    for (int i = 0; i < t.numeroCampi; ++i) {
        const CampoUscita& c = t.campi[i];
        const QVariant v = c.forma == FormaUscita::Fisso ? QVariant() : valori.get(c.colonna);
        QString campo;
        try {
            campo = CampoFormat(c, v);
        } catch (const Failure& f) {
            throw Fallimento(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(t.tipo), QString::fromLatin1(c.colonna), f.descrizione),
                             QStringLiteral("RecordFormat"));
        }
        if (campo.size() != c.larghezza)
            throw Fallimento(QStringLiteral("%1 %2: larghezza %3 invece di %4")
                                 .arg(QString::fromLatin1(t.tipo), QString::fromLatin1(c.colonna))
                                 .arg(campo.size())
                                 .arg(c.larghezza),
                             QStringLiteral("RecordFormat"));
        r += campo;
    }
    return r;
}

QByteArray RigaUscita(const QString& record)
{
    QByteArray b = Cp1252::FromUnicode(record);
    b.append("\r\n", 2);
    return b;
}
