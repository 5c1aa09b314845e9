/*
 * Prepares a record's fields from a layout and answers lookups by name or index. build works out
 * beforehand which fields a line must be tested on, so parsing walks short lists instead of the
 * whole layout. Between lines, clear and refuse change only state flags and the generation number;
 * the field objects stay. Both subscript operators go through checked, which throws for a refused
 * record.
 */
#include "inforiv/CInfoRivRecord.h"

#include "inforiv/InfoRivTracciati.h"
#include "platform/Failure.h"

namespace {
inline char lower(char16_t c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : (c < 0x80 ? char(c) : '\0');
}

// A layout's name (ASCII) against a name given in any form, without regard to case.
bool sameName(const char* field, QAnyStringView name)
{
    // The whole name must match: the loop stops where the layout's name ends, and the last test
    // wants both to end together, so "IDPro" does not find "IDProdotto".
    return name.visit([field](auto s) {
        qsizetype i = 0;
        for (; i < s.size(); ++i) {
            char16_t c;
            if constexpr (std::is_same_v<decltype(s), QStringView>)
                c = s[i].unicode();
            else
                c = char16_t(static_cast<unsigned char>(s.data()[i]));
            if (c >= 0x80 || field[i] == '\0' || lower(c) != lower(char16_t(field[i])))
                return false;
        }
        return field[i] == '\0';
    });
}
}  // namespace

void CInfoRivRecord::build(const InfoRivTracciato* tracciato, const QString& key)
{
    tracciato_ = tracciato;
    key_ = key;
    count_ = tracciato ? tracciato->numeroCampi : 0;
    // The array is replaced each time, so references to fields taken before a build no longer
    // hold.
    fields_.reset(count_ ? new CInfoRivField[size_t(count_)] : nullptr);
    checks_.reset(count_ ? new int[size_t(count_)] : nullptr);
    checkCount_ = 0;
    using L = InfoRivLetturaTipo;
    for (int i = 0; i < count_; ++i) {
        const InfoRivCampo& c = tracciato->campi[i];
        fields_[size_t(i)].def_ = &c;
        fields_[size_t(i)].owner_ = this;
        const bool checked = c.lettura == L::InteroStretto || c.lettura == L::Data || c.lettura == L::Importo ||
                             c.lettura == L::ImportoStretto || c.lettura == L::DataOraRil || c.lettura == L::OraRil ||
                             ((c.lettura == L::Testo || c.lettura == L::TestoTrim) && c.tipo == CInfoRivField::Intero);
        if (checked)
            checks_[size_t(checkCount_++)] = i;
    }
    byKind_.reset(count_ ? new Quick[size_t(count_)] : nullptr);
    // These become running ends in byKind_, not counts: 3 amounts, 2 dates and 4 whole numbers
    // give 3, 5 and 9.
    amounts_ = dates_ = wholes_ = 0;
    quick_ = true;
    int n = 0;
    for (const L kind : {L::Importo, L::Data, L::InteroStretto}) {
        for (int k = 0; k < checkCount_; ++k) {
            const InfoRivCampo& c = tracciato->campi[checks_[size_t(k)]];
            const bool mine = kind == L::Importo ? (c.lettura == L::Importo || c.lettura == L::ImportoStretto)
                              : kind == L::Data  ? c.lettura == L::Data
                                                 : (c.lettura == L::InteroStretto || c.tipo == CInfoRivField::Intero) &&
                                                       c.lettura != L::Importo && c.lettura != L::ImportoStretto &&
                                                       c.lettura != L::Data;
            // For da 5, a 13, interi 6, decimali 2 and a sign: offset 4, width 9, digits 8, lead
            // 5, and quickLook finds the sign at index 8 of the field.
            if (mine)
                byKind_[size_t(n++)] = Quick{qint16(c.da - 1), qint16(c.a - c.da + 1), qint16(c.interi + c.decimali),
                                             qint16(c.interi > 0 ? c.interi - 1 : 0), c.segno, checks_[size_t(k)]};
        }
        (kind == L::Importo ? amounts_ : kind == L::Data ? dates_ : wholes_) = n;
    }
    // One checked field that falls in none of the three kinds sends each line to the full reading.
    quick_ = n == checkCount_;
    ++gen_;
    filled_ = false;
    for (Hint& h : hints_)
        h = Hint{};
    valido_ = true;
}

void CInfoRivRecord::clear()
{
    ++gen_;
    filled_ = false;
    valido_ = true;
}

void CInfoRivRecord::refuse()
{
    // clear must come first, because it sets valido_ back to true.
    clear();
    valido_ = false;
}

int CInfoRivRecord::IndexOf(QAnyStringView name) const
{
    Hint& h = hints_[(quintptr(name.data()) >> 3) % std::size(hints_)];
    // The address only suggests an index; the text is compared again because the same address may
    // later hold another name.
    if (h.name == name.data() && h.index < count_ && sameName(fields_[size_t(h.index)].def_->nome, name))
        return h.index;
    for (int i = 0; i < count_; ++i)
        if (sameName(fields_[size_t(i)].def_->nome, name)) {
            h = Hint{name.data(), i};
            return i;
        }
    return -1;
}

const CInfoRivField& CInfoRivRecord::checked(int index, QAnyStringView name) const
{
    // Tested before the index, so a refused record gives 13 even for an unknown name.
    if (!valido_)
        throw Failure(QStringLiteral("13"), QStringLiteral("Record %1 non valido: campo %2").arg(key_, name.toString()),
                      QStringLiteral("Fields"));
    if (index < 0 || index >= count_)
        throw Failure(QStringLiteral("3265"),
                      QStringLiteral("Elemento non trovato nell'insieme: campo %1 del record %2").arg(name.toString(), key_),
                      QStringLiteral("Fields"));
    return fields_[size_t(index)];
}

const CInfoRivField& CInfoRivRecord::operator[](QAnyStringView name) const
{
    return checked(IndexOf(name), name);
}

const CInfoRivField& CInfoRivRecord::operator[](int index) const
{
    return checked(index, QString::number(index));
}
