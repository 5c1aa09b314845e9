/*
 * Runs the same tests over two print preview windows, from drawing the pages to the sheets of a
 * PDF. Showing a preview makes it call its source, a small widget that clears the page store and
 * paints a coloured block and a line of text on each page. The checks then read the picture on
 * screen, the page and zoom lists, or the PDF through pdfinfo and pdftotext. The source must be
 * set before the window is shown, because the pages are asked for at that moment.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/MsgBox.h"
#include "reports/frmPrintPreview.h"
#include "reports/frmPrintPreviewBadge.h"
#include "tests/support/TestServer.h"

namespace {

// Page i is painted in colour i, so the colour on screen tells which page is shown; from the fifth
// page the colours repeat.
const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::magenta};

// A drawing window as the label windows are: it draws its pages into the preview when asked.
class Disegno : public QWidget {
    Q_OBJECT
public:
    Disegno(frmPrintPreview* preview, int pages) : preview_(preview), pages_(pages) {}

    // Q_INVOKABLE makes it callable by name through the meta-object, so a caller need not know
    // this class.
    Q_INVOKABLE void MyPrint()
    {
        ++calls;
        int page = -1;
        // The call turns page from -1 into 0, and each PrintPreviewNewPage moves it on by one.
        // With pages_ at 0 this clear is all that happens.
        preview_->PrintPreviewClear(preview_->picbarcode, page);
        for (int i = 0; i < pages_; ++i) {
            // The first page exists after the clear, so a new one is asked for from the second on.
            // The 50 by 30 passed here does not decide its size: the tests expect that of page 0.
            if (i > 0)
                preview_->PrintPreviewNewPage(preview_->picbarcode, page, 50, 30);
            QPainter* p = preview_->picbarcode.page(page).painter();
            const double k = ReportPage::pixelsPerMm();
            // Spans 20 to 80 mm across and 20 to 60 mm down, so its centre is at 50, 40, the point
            // shownColour samples. The text sits lower, clear of that point.
            p->fillRect(QRectF(20 * k, 20 * k, 60 * k, 40 * k), kColours[i % kColours.size()]);
            p->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            p->drawText(QPointF(20 * k, 80 * k), QStringLiteral("Pagina disegnata %1").arg(page + 1));
        }
    }

    int calls = 0;

private:
    frmPrintPreview* preview_;
    int pages_;
};

// Both previews, the labels' and the card sheets', behave alike.
template <class Anteprima>
class frmPrintPreviewTest : public ProgramFolderTest {
protected:
    void open(Disegno& source)
    {
        preview.frmSource = &source;
        preview.show();
    }

    QStringList pageList() const
    {
        QStringList items;
        for (int i = 0; i < preview.cboPage->count(); ++i)
            items << preview.cboPage->itemText(i);
        return items;
    }

    // The colour shown in the middle of the page's block, wherever the zoom has put it.
    QColor shownColour() const
    {
        const QImage img = preview.picPreview->pixmap().toImage();
        // Picture width over page width is the zoom: at 50 % k halves, and 50, 40 mm still falls
        // on the block's centre.
        const double k = ReportPage::pixelsPerMm() * img.width() / preview.picbarcode.page(0).sizePixels().width();
        return img.pixelColor(int(50 * k), int(40 * k));
    }

    QSize pageAt(int zoom) const
    {
        const QSize px = preview.picbarcode.page(0).sizePixels();
        // Multiplies first, then cuts the fraction: a width of 101 at zoom 37 gives 3737 / 100 =
        // 37.
        return QSize(px.width() * zoom / 100, px.height() * zoom / 100);
    }

    void typeZoom(const QString& text)
    {
        QLineEdit* edit = preview.cboZoom->lineEdit();
        edit->selectAll();
        // Needed for the empty case: typing "" sends no key, so without Delete the former zoom
        // would still be there at Return.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    int pdfPageCount(const QString& path)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {path});
        p.waitForFinished(30000);
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        // Reached when the output has no "Pages:" line, also if pdfinfo could not run.
        return -1;
    }

    QPrinter* pdfPrinter(const QString& name)
    {
        // The fixture owns the printer, so the pointer returned is valid until the next call or
        // the end of the test.
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(folder() + QLatin1Char('/') + name);
        return printer.get();
    }

    Anteprima preview;
    std::unique_ptr<QPrinter> printer;
};

using Anteprime = ::testing::Types<frmPrintPreview, frmPrintPreviewBadge>;
// Each test runs once per preview class. Fixture members need this-> in the tests because their
// base class depends on the type parameter.
TYPED_TEST_SUITE(frmPrintPreviewTest, Anteprime);

TYPED_TEST(frmPrintPreviewTest, ShowsTheCallersPagesAndPagesThroughThem)
{
    Disegno source(&this->preview, 3);
    this->open(source);
    EXPECT_EQ(source.calls, 1);
    EXPECT_EQ(this->preview.windowTitle(), QStringLiteral("Anteprima di stampa"));
    EXPECT_EQ(this->pageList(), (QStringList{QStringLiteral("Pagina 1"), QStringLiteral("Pagina 2"), QStringLiteral("Pagina 3")}));
    EXPECT_EQ(this->preview.cboPage->currentIndex(), 0);
    QStringList zooms;
    for (int i = 0; i < this->preview.cboZoom->count(); ++i)
        zooms << this->preview.cboZoom->itemText(i);
    EXPECT_EQ(zooms, (QStringList{"25 %", "50 %", "75 %", "100 %", "125 %", "150 %", "175 %", "200 %"}));
    EXPECT_EQ(this->preview.cboZoom->currentText(), QStringLiteral("100 %"));

    // Page 0 takes the printer's paper; every later page takes page 0's size.
    const QSizeF paper = this->preview.printer()->pageLayout().fullRect(QPageLayout::Millimeter).size();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(this->preview.picbarcode.page(i).sizeMm(), paper);
    EXPECT_EQ(this->preview.picPreview->size(), this->pageAt(100));
    EXPECT_EQ(this->shownColour(), QColor(Qt::red));

    this->preview.cboPage->setFocus();
    // Two Downs lead from index 0 to 2 and one Up back to 1; blue and then green show that the
    // picture follows the list.
    QTest::keyClick(this->preview.cboPage, Qt::Key_Down);
    QTest::keyClick(this->preview.cboPage, Qt::Key_Down);
    EXPECT_EQ(this->preview.cboPage->currentIndex(), 2);
    EXPECT_EQ(this->shownColour(), QColor(Qt::blue));
    QTest::keyClick(this->preview.cboPage, Qt::Key_Up);
    EXPECT_EQ(this->shownColour(), QColor(Qt::green));
}

struct ZoomCase {
    const char* typed;
    int zoom;
};

TYPED_TEST(frmPrintPreviewTest, ZoomBetween25And200ElseAHundred)
{
    Disegno source(&this->preview, 2);
    this->open(source);
    // Text that is no number or lies outside 25 to 200 gives 100. Halves go to the even number:
    // 37.5 becomes 38, 36.5 becomes 36. Spaces and the percent sign are ignored. 24 follows 36, so
    // its fall back to 100 is a visible change.
    const ZoomCase cases[] = {
        {"300", 100}, {"abc", 100}, {"25", 25},   {"200 %", 200}, {"37", 37},
        {"37.5", 38}, {"36.5", 36}, {"24", 100},  {"", 100},      {" 150%", 150},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.typed);
        this->typeZoom(QString::fromUtf8(c.typed));
        EXPECT_EQ(this->preview.picPreview->size(), this->pageAt(c.zoom));
        EXPECT_EQ(this->shownColour(), QColor(Qt::red));
    }
    // Choosing from the list zooms too, on the page chosen.
    this->preview.cboPage->setCurrentIndex(1);
    this->preview.cboZoom->setCurrentIndex(1);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test sends
    // it. Index 1 is 50 %.
    emit this->preview.cboZoom->activated(1);
    EXPECT_EQ(this->preview.picPreview->size(), this->pageAt(50));
    EXPECT_EQ(this->shownColour(), QColor(Qt::green));
}

TYPED_TEST(frmPrintPreviewTest, PrintsOneSheetPerPage)
{
    Disegno source(&this->preview, 3);
    this->open(source);
    const QString pdf = this->folder() + QStringLiteral("/etichette.pdf");
    ASSERT_TRUE(this->preview.PrintPreviewPrint(this->pdfPrinter(QStringLiteral("etichette.pdf")), this->preview.picbarcode));
    EXPECT_EQ(this->pdfPageCount(pdf), 3);
    QProcess p;
    // Extracts sheet 2 alone to standard output, which checks the order of the pages and not just
    // their number.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Pagina disegnata 2")));
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TYPED_TEST(frmPrintPreviewTest, NothingDrawnIsOneBlankSheetAndReopeningStartsAfresh)
{
    Disegno source(&this->preview, 0);
    this->open(source);
    EXPECT_EQ(this->pageList(), QStringList{QStringLiteral("Pagina 1")});
    const QString pdf = this->folder() + QStringLiteral("/vuota.pdf");
    ASSERT_TRUE(this->preview.PrintPreviewPrint(this->pdfPrinter(QStringLiteral("vuota.pdf")), this->preview.picbarcode));
    EXPECT_EQ(this->pdfPageCount(pdf), 1);
    EXPECT_EQ(this->preview.picbarcode.page(0).toImage().pixelColor(100, 100), QColor(Qt::white));

    this->preview.close();
    // Closing empties both the list and the page store. After reopening, 8 zooms and not 16 show
    // that the list was not filled on top of the old one.
    EXPECT_EQ(this->preview.cboPage->count(), 0);
    EXPECT_TRUE(this->preview.picbarcode.isEmpty());
    this->open(source);
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(this->pageList(), QStringList{QStringLiteral("Pagina 1")});
    EXPECT_EQ(this->preview.cboZoom->count(), 8);
    EXPECT_EQ(this->preview.picPreview->size(), this->pageAt(100));
}

TYPED_TEST(frmPrintPreviewTest, APrintThatFailsIsToldAndTheWindowStays)
{
    Disegno source(&this->preview, 2);
    this->open(source);
    // The test creates no folder named manca, so the output file cannot be opened.
    EXPECT_FALSE(this->preview.PrintPreviewPrint(this->pdfPrinter(QStringLiteral("manca/etichette.pdf")), this->preview.picbarcode));
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.startsWith(QStringLiteral("Impossibile avviare la stampa")));
    EXPECT_EQ(MsgBoxScript::shown()[0].title, QStringLiteral("Anteprima di stampa"));
    EXPECT_TRUE(this->preview.isVisible());
}

TYPED_TEST(frmPrintPreviewTest, CancellingThePrinterDialogPrintsNothing)
{
    Disegno source(&this->preview, 2);
    this->open(source);
    bool dialogSeen = false;
    // Queued before the click, which does not return while the dialog runs its own event loop; the
    // timer fires inside that loop and rejects the dialog. The comparison with the preview rules
    // out mistaking it for the dialog, should it be modal itself.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogSeen = dialog != &this->preview;
            QMetaObject::invokeMethod(dialog, "reject");
        }
    });
    QTest::mouseClick(this->preview.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    EXPECT_TRUE(this->preview.isVisible());
}

}  // namespace

#include "frmPrintPreviewTest.moc"
