// Coverage-guided fuzzing of the received-file parser: the input is a whole file, walked type
// by type as the import walks it, and each line is also parsed directly with every layout.
// Built with clang -fsanitize=fuzzer,address,undefined on the parsing sources alone.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "inforiv/CInfoRivLineReader.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/InfoRivLetture.h"
#include "inforiv/InfoRivTracciati.h"
#include "platform/Failure.h"

namespace {

const char* const Keys[] = {"AP", "@AP", "BC", "FO", "@FO", "FB", "FU", "TD", "RR", "RD", "RL", "RC", "SA", "SP", "FC",
                            "TE", "XD", "XC", "VE", "VP", "FR", "MB", "ER", "ED", "FS", "MR", "ME"};

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Reads every field in every way; a refused record must refuse to be read.
void touch(const CInfoRivTable& t)
{
    const CInfoRivRecord& r = t.Fields();
    (void)t.TableBuffer();
    if (!t.RecordValido()) {
        bool refused = false;
        try {
            (void)r[0];
        } catch (const Failure&) {
            refused = true;
        }
        check(refused || r.Count() == 0, "a refused record gave a value");
        return;
    }
    for (int i = 0; i < r.Count(); ++i) {
        const CInfoRivField& f = r[i];
        (void)f.Value();
        (void)f.toString();
        (void)f.toLongLong();
        (void)f.toDouble();
        (void)f.toCurrency();
        (void)f.toDecimal();
        (void)f.toDateTime();
        (void)f.toTime();
        if (f.Type() == CInfoRivField::Testo && !f.IsNull())
            check(f.toString().size() <= 2 * f.DefinedSize(), "a text longer than its field allows");
        if (f.Type() == CInfoRivField::Data && !f.IsNull())
            check(f.toDate().isValid(), "a date field without a date");
    }
}

// The file each input is written to, removed when the run ends.
struct Scratch {
    QString path = QDir::tempPath() + QStringLiteral("/inforiv_fuzz_%1.txt").arg(::getpid());
    ~Scratch() { QFile::remove(path); }
};

QString scratchFile()
{
    static const Scratch s;
    return s.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // The readings alone, on the input's first bytes.
    const QByteArrayView v(input);
    const QByteArrayView eight = v.first(qMin<qsizetype>(8, v.size()));
    const QDate viaText = InfoRivLettura::DataDaTesto(InfoRivLettura::DataTesto(eight));
    check(InfoRivLettura::Data(eight) == (viaText.isValid() ? viaText : InfoRivLettura::DataVuota()), "two date readings differ");
    QDate d;
    InfoRivLettura::DataCampo(eight, &d);
    check(d.isValid(), "a date field without a date");
    InfoRivDecimale dec;
    for (int i = 0; i < 4 && i < v.size(); ++i)
        InfoRivLettura::Importo(v, 1 + i, 1 + i, i, (i & 1) != 0, &dec);
    (void)InfoRivLettura::NumeroIniziale(v.first(qMin<qsizetype>(v.size(), 24))).toString();
    qint64 n = 0;
    InfoRivLettura::InteroStretto(v.first(qMin<qsizetype>(v.size(), 24)), &n);

    // Each line with every layout, no file.
    {
        CInfoRivTable t{CInfoRivTableHooks{}};
        QByteArray text = input.first(qMin<qsizetype>(input.size(), 4096));
        text.replace('\r', '\n');
        const QList<QByteArray> lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size() && i < 4; ++i)
            for (const char* k : Keys) {
                t.Parse(QString::fromLatin1(k), QByteArrayView(lines[i]));
                touch(t);
            }
    }

    // The whole input as a received file, walked type by type.
    const QString path = scratchFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input) != input.size())
            return 0;
    }
    QHash<QString, CInfoRivLineReader::Conteggio> counts;
    CInfoRivLineReader::CountTypes(path, &counts);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        CInfoRivTable t{CInfoRivTableHooks{}};
        t.Initialize(it.key(), path);
        t.SetOffset(it.value().Offset);
        t.SetRecordCount(it.value().RecordCount);
        t.TableOpen();
        int steps = 0;
        while (!t.TableEOF()) {
            touch(t);
            t.TableMoveNext();
            check(++steps <= it.value().RecordCount, "the walk did not end");
        }
        t.TableClose();
    }
    return 0;
}
