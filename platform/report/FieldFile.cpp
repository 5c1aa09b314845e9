/*
 * Writes the columns of a RecordSet as tab-separated text and reads them back as a field list.
 * Both directions use one table of type names, so a written type reads back as the same type.
 * Errors come back as false, with the details in an optional Failure.
 */
#include "platform/report/FieldFile.h"

#include <QFile>
#include <QSaveFile>

#include "platform/Failure.h"

namespace {
struct TypeName {
    FieldType type;
    const char* name;
};

// A new FieldType needs its row here: without one it is written as "Testo" and its name is refused
// on reading.
constexpr TypeName kTypeNames[] = {
    {FieldType::Testo, "Testo"},   {FieldType::Intero, "Intero"},   {FieldType::Numero, "Numero"},
    {FieldType::Data, "Data"},     {FieldType::DataOra, "DataOra"}, {FieldType::SiNo, "SiNo"},
};

// Returns false so that callers can report and leave in one statement; a null failure just drops
// the details.
bool fail(Failure* failure, const QString& text)
{
    if (failure)
        *failure = Failure(QStringLiteral("75"), text, QStringLiteral("FieldFile"));
    return false;
}
}  // namespace

QString FieldTypeName(FieldType type)
{
    for (const TypeName& t : kTypeNames)
        if (t.type == type)
            return QLatin1String(t.name);
    return QStringLiteral("Testo");
}

bool FieldTypeFromName(const QString& name, FieldType* type)
{
    // *type is assigned only on a match, so an unknown name leaves the caller's value alone.
    for (const TypeName& t : kTypeNames) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            *type = t.type;
            return true;
        }
    }
    return false;
}

bool FieldFileWrite(const QString& path, const RecordSet& data, Failure* failure)
{
    QByteArray text;
    for (const RecordSetField& f : data.fields())
        text += (f.name + QLatin1Char('\t') + FieldTypeName(f.type) + QLatin1Char('\t') + QString::number(f.size))
                    .toUtf8() + '\n';
    // Written whole or not at all: a print running at the same time never reads half a file.
    QSaveFile file(path);
    // The three steps run in order and stop at the first failure. QSaveFile replaces the target
    // only in commit(), so a failed open or short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return fail(failure, QStringLiteral("Impossibile scrivere il file dei campi \"%1\": %2").arg(path, file.errorString()));
    return true;
}

bool FieldFileRead(const QString& path, QList<RecordSetField>* fields, Failure* failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(failure, QStringLiteral("Impossibile leggere il file dei campi \"%1\": %2").arg(path, file.errorString()));
    // Cleared only once the file is open; after an invalid line the list still holds the columns
    // read before it.
    fields->clear();
    int lineNo = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Counts blank and comment lines too, so the number in the error message matches the line
        // in an editor.
        ++lineNo;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char('\t'));
        RecordSetField f;
        f.name = parts.value(0).trimmed();
        // The type may be left out: a line with just a name keeps the default Testo, while an
        // unknown type name rejects the file.
        if (f.name.isEmpty() || (parts.size() > 1 && !FieldTypeFromName(parts[1].trimmed(), &f.type)))
            return fail(failure, QStringLiteral("File dei campi \"%1\" non valido alla riga %2").arg(path).arg(lineNo));
        // A missing or unreadable size becomes 0, which means not limited.
        f.size = parts.value(2).trimmed().toInt();
        fields->append(f);
    }
    return true;
}
