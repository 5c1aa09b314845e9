/*
 * Gives typed access to one field of a record's current line. The first read through most
 * accessors cuts the field's columns out of that line, converts them and keeps the result in
 * text_, or in n_ and s_, until the record's generation number changes. Dates and times skip the
 * conversion: their accessors use n_ and s_ as they were left when the line was checked. A null
 * field, or a type that an accessor does not handle, gives an empty, invalid or zero value instead
 * of an error.
 */
#include "inforiv/CInfoRivField.h"

#include "inforiv/CInfoRivRecord.h"
#include "platform/Cp1252.h"
#include "inforiv/InfoRivLetture.h"
#include "inforiv/InfoRivTracciati.h"

QString CInfoRivField::Name() const
{
    return QString::fromLatin1(def_->nome);
}

CInfoRivField::Tipo CInfoRivField::Type() const
{
    return def_->tipo;
}

int CInfoRivField::DefinedSize() const
{
    return def_->dimensione;
}

bool CInfoRivField::IsNull() const
{
    // def_ and owner_ must be set before this is called: a default-constructed field has neither.
    // A field whose layout entry has no reading stays null even when the record is filled.
    return !owner_->filled_ || def_->lettura == InfoRivLetturaTipo::Nessuna;
}

// The value of a field whose line was only checked: the readings cannot fail any more.
void CInfoRivField::materialize() const
{
    // An unchanged generation means the cached value still belongs to the current line, so
    // repeated reads cost only this comparison.
    if (gen_ == owner_->gen_ || IsNull())
        return;
    gen_ = owner_->gen_;
    namespace R = InfoRivLettura;
    using L = InfoRivLetturaTipo;
    const InfoRivCampo& c = *def_;
    // da and a are both inclusive: columns 11 to 15 give 15 - 11 + 1 = 5 characters.
    QByteArrayView raw = R::Mid(owner_->line_, c.da, c.a - c.da + 1);
    // A field tied to one line length is read as empty in lines of another length, but it does not
    // become null. The test uses the record's fullLength_, not the size of line_.
    if (c.soloLunghezza && owner_->fullLength_ != c.soloLunghezza)
        raw = {};
    switch (c.lettura) {
    case L::Testo:
    case L::TestoTrim:
    case L::Nota:
    case L::ZeriPad: {
        if (c.lettura == L::TestoTrim || c.lettura == L::Nota)
            raw = R::Trim(raw);
        if (c.tipo == Intero) {
            R::InteroStretto(raw, &n_);
            s_ = 0;
            break;
        }
        Cp1252::ToUnicode(raw, &text_);
        if (c.lettura == L::Nota && raw.contains('|'))
            text_.replace(QLatin1Char('|'), QLatin1String("\r\n"));
        // "12345" becomes "000012345", and an empty text becomes nine zeros. Longer text is left
        // as it is.
        if (c.lettura == L::ZeriPad && text_.size() < 9)
            text_.prepend(QString(9 - text_.size(), QLatin1Char('0')));
        break;
    }
    case L::NumeroIniziale:
    case L::InteroStretto:
    case L::Importo:
    case L::ImportoStretto: {
        InfoRivDecimale v;
        if (c.lettura == L::NumeroIniziale)
            v = R::NumeroIniziale(raw);
        else if (c.lettura == L::InteroStretto)
            R::InteroStretto(raw, &v.mantissa);
        else
            R::Importo(raw, 1, c.interi, c.decimali, c.segno, &v);
        // The field's type, not its reading, decides what is kept. Intero keeps a whole number
        // with s_ at 0, while Doppio and Valuta keep mantissa and scale, so 123.45 is held as n_ =
        // 12345 and s_ = 2.
        if (c.tipo == Intero) {
            n_ = v.toIntero();
            s_ = 0;
        } else if (c.tipo == Testo) {
            text_ = v.toString();
        } else {
            n_ = v.mantissa;
            s_ = v.scale;
        }
        break;
    }
    default:
        // Dates and times are read when the line is checked.
        break;
    }
}

QVariant CInfoRivField::Value() const
{
    materialize();
    if (IsNull())
        return {};
    switch (def_->tipo) {
    case Testo:
        return text_;
    case Intero:
        return qlonglong(n_);
    case Doppio:
        return toDouble();
    case Valuta:
        return QVariant::fromValue(toCurrency());
    case Data:
        // A date with its time of day only where the layout gives one.
        if (def_->lettura == InfoRivLetturaTipo::DataOraRil)
            return toDateTime();
        return toDate();
    case Ora:
        return toTime();
    }
    return {};
}

QString CInfoRivField::toString() const
{
    materialize();
    if (IsNull())
        return {};
    switch (def_->tipo) {
    case Testo:
        return text_;
    case Intero:
        return QString::number(n_);
    case Doppio:
    case Valuta:
        return toDecimal();
    case Data:
        // Decided by the value, not by the layout: a field with a time of day that falls exactly
        // on midnight prints as the date alone, while Value() still returns a QDateTime for it.
        if (s_ == 0)
            return toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Ora:
        return toTime().toString(QStringLiteral("HH:mm:ss"));
    }
    return {};
}

qint64 CInfoRivField::toLongLong() const
{
    materialize();
    if (IsNull())
        return 0;
    switch (def_->tipo) {
    case Intero:
        return n_;
    case Doppio:
    case Valuta:
        return InfoRivDecimale{n_, s_}.toIntero();
    case Testo: {
        qint64 v = 0;
        // Text that the strict reading refuses gives 0, the same result as a null field; IsNull()
        // tells the two apart.
        return InfoRivLettura::InteroStretto(text_.toLatin1(), &v) ? v : 0;
    }
    default:
        return 0;
    }
}

double CInfoRivField::toDouble() const
{
    materialize();
    if (IsNull())
        return 0;
    switch (def_->tipo) {
    case Intero:
        return double(n_);
    case Doppio:
    case Valuta:
        return InfoRivDecimale{n_, s_}.toDouble();
    default:
        return 0;
    }
}

Currency CInfoRivField::toCurrency() const
{
    materialize();
    if (IsNull())
        return {};
    switch (def_->tipo) {
    case Intero:
        return InfoRivDecimale{n_, 0}.toCurrency();
    case Doppio:
    case Valuta:
        return InfoRivDecimale{n_, s_}.toCurrency();
    default:
        return {};
    }
}

QString CInfoRivField::toDecimal() const
{
    materialize();
    if (IsNull())
        return {};
    switch (def_->tipo) {
    case Intero:
        return QString::number(n_);
    case Doppio:
    case Valuta:
        return InfoRivDecimale{n_, s_}.toString();
    default:
        return {};
    }
}

QDate CInfoRivField::toDate() const
{
    if (IsNull() || def_->tipo != Data)
        return {};
    return QDate::fromJulianDay(n_);
}

QDateTime CInfoRivField::toDateTime() const
{
    if (IsNull() || def_->tipo != Data)
        return {};
    // s_ counts milliseconds from midnight: 3723000 gives 01:02:03, and 0 gives the start of the
    // day.
    return QDateTime(QDate::fromJulianDay(n_), QTime::fromMSecsSinceStartOfDay(s_));
}

QTime CInfoRivField::toTime() const
{
    if (IsNull() || def_->tipo != Ora)
        return {};
    return QTime::fromMSecsSinceStartOfDay(s_);
}
