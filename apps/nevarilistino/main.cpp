// The reader of a tobacco price-list workbook, in a process of its own: the program starts it
// with the workbook's path and reads the records from its standard output. A damaged workbook
// that makes the spreadsheet library fail takes down this process only; the limits set here
// keep a workbook from holding it for long or filling the memory.
#include <cstdio>
#include <sys/resource.h>

#include <QString>

#include "catalogue/products/ListinoRighe.h"
#include "catalogue/products/ListinoXls.h"

namespace {

void limite(int risorsa, rlim_t valore)
{
    rlimit l{valore, valore};
    setrlimit(risorsa, &l);
}

}  // namespace

int main(int argc, char** argv)
{
    // Seconds of processor and bytes of memory: a price list takes a small part of either.
    limite(RLIMIT_CPU, 20);
    limite(RLIMIT_AS, rlim_t(256) << 20);
    limite(RLIMIT_CORE, 0);
    if (argc != 2) {
        std::fprintf(stderr, "uso: NevariListino FILE.xls\n");
        return 2;
    }
    const QByteArray out = TabacchiListino::ListinoRigheScrivi(TabacchiListino::ListinoXlsLeggi(QString::fromLocal8Bit(argv[1])));
    if (std::fwrite(out.constData(), 1, size_t(out.size()), stdout) != size_t(out.size()) || std::fflush(stdout) != 0)
        return 1;
    return 0;
}
