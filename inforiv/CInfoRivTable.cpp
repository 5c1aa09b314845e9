#include "inforiv/CInfoRivTable.h"

#include <cstring>

#include "inforiv/CInfoRivLineReader.h"
#include "platform/Cp1252.h"
#include "inforiv/InfoRivLetture.h"
#include "inforiv/InfoRivTracciati.h"
#include "platform/Failure.h"

namespace {
using L = InfoRivLetturaTipo;
namespace R = InfoRivLettura;

const qint64 EmptyDay = InfoRivLettura::DataVuota().toJulianDay();

// Window events run this often while TableOpen passes over the lines before its type: often
// enough for the window, seldom enough not to cost more than the reading itself.
constexpr qint64 LinesPerYield = 256;

QString lineText(QByteArrayView line)
{
    QString s = Cp1252::ToUnicode(line);
    s.replace(QChar(0), QLatin1Char(' '));
    return s;
}

// The issue a line speaks of, when its layout has one: the distributor's product code.
QString issueOf(const InfoRivTracciato* t, QByteArrayView line)
{
    for (int i = 0; t && i < t->numeroCampi; ++i) {
        const InfoRivCampo& c = t->campi[i];
        if (std::strcmp(c.nome, "IDProdotto") == 0 && c.da > 0)
            return Cp1252::ToUnicode(R::Trim(R::Mid(line, c.da, c.a - c.da + 1)));
    }
    return QString();
}

Failure typeMismatch(const InfoRivCampo& c)
{
    return Failure(QStringLiteral("13"), QStringLiteral("Tipo non corrispondente (%1)").arg(QLatin1StringView(c.nome)),
                   QStringLiteral("Parse"));
}

}  // namespace

CInfoRivTable::CInfoRivTable(CInfoRivTableHooks hooks) : hooks_(std::move(hooks)) {}

CInfoRivTable::~CInfoRivTable() = default;

void CInfoRivTable::SetKey(const QString& key)
{
    key_ = key;
    keyBytes_ = Cp1252::FromUnicode(key);
}

bool CInfoRivTable::FieldsInitialize(const QString& key)
{
    record_.build(InfoRivTracciatoGet(Cp1252::FromUnicode(key)), key);
    return true;
}

bool CInfoRivTable::Initialize(const QString& pKey, const QString& pFilePathName)
{
    SetKey(pKey);
    filePath_ = pFilePathName;
    FieldsInitialize(pKey);
    return true;
}

QString CInfoRivTable::TableBuffer() const
{
    return lineText(record_.line_);
}

bool CInfoRivTable::controllobolladoppia(const QString&, const QString&) const
{
    return false;
}

QString CInfoRivTable::TipoRecordRead(const QString& buffer) const
{
    return buffer.left(buffer.startsWith(QLatin1Char('@')) ? 3 : 2);
}

void CInfoRivTable::report(const QString& procedura, const QString& testo, const Failure* errore) const
{
    if (hooks_.erroreReport)
        hooks_.erroreReport(procedura, testo, errore);
}

void CInfoRivTable::yieldEvents() const
{
    if (hooks_.eventi)
        hooks_.eventi();
}

// The common failure steps: the error record, then the error line; the record is refused.
void CInfoRivTable::refuse(const Failure* errore, QByteArrayView line)
{
    const QString key = record_.key_;
    const QString text = lineText(line);
    if (hooks_.erroreRecord)
        hooks_.erroreRecord(QString(), errore, key, text);
    report(QStringLiteral("Parse"), QStringLiteral("Errore in Parse Table: ") + key + QLatin1Char(' ') + text, errore);
    record_.refuse();
}

bool CInfoRivTable::Parse(const QString& key, QByteArrayView buffer)
{
    const InfoRivTracciato* t = InfoRivTracciatoGet(Cp1252::FromUnicode(key));
    if (t && t != record_.tracciato_)
        record_.build(t, key);
    record_.key_ = key;
    record_.owned_ = buffer.toByteArray();
    record_.line_ = record_.owned_;
    return parseLine(t, buffer.size());
}

bool CInfoRivTable::Parse(const QString& key, const QString& buffer)
{
    return Parse(key, QByteArrayView(Cp1252::FromUnicode(buffer)));
}

namespace {
// The characters of an amount are all digits, with a sign character or none: the common case,
// checked without reading the value.
inline bool plainAmount(QByteArrayView raw, const InfoRivCampo& c)
{
    const qsizetype digits = c.interi + c.decimali;
    if (raw.size() != digits + (c.segno ? 1 : 0))
        return false;
    if (c.segno && raw[digits] != '-' && raw[digits] != '+' && raw[digits] != ' ')
        return false;
    // Blanks before the digits of the integer part are allowed; one digit at least stays.
    qsizetype b = 0;
    while (b < c.interi - 1 && raw[b] == ' ')
        ++b;
    return R::Cifre(raw.sliced(b, digits - b));
}
}  // namespace

// The common line: amounts of digits, dates of digits or blanks, whole numbers of digits. One
// loop per kind, nothing reported; anything else is left to the full reading below, which
// looks at the fields in their order and reports the first that fails.
bool CInfoRivTable::quickLook(QByteArrayView line)
{
    const CInfoRivRecord::Quick* q = record_.byKind_.get();
    const char* p = line.data();
    int k = 0;
    for (; k < record_.amounts_; ++k) {
        const CInfoRivRecord::Quick& a = q[k];
        const char* raw = p + a.offset;
        if (a.segno) {
            const char sign = raw[a.digits];
            if (!((sign == '-') | (sign == '+') | (sign == ' ')))
                return false;
        }
        // Blanks before the digits of the integer part are allowed; one digit at least stays.
        qsizetype b = 0;
        while (b < a.lead && raw[b] == ' ')
            ++b;
        if (!R::Cifre(QByteArrayView(raw + b, a.digits - b)))
            return false;
    }
    const quint32 gen = record_.gen_;
    for (; k < record_.dates_; ++k) {
        const CInfoRivRecord::Quick& d = q[k];
        CInfoRivField& f = record_.fields_[size_t(d.field)];
        quint64 bytes;
        std::memcpy(&bytes, p + d.offset, 8);
        if (f.cachedDay(bytes)) {
            f.n_ = f.dayOf(bytes);
        } else if (bytes == 0x2020202020202020ULL || bytes == 0x3030303030303030ULL) {
            f.n_ = EmptyDay;
        } else {
            // A date that is no date reads as the empty date: it never refuses its line.
            QDate day;
            R::DataCampo(QByteArrayView(p + d.offset, 8), &day);
            f.n_ = day.toJulianDay();
            f.remember(bytes, f.n_);
        }
        f.s_ = 0;
        f.gen_ = gen;
    }
    for (; k < record_.wholes_; ++k) {
        const CInfoRivRecord::Quick& w = q[k];
        if (w.width > 18 || !R::Cifre(QByteArrayView(p + w.offset, w.width)))
            return false;
    }
    return true;
}

// Fills the record from its line. Everything that can refuse the line, or write an error
// line, is checked here; texts and numbers are converted when they are first read.
bool CInfoRivTable::parseLine(const InfoRivTracciato* t, qint64 fullLength, bool mayHoldNul)
{
    const QByteArrayView line(record_.line_);
    const QString& key = record_.key_;
    if (!t || !t->analizzato) {
        // Nothing is written; nothing of an earlier line stays either.
        if (hooks_.erroreRecord)
            hooks_.erroreRecord(QStringLiteral("Tipo Record non previsto"), nullptr, key, lineText(line));
        record_.clear();
        return true;
    }

    if ((t->lunghezzaMin || t->lunghezzaMax) && (fullLength < t->lunghezzaMin || fullLength > t->lunghezzaMax)) {
        const QString text = lineText(line);
        if (key == QLatin1String("FO") && hooks_.messaggio)
            hooks_.messaggio(QStringLiteral("La lunghezza del record FO non è valida,") + text +
                             QStringLiteral(" Farsi inviare la bolla corretta"));
        if (hooks_.erroreRecord)
            hooks_.erroreRecord(QStringLiteral("Parsing fallito lunghezza record non valida"), nullptr, key, text);
        report(QStringLiteral("Parse"), QStringLiteral("Lunghezza record ") + key + QStringLiteral(" non valida: ") + text);
        refuse(nullptr, line);
        return false;
    }

    // The received-file check turns NUL bytes into blanks; one left here means the file is not text.
    if (const void* nul = mayHoldNul ? std::memchr(line.data(), 0, size_t(line.size())) : nullptr) {
        const qsizetype at = static_cast<const char*>(nul) - line.data() + 1;
        const Failure f(QStringLiteral("13"), QStringLiteral("Carattere nullo nel record alla posizione %1").arg(at),
                        QStringLiteral("Parse"));
        refuse(&f, line);
        return false;
    }

    const quint32 gen = ++record_.gen_;
    record_.filled_ = false;
    record_.fullLength_ = fullLength;
    // After the length test every field of a fixed-length layout lies inside the line.
    const bool inside = t->lunghezzaMin == t->lunghezzaMax && t->lunghezzaMin > 0;
    if (record_.quick_ && inside && quickLook(line)) {
        record_.filled_ = true;
        record_.valido_ = true;
        return true;
    }
    for (int k = 0; k < record_.checkCount_; ++k) {
        const int i = record_.checks_[size_t(k)];
        const InfoRivCampo& c = t->campi[i];
        CInfoRivField& f = record_.fields_[size_t(i)];
        const QByteArrayView raw = inside ? QByteArrayView(line.data() + c.da - 1, c.a - c.da + 1) : R::Mid(line, c.da, c.a - c.da + 1);
        bool ok = true;
        switch (c.lettura) {
        case L::Testo:
        case L::TestoTrim:
        case L::InteroStretto:
            if (raw.isEmpty() || raw.size() > 18 || !R::Cifre(raw)) {
                qint64 v = 0;
                ok = R::InteroStretto(raw, &v);
            }
            break;
        case L::Data: {
            // A damaged date is no empty date: a note of 31/02 must not become a note of 1900.
            quint64 bytes = ~quint64(0);
            if (raw.size() == 8)
                std::memcpy(&bytes, raw.data(), 8);
            if (raw.size() == 8 && f.cachedDay(bytes)) {
                f.n_ = f.dayOf(bytes);
            } else if (bytes == 0x2020202020202020ULL || bytes == 0x3030303030303030ULL) {
                f.n_ = EmptyDay;
            } else {
                QDate d;
                R::DataCampo(raw, &d);
                f.n_ = d.toJulianDay();
                if (raw.size() == 8)
                    f.remember(bytes, f.n_);
            }
            f.s_ = 0;
            f.gen_ = gen;
            break;
        }
        case L::Importo:
        case L::ImportoStretto: {
            if (plainAmount(raw, c))
                break;
            InfoRivDecimale v;
            if (R::Importo(raw, 1, c.interi, c.decimali, c.segno, &v))
                break;
            if (c.lettura == L::ImportoStretto) {
                ok = false;
                break;
            }
            const Failure nonNumero(QStringLiteral("13"), QStringLiteral("Tipo non corrispondente"), QStringLiteral("NumberInputFormat"));
            // The line says where to look: the record type, the line of the file, the issue.
            QString where = (R::Trim(raw).isEmpty() ? QStringLiteral("Importo vuoto nel campo ") : QStringLiteral("Importo non valido nel campo ")) +
                            QLatin1StringView(c.nome) + QStringLiteral(" del record ") + key;
            if (file_)
                where += QStringLiteral(", riga ") + QString::number(file_->LineIndex());
            if (const QString issue = issueOf(t, line); !issue.isEmpty())
                where += QStringLiteral(", uscita ") + issue;
            report(QStringLiteral("NumberInputFormat"), where + QStringLiteral(": letto come 0"), &nonNumero);
            f.n_ = 0;  // reads as 0
            f.s_ = 0;
            f.gen_ = gen;
            break;
        }
        case L::DataOraRil:
        case L::OraRil: {
            QTime ora;
            QDate d;
            ok = R::Ora(R::Mid(line, 28, 2), R::Mid(line, 30, 2), &ora);
            if (c.lettura == L::DataOraRil)
                R::DataCampo(R::Mid(line, 20, 8), &d);
            f.n_ = d.isValid() ? d.toJulianDay() : 0;
            f.s_ = ora.isValid() ? ora.msecsSinceStartOfDay() : 0;
            f.gen_ = gen;
            break;
        }
        default:
            break;
        }
        if (!ok) {
            const Failure fail = typeMismatch(c);
            refuse(&fail, line);
            return false;
        }
    }
    record_.filled_ = true;
    record_.valido_ = true;
    return true;
}

bool CInfoRivTable::matches(QByteArrayView line) const
{
    const qsizetype n = keyBytes_.size();
    // A key of the usual form: its code is the line's first n bytes.
    if (n == (keyBytes_.startsWith('@') ? 3 : 2))
        return line.size() >= n && std::memcmp(line.data(), keyBytes_.constData(), size_t(n)) == 0;
    const QByteArrayView code = InfoRivLettura::TipoRecord(line);
    return !code.isEmpty() && code == QByteArrayView(keyBytes_);
}

bool CInfoRivTable::TableOpen()
{
    position_ = 0;
    eof_ = false;
    FieldsInitialize(key_);
    record_.owned_.clear();
    record_.line_ = record_.owned_;
    const QString countError = QStringLiteral("Errore nel Record Count della tabella ") + key_;

    file_ = std::make_unique<CInfoRivLineReader>();
    if (!file_->Open(filePath_)) {
        file_.reset();
        eof_ = true;
        report(QStringLiteral("TableOpen"), countError);
        return false;
    }
    if (recordCount_ < 1) {
        file_.reset();
        eof_ = true;
        return true;
    }

    // The lines before the type's first one are passed over unread: their count is known.
    QByteArrayView line;
    qint64 length = 0;
    bool nul = true;
    bool found = true;
    for (qint64 i = 0; i < offset_ && found; ++i) {
        found = file_->Next(&line);
        if (i % LinesPerYield == LinesPerYield - 1)
            yieldEvents();
    }
    // Normally the very next line; when the file changed since it was counted, the next of the type.
    if (found) {
        found = false;
        while (file_->Next(&line, &length, &nul))
            if (matches(line)) {
                found = true;
                break;
            }
    }
    if (!found) {
        // The counted lines are not there: nothing to walk, nothing to show.
        eof_ = true;
        report(QStringLiteral("TableOpen"), countError);
        return false;
    }

    record_.line_ = line;
    controllobolladoppia(key_, QString());
    if (!parseLine(record_.tracciato_, length, nul)) {
        report(QStringLiteral("TableOpen"), countError);
        return false;
    }
    return true;
}

bool CInfoRivTable::TableMoveNext()
{
    if (!file_ || !file_->IsOpen()) {
        report(QStringLiteral("TableMoveNext"), QString());
        return false;
    }
    // The current record is the last one counted: nothing further to read for this type.
    if (position_ + 1 >= recordCount_) {
        ++position_;
        eof_ = true;
        return true;
    }
    QByteArrayView line;
    qint64 length = 0;
    bool nul = true;
    bool found = false;
    // Reading on moves the file's buffer, where the current line is: it is no longer there.
    if (!record_.owned_.isEmpty())
        record_.owned_.clear();
    record_.line_ = QByteArrayView();
    record_.clear();
    while (file_->Next(&line, &length, &nul))
        if (matches(line)) {
            found = true;
            break;
        }
    ++position_;
    if (!found) {
        // Fewer lines than counted, or the file could not be read on: the walk ends here.
        eof_ = true;
        report(QStringLiteral("TableMoveNext"), QString());
        return false;
    }
    eof_ = position_ + 1 > recordCount_;
    record_.line_ = line;
    return parseLine(record_.tracciato_, length, nul);
}

bool CInfoRivTable::TableClose()
{
    record_.owned_.clear();
    record_.line_ = record_.owned_;
    record_.clear();
    file_.reset();
    return true;
}
