/*
 * Checks the drawing of EAN-13, EAN-8 and Code 39 bars, first pixel by pixel and then by having
 * outside tools decode whole label sheets. The pixel tests paint on a grey surface, where both
 * black and white can be told from what was left alone, and compare modules, runs of colour or
 * whole images. Error texts are compared with a picture made by DrawError itself. The sheet tests
 * go through EtichetteBarcodeDisegna, as an image and as a PDF file, and need zbarimg and the
 * poppler tools installed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "catalogue/products/CBarcode.h"
#include "catalogue/products/EtichetteBarcode.h"
#include "platform/report/ReportPages.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ErrorLog.h"

namespace {

// Neither black nor white, so an untouched pixel is never taken for a bar or a space.
const QRgb kFondo = qRgb(128, 128, 128);

QImage Superficie(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kFondo);
    return img;
}

// The columns MyPrint drew: every pixel from row y0 to y1 painted, the rows around untouched;
// "1" for black, "0" for white.
QString Colonne(const QImage& img, int y0, int y1, int* prima, int* ultima)
{
    QString moduli;
    *prima = -1;
    // A column counts only if rows y0 to y1 have one colour and the rows just outside are still
    // grey, so y0 must be at least 1 and y1 at least one row short of the bottom. Columns that
    // fail are skipped without a mark: a gap shows up as a shorter string. If none qualifies,
    // prima stays -1 and ultima is not written.
    for (int x = 0; x < img.width(); ++x) {
        bool piena = img.pixel(x, y0 - 1) == kFondo && img.pixel(x, y1 + 1) == kFondo;
        for (int y = y0; y <= y1 && piena; ++y)
            piena = img.pixel(x, y) == img.pixel(x, y0) && img.pixel(x, y) != kFondo;
        if (!piena)
            continue;
        if (*prima < 0)
            *prima = x;
        *ultima = x;
        moduli += img.pixel(x, y0) == qRgb(0, 0, 0) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return moduli;
}

// Draws at actual module size, one pixel to a module, on a surface wide enough for the 95 modules
// of an EAN-13.
QImage Stampa(const QString& valore, int x, int y)
{
    QImage img = Superficie(200, 100);
    QPainter p(&img);
    CBarcode b;
    b.setValue(valore);
    b.setCanvas(&p);
    b.MyPrint(x, y);
    return img;
}

// Draws through Refresh, which fits the code to the size of the surface. The type is 0 for Code
// 39, 1 for EAN-13 and 2 for EAN-8.
QImage Aggiorna(int tipo, const QString& valore, int w, int h = 400)
{
    QImage img = Superficie(w, h);
    QPainter p(&img);
    CBarcode b;
    b.setCanvas(&p);
    b.setBarType(tipo);
    b.setValue(valore);
    b.Refresh();
    return img;
}

// The picture an error is expected to leave. Comparing whole images avoids reading text from
// pixels and also proves that no bars were drawn.
QImage Errore(const QString& testo, int w, int h = 400)
{
    QImage img = Superficie(w, h);
    QPainter p(&img);
    CBarcode b;
    b.setCanvas(&p);
    b.DrawError(testo);
    return img;
}

// The runs of a row as (black?, length), up to the first untouched pixel.
QList<QPair<bool, int>> Tratti(const QImage& img, int riga = 0)
{
    QList<QPair<bool, int>> t;
    // Stops at the first grey pixel, so a row with three black and two white pixels before the
    // grey gives (true, 3), (false, 2). Anything painted that is not black counts as white.
    for (int x = 0; x < img.width() && img.pixel(x, riga) != kFondo; ++x) {
        const bool nero = img.pixel(x, riga) == qRgb(0, 0, 0);
        if (!t.isEmpty() && t.last().first == nero)
            ++t.last().second;
        else
            t.append({nero, 1});
    }
    return t;
}

// The runs Code 39 characters must draw with narrow m, wide 2.75 m and a 3 m gap.
QList<QPair<bool, int>> TrattiAttesi(const QStringList& schemi, int m)
{
    QList<QPair<bool, int>> t;
    for (const QString& s : schemi) {
        bool nero = false;
        for (const QChar e : s) {
            nero = !nero;
            // Multiplying before dividing keeps 2.75 exact for a module divisible by four: 12 * 11
            // / 4 = 33.
            t.append({nero, e == QLatin1Char('1') ? m * 11 / 4 : m});
        }
        // Nine elements end on a bar, so the gap is normally a white run of its own. After an
        // empty pattern the last run is already white and the gap joins it: with m = 12 that makes
        // one run of 72.
        if (!t.isEmpty() && !t.last().first)
            t.last().second += 3 * m;
        else
            t.append({false, 3 * m});
    }
    return t;
}

class CBarcodeTest : public AlLavoroTest {};

// The first module falls one column right of the given x: drawing at 10 fills columns 11 to 105
// for the 95 modules of EAN-13 and 11 to 77 for the 67 of EAN-8. The length of the value decides
// between the two.
TEST_F(CBarcodeTest, MyPrintDrawsOneLinePerModuleFiftyHigh)
{
    // EAN-13 of 2000000000015, modules as the GS1 sets give them.
    const QString ean13 = QStringLiteral("10100011010001101010011101001110001101010011101010111001011100101110010111001011001101001110101");
    struct Caso {
        QString valore;
        QString moduli;
        int ultima;
    } casi[] = {
        {"2000000000015", ean13, 105},
        {"20000000000159", ean13, 105},  // the 14th character is ignored
        {"96385074", "1010001011010111101111010110111010101001110111001010001001011100101", 77},
    };
    for (const Caso& c : casi) {
        int prima = 0, ultima = 0;
        const QString disegnati = Colonne(Stampa(c.valore, 10, 10), 10, 60, &prima, &ultima);
        EXPECT_EQ(disegnati, c.moduli) << c.valore.toStdString();
        EXPECT_EQ(prima, 11);
        EXPECT_EQ(ultima, c.ultima);
    }
    EXPECT_EQ(ErrorLogCount(), 0) << ErrorLogText().toStdString();
}

// A refused value leaves the surface exactly as it was and adds one line to the log, which names
// the encoder that refused it.
TEST_F(CBarcodeTest, AnEanItCannotEncodeDrawsNothingAndIsLogged)
{
    struct Caso {
        QString valore;
        QString nome;
    } casi[] = {
        {"200000000001", "EncodeEAN13"},    // twelve characters
        {"2000000000016", "EncodeEAN13"},   // wrong check digit: scanners would reject the label
        {"20000A0000015", "EncodeEAN13"},   // a letter
        {"96385075", "EncodeEAN8"},         // wrong check digit
    };
    int righe = ErrorLogCount();
    for (const Caso& c : casi) {
        EXPECT_EQ(Stampa(c.valore, 10, 10), Superficie(200, 100)) << c.valore.toStdString();
        EXPECT_EQ(ErrorLogCount(), righe + 1) << c.valore.toStdString();
        EXPECT_TRUE(ErrorLogLast().contains(c.nome)) << ErrorLogLast().toStdString();
        righe = ErrorLogCount();
    }
    CBarcode b;
    b.setValue("12");
    EXPECT_TRUE(b.EncodeEAN13().isEmpty());
    // No canvas was set on this object: the call returns and the log names MyPrint.
    b.MyPrint(0, 0);  // no surface
    EXPECT_TRUE(ErrorLogLast().contains("MyPrint"));
}

TEST_F(CBarcodeTest, RefreshScalesEanWithinTheModuleLimits)
{
    // Here one pixel stands for one twip: 134 modules * 0.011 inch * 1440 = 2122.56, rounded up.
    // The bars take half the width, hence the factor 2.
    const int largo = 2123;  // 2 x 67 modules of 11 thousandths of an inch, in twips
    struct Caso {
        int tipo;
        QString valore;
        int larghezza;
        QString errore;  // empty: the bars are drawn
    } casi[] = {
        {1, "200000000001", largo, "Sono necessari 13 caratteri"},
        {2, "9638507", largo, "Sono necessari 8 caratteri"},
        {2, "9638507A", largo, "Immettere solo numeri"},
        {2, "96385074", largo, ""},
        {2, "96385074", largo / 2, "Larghezza modulo fuori range"},
        {1, "2000000000015", 2 * 95 * 20, ""},
        {1, "2000000000015", 2 * 95 * 40, "Larghezza modulo fuori range"},
    };
    // The widths bracket the allowed module: about 15.8 and 20 twips are drawn, about 7.9 and 40
    // are refused. The errors on characters use a width that is allowed, so only the value can be
    // their cause.
    for (const Caso& c : casi) {
        const QImage img = Aggiorna(c.tipo, c.valore, c.larghezza);
        if (!c.errore.isEmpty()) {
            EXPECT_EQ(img, Errore(c.errore, c.larghezza)) << c.errore.toStdString();
            continue;
        }
        // Bars over the left half, the top quarter; the rest untouched.
        EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
        // The surface is 400 high, so the bars end with row 99, and row 101 has to be grey.
        EXPECT_EQ(img.pixel(1, 99), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(1, 101), kFondo);
        EXPECT_EQ(img.pixel(c.larghezza / 2 + 2, 1), kFondo);
        int neri = 0;
        for (const auto& t : Tratti(img))
            neri += t.first ? 1 : 0;
        // Two bars in each of the three guards and two per encoded digit: 6 + 12 * 2 = 30 for
        // EAN-13 and 6 + 8 * 2 = 22 for EAN-8.
        EXPECT_EQ(neri, c.tipo == 1 ? 30 : 22);  // bars of EAN-13 and EAN-8, guards included
    }
    // Other types draw nothing and show nothing.
    EXPECT_EQ(Aggiorna(3, "2000000000015", largo), Superficie(largo, 400));
}

// Lower-case letters are drawn as capitals, and the start and stop pattern is added around the
// value.
TEST_F(CBarcodeTest, Code39DrawsStartAndStopWideElementsAndGaps)
{
    const QString stella = "010010100";
    const int m = 12;
    struct Caso {
        QString valore;
        QStringList schemi;
    } casi[] = {
        {"ab-1", {stella, "100001001", "001001001", "010000101", "100100001", stella}},
        {"A#B", {stella, "100001001", "", "001001001", stella}},  // the number sign: only its gap
    };
    for (const Caso& c : casi) {
        // A character has three wide and six narrow elements and a gap: 3 * 2.75 + 6 + 3 = 17.25
        // modules. The 2 is for start and stop, so "ab-1" needs 6 * 207 = 1242 pixels and gets a
        // module of exactly 12.
        const int larghezza = int(17.25 * m * (c.valore.size() + 2));
        const QImage img = Aggiorna(0, c.valore, larghezza, 100);
        auto attesi = TrattiAttesi(c.schemi, m);
        EXPECT_EQ(Tratti(img), attesi) << c.valore.toStdString();
        // Unlike EAN, Code 39 fills the full height, so the last row has to match the first.
        EXPECT_EQ(Tratti(img, 99), attesi);
        // The number sign takes 36 of the 207 pixels reserved for it, so the drawing of "A#B" ends
        // early and the right edge stays grey.
        EXPECT_EQ(img.pixel(img.width() - 1, 0), c.valore == "A#B" ? kFondo : qRgb(255, 255, 255));
    }
    // Four characters on 500 pixels leave a module of about 7.2.
    EXPECT_EQ(Aggiorna(0, "AB", 500), Errore("Larghezza modulo insufficiente", 500));
    const QImage accentata = Aggiorna(0, "[", 2000);
    EXPECT_NE(accentata, Superficie(2000, 400));
    EXPECT_EQ(accentata.pixel(1, 1), qRgb(255, 255, 255));  // cleared, the failure written in the middle
}

TEST_F(CBarcodeTest, ALabelSheetAtPrintResolutionDecodesToItsCodes)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbarimg.isEmpty()) << "zbarimg (zbar-tools) is needed: scripts/deps.sh test";
    // Kept in ascending order, because the decoded codes are sorted before the comparison.
    const QStringList codici = {"2000000000015", "2000000123455", "8001234567897"};
    ReportPages pagine;
    pagine.addPage(QSizeF(210, 297));
    int pagina = 0;
    QList<EtichettaBarcode> etichette;
    for (const QString& c : codici)
        etichette.append({c, QStringLiteral("Prodotto ") + c.right(3)});
    // Three labels fit on one page, so the callback for a new page has nothing to do.
    EtichetteBarcodeDisegna(pagine, pagina, etichette, 10, 10, [] {});
    QTemporaryDir dir;
    const QString png = dir.filePath("etichette.png");
    // Dots per millimetre at 600 dpi, about 23.6, divided by the page's own pixels per millimetre,
    // which gives the scale toImage needs.
    const double stampa = 600.0 / 25.4 / ReportPage::pixelsPerMm();  // 600 dpi
    ASSERT_TRUE(pagine.page(0).toImage(stampa).save(png));
    QProcess p;
    // Every symbology is switched off and EAN-13 alone switched on, so a chance reading as another
    // kind of code cannot enter the result.
    p.start(zbarimg, {"--quiet", "--raw", "-Sdisable", "-Sean13.enable", png});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList letti = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    letti.sort();
    EXPECT_EQ(letti, codici) << p.readAllStandardError().toStdString();
}

// The sheet's PDF file holds the pages drawn straight into it: its codes decode from the file's
// own page and its texts stand at their sizes (the code 10 points, the product 16), as on the
// preview's page.
TEST_F(CBarcodeTest, TheSheetsPdfFileDecodesToItsCodesWithItsTextsAtTheirSizes)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(zbarimg.isEmpty() || pdftoppm.isEmpty() || pdftotext.isEmpty()) << "zbar-tools and poppler-utils are needed: scripts/deps.sh test";
    const QStringList codici = {"2000000000015", "2000000123455", "8001234567897"};
    QList<EtichettaBarcode> etichette;
    // Two labels more than a page holds. The product text has no blank, so that pdftotext returns
    // it as a single word.
    for (int i = 0; i < 22; ++i)
        etichette.append({codici.at(i % 3), QStringLiteral("Prodotto%1").arg(i)});
    ReportPages pagine;
    pagine.addPage(QSizeF(210, 297));
    int pagina = 0;
    // The callback adds the page before it moves the index on, so the drawing goes on at a page
    // that exists.
    EtichetteBarcodeDisegna(pagine, pagina, etichette, 10, 10, [&] {
        pagine.addPage(QSizeF(210, 297));
        ++pagina;
    });
    ASSERT_EQ(pagine.count(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("etichette.pdf");
    ASSERT_TRUE(pagine.writePdf(pdf, QStringLiteral("Barcode")));

    QProcess p;
    // Only the second page is rendered, again at 600 dpi.
    p.start(pdftoppm, {"-r", "600", "-gray", "-png", "-f", "2", "-l", "2", pdf, dir.filePath("pagina")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // pdftoppm adds the page number to the name it is given, so the file is looked up by pattern.
    const QStringList png = QDir(dir.path()).entryList({"pagina*.png"});
    ASSERT_EQ(png.size(), 1);
    p.start(zbarimg, {"--quiet", "--raw", "-Sdisable", "-Sean13.enable", dir.filePath(png.first())});
    ASSERT_TRUE(p.waitForFinished(60000));
    QStringList letti = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    letti.sort();
    // The second page holds labels 20 and 21; 20 % 3 = 2 and 21 % 3 = 0 pick the third and the
    // first code.
    EXPECT_EQ(letti, (QStringList{"2000000000015", "8001234567897"})) << p.readAllStandardError().toStdString();

    // Each word's box in points: its height follows its font's size.
    p.start(pdftotext, {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Captures the four edges of a word and its text; bottom minus top is the height in points.
    const QRegularExpression parola(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int prodotti = 0, codiciLetti = 0;
    for (const QRegularExpressionMatch& m : parola.globalMatch(html)) {
        const double altezza = m.captured(4).toDouble() - m.captured(2).toDouble();
        if (m.captured(5).startsWith("Prodotto")) {
            ++prodotti;
            // The two accepted ranges do not meet, 15.6 to 21.6 here and 9.6 to 13.6 for the code,
            // so exchanged font sizes would fail.
            EXPECT_NEAR(altezza, 16 * 1.16, 3) << m.captured(5).toStdString();
        } else if (codici.contains(m.captured(5))) {
            ++codiciLetti;
            EXPECT_NEAR(altezza, 10 * 1.16, 2) << m.captured(5).toStdString();
        }
    }
    // One text of each kind for each of the 20 labels on the first page.
    EXPECT_EQ(prodotti, 20);
    EXPECT_EQ(codiciLetti, 20);
}

}  // namespace
