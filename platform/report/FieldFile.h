#pragma once

#include <QList>
#include <QString>

#include "platform/report/RecordSet.h"

struct Failure;

// The field file of a print describes its data's columns to the template, one line per column
// in the data's order: name, tab, type ("Testo", "Intero", "Numero", "Data", "DataOra", "SiNo"),
// tab, size. UTF-8; lines starting with "#" are comments.
bool FieldFileWrite(const QString& path, const RecordSet& data, Failure* failure = nullptr);
bool FieldFileRead(const QString& path, QList<RecordSetField>* fields, Failure* failure = nullptr);

QString FieldTypeName(FieldType type);
bool FieldTypeFromName(const QString& name, FieldType* type);
