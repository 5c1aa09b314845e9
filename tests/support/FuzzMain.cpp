// The driver of a fuzz target built by the ordinary compiler: it mutates the seed files at
// random and hands each input to LLVMFuzzerTestOneInput, for a given time, under the address
// and undefined-behaviour sanitizers the target is built with. A failing input is written to
// the artifact folder ("crash-<hash>") before the sanitizer ends the run.
//   fuzzer [-seconds=N] [-seed=N] [-artifact_prefix=DIR/] SEED_FILE_OR_FOLDER...
// An input file alone (no folder, -seconds=0) is run once: that is how a crash is replayed.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <random>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// A target that needs more than a QCoreApplication (fonts need a QGuiApplication) makes it here.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

QByteArray gCurrent;
QByteArray gArtifactPath;

// Written where the sanitizer reports an error, before it ends the process.
void onDeath()
{
    const int fd = ::open(gArtifactPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, gCurrent.constData(), size_t(gCurrent.size()));
        ::close(fd);
        (void)!::write(2, "input written to ", 17);
        (void)!::write(2, gArtifactPath.constData(), size_t(gArtifactPath.size()));
        (void)!::write(2, "\n", 1);
    }
}

// Pieces that parsers of numbers, XML and fixed records trip on.
const char* const kTokens[] = {
    "0", "-1", "4", "5", "2147483648", "-2147483649", "1e308", "-1e308", "1e-308", "nan", "inf", "-inf",
    "99999999999999999999", "0x7f", "\"", "'", "<", ">", "</", "/>", "&amp;", "&#0;", "&#x10FFFF;", "<![CDATA[",
    "]]>", "<!--", "-->", "<?xml version=\"1.0\"?>", "=\"\"", " ", "\r\n", "\n", "\t", "\xc3\xa0", "\xff\xfe",
    "\xef\xbb\xbf", "..", "/", "\\",
};

class Mutator {
public:
    explicit Mutator(uint64_t seed) : rng_(seed) {}
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    QByteArray mutate(QByteArray in, const QList<QByteArray>& corpus)
    {
        const int steps = 1 + int(below(8));
        for (int i = 0; i < steps; ++i) {
            const qsizetype n = in.size();
            switch (below(7)) {
            case 0:  // flip a bit
                if (n > 0)
                    in[qsizetype(below(size_t(n)))] ^= char(1 << below(8));
                break;
            case 1:  // a random byte
                if (n > 0)
                    in[qsizetype(below(size_t(n)))] = char(below(256));
                break;
            case 2:  // insert a byte
                in.insert(qsizetype(below(size_t(n) + 1)), char(below(256)));
                break;
            case 3:  // delete a run
                if (n > 0) {
                    const qsizetype at = qsizetype(below(size_t(n)));
                    in.remove(at, qsizetype(1 + below(size_t(qMin<qsizetype>(n - at, 64)))));
                }
                break;
            case 4:  // repeat a run
                if (n > 0) {
                    const qsizetype at = qsizetype(below(size_t(n)));
                    const QByteArray run = in.mid(at, qsizetype(1 + below(64)));
                    in.insert(qsizetype(below(size_t(n) + 1)), run);
                }
                break;
            case 5: {  // a token, in place of a run or between
                const QByteArray token(kTokens[below(sizeof kTokens / sizeof *kTokens)]);
                const qsizetype at = qsizetype(below(size_t(n) + 1));
                in.replace(at, qsizetype(below(3) == 0 ? 0 : below(8)), token);
                break;
            }
            default:  // splice with another input
                if (!corpus.isEmpty()) {
                    const QByteArray& other = corpus[qsizetype(below(size_t(corpus.size())))];
                    const qsizetype cut = qsizetype(below(size_t(n) + 1));
                    in = in.left(cut) + other.mid(qsizetype(below(size_t(other.size()) + 1)));
                }
                break;
            }
        }
        return in.left(1 << 16);
    }

private:
    std::mt19937_64 rng_;
};

void runOne(const QByteArray& input, const QByteArray& prefix)
{
    gCurrent = input;
    gArtifactPath = prefix + "crash-" + QCryptographicHash::hash(input, QCryptographicHash::Sha1).toHex();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    double seconds = 10;
    uint64_t seed = std::random_device{}();
    QByteArray prefix = "./";
    QStringList sources;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("-seconds="))
            seconds = a.mid(9).toDouble();
        else if (a.startsWith("-seed="))
            seed = a.mid(6).toULongLong();
        else if (a.startsWith("-artifact_prefix="))
            prefix = a.mid(17);
        else
            sources << QString::fromLocal8Bit(a);
    }
    __sanitizer_set_death_callback(onDeath);
    QList<QByteArray> corpus;
    for (const QString& s : sources) {
        QDirIterator it(s, QDir::Files, QDirIterator::Subdirectories);
        const bool folder = QFileInfo(s).isDir();
        QStringList files = folder ? QStringList() : QStringList{s};
        while (folder && it.hasNext())
            files << it.next();
        for (const QString& f : files) {
            QFile file(f);
            if (file.open(QIODevice::ReadOnly))
                corpus << file.readAll();
        }
    }
    if (corpus.isEmpty())
        corpus << QByteArray();
    std::fprintf(stderr, "seed %llu, %lld inputs, %.0f s\n", (unsigned long long)seed, (long long)corpus.size(), seconds);
    for (const QByteArray& c : corpus)
        runOne(c, prefix);
    Mutator m(seed);
    QElapsedTimer t;
    t.start();
    long long runs = 0;
    while (t.elapsed() < seconds * 1000) {
        const QByteArray input = m.mutate(corpus[qsizetype(m.below(size_t(corpus.size())))], corpus);
        runOne(input, prefix);
        ++runs;
        // A few mutated inputs join the seeds, so that mutations build on one another.
        if (corpus.size() < 4096 && m.below(64) == 0)
            corpus << input;
    }
    std::fprintf(stderr, "%lld runs, no failure\n", runs);
    return 0;
}
