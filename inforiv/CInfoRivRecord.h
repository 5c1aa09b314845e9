#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <memory>

#include "inforiv/CInfoRivField.h"

struct InfoRivTracciato;

// The current record of a CInfoRivTable: the fields of its layout, looked up by name in any
// case, and the line they were read from. A record whose line was refused has no values:
// reading any of its fields throws a Failure, so no loader can take the previous line's
// values for it.
class CInfoRivRecord {
public:
    CInfoRivRecord() = default;
    CInfoRivRecord(const CInfoRivRecord&) = delete;
    CInfoRivRecord& operator=(const CInfoRivRecord&) = delete;

    int Count() const { return count_; }
    bool Valido() const { return valido_; }
    const InfoRivTracciato* Tracciato() const { return tracciato_; }

    // Throw a Failure when there is no such field, or when the record was refused.
    const CInfoRivField& operator[](QAnyStringView name) const;
    const CInfoRivField& operator[](int index) const;
    const CInfoRivField& Item(QAnyStringView name) const { return (*this)[name]; }
    int IndexOf(QAnyStringView name) const;  // -1 when there is none

private:
    friend class CInfoRivTable;
    friend class CInfoRivField;

    void build(const InfoRivTracciato* tracciato, const QString& key);
    void clear();   // every field null
    void refuse();  // every field null, and the record refused
    const CInfoRivField& checked(int index, QAnyStringView name) const;

    const InfoRivTracciato* tracciato_ = nullptr;
    std::unique_ptr<CInfoRivField[]> fields_;
    int count_ = 0;
    bool valido_ = true;
    QString key_;
    // The fields are converted from the line when they are read. A line the table reads stays
    // in the file's buffer until the next one is read; a line given to Parse is kept in owned_.
    QByteArrayView line_;
    QByteArray owned_;
    qint64 fullLength_ = 0;   // of the line as it was in the file
    quint32 gen_ = 1;         // a new value for each line parsed
    bool filled_ = false;     // the fields hold the values of line_
    std::unique_ptr<int[]> checks_;  // the fields whose reading can refuse a line, in layout order
    int checkCount_ = 0;
    // The same fields by kind, for the first quick look at a line: amounts, dates, whole
    // numbers, each with what the look needs at hand.
    struct Quick {
        qint16 offset;  // 0-based
        qint16 width;
        qint16 digits;  // amounts: integer and decimal digits
        qint16 lead;    // amounts: how many leading blanks may stand before the digits
        bool segno;
        int field;
    };
    std::unique_ptr<Quick[]> byKind_;
    int amounts_ = 0, dates_ = 0, wholes_ = 0;
    bool quick_ = true;  // no field that only the full reading handles
    // The loaders ask the same names record after record: where each was found last, by the
    // address of the name (checked again on every use).
    struct Hint {
        const void* name = nullptr;
        int index = -1;
    };
    mutable Hint hints_[32];
};
