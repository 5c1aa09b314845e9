#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include "platform/Currency.h"

struct InfoRivCampo;
class CInfoRivRecord;

// One named, typed field of the current record of a CInfoRivTable. A field that no line has
// filled is null. Numbers keep every decimal of the line; read them as the column needs them.
// A field belongs to its record and changes with it: read it through a reference, take a
// copy of its value (Value(), toString(), ...) to keep it past the next record.
class CInfoRivField {
public:
    CInfoRivField() = default;
    CInfoRivField(const CInfoRivField&) = delete;
    CInfoRivField& operator=(const CInfoRivField&) = delete;

    enum Tipo : quint8 {
        Testo,   // text of a defined size
        Intero,  // whole number (64 bits: a note number has 10 digits)
        Doppio,  // number with decimals
        Valuta,  // amount with cents
        Data,    // date, with its time of day where the layout gives one
        Ora,     // time of day
    };

    QString Name() const;
    Tipo Type() const;
    int DefinedSize() const;  // text fields: the size the layout gives
    bool IsNull() const;

    // Text as QString, Intero as qlonglong, Doppio as double, Valuta as Currency, Data as
    // QDate (QDateTime where the layout gives a time of day), Ora as QTime; an invalid
    // QVariant when null.
    QVariant Value() const;
    QString toString() const;
    qint64 toLongLong() const;
    double toDouble() const;
    Currency toCurrency() const;   // Doppio with more than four decimals: half to even
    QString toDecimal() const;     // exact, "." as decimal point: what a numeric column gets
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;

private:
    friend class CInfoRivRecord;
    friend class CInfoRivTable;

    // A field is checked when its line is parsed (when its reading can refuse the line) and
    // converted from the record's line when it is first read.
    void materialize() const;

    const InfoRivCampo* def_ = nullptr;
    const CInfoRivRecord* owner_ = nullptr;
    mutable quint32 gen_ = 0;  // the record's line that the value below belongs to
    mutable QString text_;
    mutable qint64 n_ = 0;   // the whole number, the mantissa of a decimal, or the julian day of a date
    mutable int s_ = 0;      // decimals of the mantissa, or the milliseconds of the day
    // The last two 8 characters read as a date, and their days: a file repeats its dates.
    // They start as "00000000", the empty date: nothing that is not a date can look cached.
    quint64 lastDate_[2] = {0x3030303030303030ULL, 0x3030303030303030ULL};
    qint64 lastDay_[2] = {2415021, 2415021};  // 1900-01-01
    bool cachedDay(quint64 bytes) const { return bytes == lastDate_[0] || bytes == lastDate_[1]; }
    qint64 dayOf(quint64 bytes) const { return bytes == lastDate_[0] ? lastDay_[0] : lastDay_[1]; }
    void remember(quint64 bytes, qint64 day)
    {
        lastDate_[1] = lastDate_[0];
        lastDay_[1] = lastDay_[0];
        lastDate_[0] = bytes;
        lastDay_[0] = day;
    }
};
