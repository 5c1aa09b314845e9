/*
 * Prepares record files and tables for the tests and compares what was read with what the
 * generator wrote. Lines are generated, altered by patched or resized, and saved by writeFile;
 * prepare then sets a table on the file, and expectRecord checks a record field by field through
 * expectValue. Assertions inside a helper end only that helper, so the calling test goes on after
 * a failure.
 */
#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "inforiv/CInfoRivLineReader.h"
#include "inforiv/CInfoRivTable.h"

namespace InfoRivTest {

// Returns the path even when writing fails, so that it can stand inside another call; the failure
// is recorded all the same.
inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// A file that cannot be opened gives the same empty result as an empty file.
inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table of one type, counted and positioned as the reader does it.
inline void prepare(CInfoRivTable& t, const QString& key, const QString& path)
{
    QHash<QString, CInfoRivLineReader::Conteggio> counts;
    ASSERT_TRUE(CInfoRivLineReader::CountTypes(path, &counts));
    t.Initialize(key, path);
    // A type that does not occur in the file has no entry, and value() then gives a default
    // Conteggio.
    t.SetOffset(counts.value(key).Offset);
    t.SetRecordCount(counts.value(key).RecordCount);
}

// A line with characters put at a 1-based position, or cut or padded to a length.
inline QByteArray patched(QByteArray line, int da, const QByteArray& text)
{
    // Lengthened first so that the replacement lies wholly inside the line: a text of 20 at
    // position 30 needs 49 characters.
    if (line.size() < da - 1 + text.size())
        line = line.leftJustified(da - 1 + text.size(), ' ');
    // As many characters go out as come in, so the fields behind keep their positions.
    line.replace(da - 1, text.size(), text);
    return line;
}
inline QByteArray resized(const QByteArray& line, int length)
{
    // The last argument makes leftJustified cut a longer line, which it would otherwise return
    // whole.
    return line.leftJustified(length, ' ', true);
}

// k counts from 0: k + 1 rows are generated and the last is taken.
inline InfoRivGen::Riga one(const QString& tipo, int k = 0, quint32 seme = 1)
{
    InfoRivGen::Parametri p;
    p.seme = seme;
    return InfoRivGen::Genera(tipo, p, k + 1)[k];
}

// Numbers compared as exact decimals, whatever their trailing zeros.
inline QString canonical(QString d)
{
    // Zeros are dropped only behind a point: "12.50" becomes "12.5" and "3.00" becomes "3", but
    // "100" stays.
    if (d.contains(QLatin1Char('.'))) {
        while (d.endsWith(QLatin1Char('0')))
            d.chop(1);
        if (d.endsWith(QLatin1Char('.')))
            d.chop(1);
    }
    // "-0.00" has been cut to "-0" by now and must equal "0".
    if (d == QLatin1String("-0"))
        d = QStringLiteral("0");
    return d;
}

inline CInfoRivField::Tipo tipoOf(InfoRivGen::Genere g)
{
    switch (g) {
    case InfoRivGen::Genere::Testo: return CInfoRivField::Testo;
    case InfoRivGen::Genere::Intero: return CInfoRivField::Intero;
    case InfoRivGen::Genere::Doppio: return CInfoRivField::Doppio;
    case InfoRivGen::Genere::Valuta: return CInfoRivField::Valuta;
    case InfoRivGen::Genere::Data: return CInfoRivField::Data;
    case InfoRivGen::Genere::Ora: return CInfoRivField::Ora;
    }
    return CInfoRivField::Testo;
}

// The field holds the value; an invalid expected value means the field is null.
inline void expectValue(const CInfoRivField& f, const QVariant& v)
{
    SCOPED_TRACE(f.Name().toStdString());
    if (!v.isValid()) {
        EXPECT_TRUE(f.IsNull());
        return;
    }
    // Ends the check here, since the readings below mean something only for a field with a value.
    ASSERT_FALSE(f.IsNull());
    switch (f.Type()) {
    case CInfoRivField::Testo:
        EXPECT_EQ(f.toString(), v.toString());
        EXPECT_EQ(f.Value().toString(), v.toString());
        break;
    case CInfoRivField::Intero:
        EXPECT_EQ(f.toLongLong(), v.toLongLong());
        EXPECT_EQ(f.Value().metaType().id(), QMetaType::LongLong);
        break;
    // The text is compared exactly and the double only within floating-point tolerance.
    case CInfoRivField::Doppio:
        EXPECT_EQ(canonical(f.toDecimal()), canonical(v.toString()));
        EXPECT_DOUBLE_EQ(f.Value().toDouble(), v.toString().toDouble());
        break;
    case CInfoRivField::Valuta:
        EXPECT_EQ(canonical(f.toDecimal()), canonical(v.toString()));
        EXPECT_EQ(f.Value().value<Currency>(), Currency::fromString(v.toString()));
        break;
    case CInfoRivField::Data:
        // The expected variant's type decides: with a QDateTime the hour counts, with a plain date
        // the field must read as midnight.
        if (v.metaType().id() == QMetaType::QDateTime) {
            EXPECT_EQ(f.toDateTime(), v.toDateTime());
        } else {
            EXPECT_EQ(f.toDate(), v.toDate());
            EXPECT_EQ(f.toDateTime().time(), QTime(0, 0));
        }
        break;
    case CInfoRivField::Ora:
        EXPECT_EQ(f.toTime(), v.toTime());
        break;
    }
}

// Every field of the record, and only those, as the generator wrote them.
inline void expectRecord(const CInfoRivRecord& rec, const InfoRivGen::Riga& riga)
{
    ASSERT_TRUE(rec.Valido());
    // Together with the search by name below, the equal count shows that the record has no field
    // beyond the expected ones.
    EXPECT_EQ(rec.Count(), riga.campi.size()) << riga.tipo.toStdString();
    for (const InfoRivGen::Atteso& a : riga.campi) {
        const int i = rec.IndexOf(a.campo);
        // Stops before a negative index is used on the record.
        ASSERT_GE(i, 0) << riga.tipo.toStdString() << " " << a.campo.toStdString();
        EXPECT_EQ(rec[i].Type(), tipoOf(a.genere)) << a.campo.toStdString();
        expectValue(rec[i], a.valore);
    }
}

inline CInfoRivTableHooks silentHooks()
{
    return CInfoRivTableHooks{};
}

}  // namespace InfoRivTest
