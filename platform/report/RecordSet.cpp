/*
 * Holds a table in memory, column descriptions beside rows of QVariant, filled by code or from an
 * executed query. Every row has exactly one value per column: adding a column widens existing
 * rows, and new rows are sized to the columns. Access by name goes through fieldIndex to the
 * access by number, where out-of-range positions are harmless: reads give an empty value and
 * writes are ignored.
 */
#include "platform/report/RecordSet.h"

#include <QSqlField>
#include <QSqlRecord>

#include "platform/Connection.h"

namespace {
// value() returns a reference, so a miss needs an object that outlives the call.
const QVariant& emptyValue()
{
    static const QVariant v;
    return v;
}

// Types not listed, including numbers the driver delivers as strings, become text columns.
FieldType typeOf(const QSqlField& f)
{
    switch (f.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::Intero;
    case QMetaType::Float:
    case QMetaType::Double:
        return FieldType::Numero;
    case QMetaType::QDate:
        return FieldType::Data;
    case QMetaType::QDateTime:
        return FieldType::DataOra;
    case QMetaType::Bool:
        return FieldType::SiNo;
    default:
        return FieldType::Testo;
    }
}
}  // namespace

int RecordSet::addField(const QString& name, FieldType type, int size)
{
    fields_.append({name, type, size});
    for (QVariantList& row : rows_)
        row.append(QVariant());
    return int(fields_.size()) - 1;
}

int RecordSet::fieldIndex(const QString& name) const
{
    // With duplicate names the first column wins; later ones are reachable only by index.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int RecordSet::addRow()
{
    QVariantList row;
    row.resize(fields_.size());
    rows_.append(std::move(row));
    return int(rows_.size()) - 1;
}

int RecordSet::addRow(const QVariantList& values)
{
    // With three columns, five values keep the first three, and two values leave the third empty.
    QVariantList row = values.mid(0, fields_.size());
    row.resize(fields_.size());
    rows_.append(std::move(row));
    return int(rows_.size()) - 1;
}

void RecordSet::setValue(int row, int field, const QVariant& value)
{
    if (row >= 0 && row < rows_.size() && field >= 0 && field < fields_.size())
        rows_[row][field] = value;
}

void RecordSet::setValue(int row, const QString& field, const QVariant& value)
{
    // An unknown name arrives as index -1, which the range check of the other overload discards.
    setValue(row, fieldIndex(field), value);
}

void RecordSet::removeRow(int row)
{
    // Later rows move up by one, so indexes kept from before the removal shift.
    if (row >= 0 && row < rows_.size())
        rows_.removeAt(row);
}

void RecordSet::clear()
{
    fields_.clear();
    rows_.clear();
}

const QVariant& RecordSet::value(int row, int field) const
{
    // The reference handed out points into the row itself, so do not keep it across changes to the
    // set.
    if (row < 0 || row >= rows_.size() || field < 0 || field >= fields_.size())
        return emptyValue();
    return rows_[row][field];
}

QVariant RecordSet::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

RecordSet RecordSet::fromQueryOrThrow(Query& query)
{
    // An inactive query has no result to describe, so it is refused before its record is read.
    if (!query.isActive())
        throw Failure(QStringLiteral("3704"), QStringLiteral("L'operazione non è consentita se l'oggetto è chiuso."),
                      QStringLiteral("RecordSet"));
    RecordSet rs;
    const QSqlRecord record = query.raw().record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        QString name = f.name();
        // PostgreSQL names an unnamed expression "?column?"; as the second column it becomes
        // "Colonna2".
        if (name.isEmpty() || name == QLatin1String("?column?"))
            name = QStringLiteral("Colonna%1").arg(i + 1);
        const FieldType type = typeOf(f);
        // A size is kept just for text columns with a known positive length; 0 stands for no
        // limit.
        rs.addField(name, type, type == FieldType::Testo && f.length() > 0 ? f.length() : 0);
    }
    const int n = rs.fieldCount();
    // Reading starts after the query's current position, so rows already fetched by the caller are
    // not included, and the query ends up exhausted.
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(query.value(i));
        rs.rows_.append(std::move(row));
    }
    return rs;
}
