#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Query;

// Kinds of value a column holds; the field file and the default formats follow them.
enum class FieldType { Testo, Intero, Numero, Data, DataOra, SiNo };

struct RecordSetField {
    QString name;
    FieldType type = FieldType::Testo;
    int size = 0;  // longest text of a text column; 0 when not limited
};

// The data of a print: rows of named columns, held in memory. Filled from a query or by code.
class RecordSet {
public:
    // Adds a column; rows already present get an empty value in it. Returns its index.
    int addField(const QString& name, FieldType type = FieldType::Testo, int size = 0);
    const QList<RecordSetField>& fields() const { return fields_; }
    int fieldCount() const { return int(fields_.size()); }
    // By name, in any case; -1 when there is no such column.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Appends a row of empty values and returns its index.
    int addRow();
    // Appends a row; values beyond the columns are dropped, missing ones stay empty.
    int addRow(const QVariantList& values);
    void setValue(int row, int field, const QVariant& value);
    // Does nothing when the column does not exist.
    void setValue(int row, const QString& field, const QVariant& value);
    void removeRow(int row);
    void clear();

    int rowCount() const { return int(rows_.size()); }
    const QVariant& value(int row, int field) const;
    QVariant value(int row, const QString& field) const;

    // Every remaining row of an executed query, with its columns' names and types. A column the
    // query leaves unnamed is called "Colonna" followed by its position from 1. Throws Failure.
    static RecordSet fromQueryOrThrow(Query& query);

private:
    QList<RecordSetField> fields_;
    QList<QVariantList> rows_;
};
