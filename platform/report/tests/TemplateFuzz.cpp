// Fuzzing of the report template loader: any bytes either load into a template whose numbers
// lie in their ranges, or are refused with a failure; nothing else may happen.
#include <QByteArray>
#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/Failure.h"
#include "platform/report/ReportTemplate.h"

namespace {

// Aborts instead of returning an error, because the fuzzer records an input as a finding when the
// process dies. Unlike assert, it also works in builds that define NDEBUG.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkBand(const ReportBand& b)
{
    check(std::isfinite(b.height) && b.height >= 0, "band height");
    for (const ReportElement& e : b.elements) {
        check(e.decimals >= -1 && e.decimals <= 4, "decimals out of range");
        check(std::isfinite(e.rect.x()) && std::isfinite(e.rect.y()) && std::isfinite(e.rect.width()) &&
                  std::isfinite(e.rect.height()),
              "a position that is no number");
        check(std::isfinite(e.penWidth) && e.penWidth >= 0, "pen width");
        // Qt gives -1 as point size for a font sized in pixels, so this also demands that sizes be
        // set in points.
        check(e.font.pointSizeF() > 0, "font size");
    }
}

}  // namespace

// Fonts need a QGuiApplication, so it is created before the first input; being static, it outlives
// this call and serves every run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReportTemplate t;
    Failure f;
    // The template is examined only after a successful parse, and the failure only after a
    // refusal. Both objects are new for each input, so nothing carries over between runs.
    if (ReportTemplate::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("fuzz.rpt"), &t, &f)) {
        check(std::isfinite(t.pageSizeMm.width()) && std::isfinite(t.pageSizeMm.height()), "page size");
        for (const ReportBand* b : {&t.reportHeader, &t.pageHeader, &t.detail, &t.pageFooter, &t.reportFooter})
            checkBand(*b);
        for (const ReportGroup& g : t.groups) {
            checkBand(g.header);
            checkBand(g.footer);
        }
        (void)t.columnNames();
    } else {
        check(!f.descrizione.isEmpty(), "a refusal without a reason");
    }
    return 0;
}
