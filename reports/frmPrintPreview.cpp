/*
 * Shows a report's pages on screen with a zoom and sends the same pages to a printer. Caricamento
 * has the source window run its MyPrint, then shows the first page of picbarcode.
 * PrintPreviewClear starts a set of pages and PrintPreviewNewPage adds to it, both keeping the
 * page list in step, because RefreshSelected takes the list's index as the page number. Each
 * change of page or zoom ends in RefreshSelected, which redraws through PreviewRefresh.
 */
#include "reports/frmPrintPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <cmath>

#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"

namespace {
const QString kCaption = QStringLiteral("Anteprima di stampa");

// The number at the start of a text: leading blanks skipped, digits (blanks between them ignored) with
// an optional decimal point; 0 when the text does not start with a number.
double leadingNumber(const QString& text)
{
    // "1 50 %" gives 150, and "75.5.2" gives 75.5 because a second point ends the scan.
    QString digits;
    bool point = false;
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        digits += text.at(i++);
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else if (!c.isSpace()) {
            break;
        }
    }
    // An empty text or a lone sign does not convert and gives 0, which ZoomValue then treats as
    // out of range.
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

// The window's height, which the page area below the toolbar fills, its scroll bar in sight.
constexpr int kAltezza = 700;

}  // namespace

frmPrintPreview::frmPrintPreview(QWidget* parent)
    : FinestraDialogo(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setWindowTitle(kCaption);
    resize(860, kAltezza);

    // A fixed layout: resizing the window moves and sizes nothing.
    picToolbar = new QWidget(this);
    picToolbar->setGeometry(0, 0, 860, 40);
    Label1 = new QLabel(QStringLiteral("Pagina:"), picToolbar);
    Label1->setGeometry(8, 10, 50, 20);
    cboPage = new QComboBox(picToolbar);
    cboPage->setGeometry(60, 8, 120, 24);
    Label2 = new QLabel(QStringLiteral("Zoom:"), picToolbar);
    Label2->setGeometry(196, 10, 44, 20);
    cboZoom = new QComboBox(picToolbar);
    cboZoom->setEditable(true);
    // A zoom typed by hand is used but not added to the list.
    cboZoom->setInsertPolicy(QComboBox::NoInsert);
    cboZoom->setGeometry(240, 8, 90, 24);
    cmdPrint = new QPushButton(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("Stampa"), picToolbar);
    cmdPrint->setToolTip(QStringLiteral("Stampa"));
    cmdPrint->setAutoDefault(false);  // Enter in the zoom box zooms, it does not print
    cmdPrint->setGeometry(346, 6, 100, 28);
    picPreviewArea = new QScrollArea(this);
    picPreviewArea->setGeometry(0, 40, 860, kAltezza - 40);  // down to the window's bottom edge
    picPreviewArea->setBackgroundRole(QPalette::Dark);
    // Created without a parent: setWidget gives it to the scroll area, which deletes it.
    picPreview = new QLabel;
    picPreview->setScaledContents(true);
    picPreviewArea->setWidget(picPreview);

    // activated comes only from the user's choice, not from setCurrentIndex, so code that changes
    // an index must call RefreshSelected itself.
    connect(cboZoom, &QComboBox::activated, this, [this] { RefreshSelected(); });
    connect(cboZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] { RefreshSelected(); });
    connect(cboPage, &QComboBox::activated, this, [this] { cboPage_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
}

// Defined here, where QPrinter is a complete type, as deleting it through the unique_ptr requires.
frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::Caricamento()
{
    // The direct call returns only when MyPrint has finished, so the page list can be tested right
    // after. A source without that method is reported and the window opens all the same; no source
    // at all is simply skipped.
    if (frmSource && !QMetaObject::invokeMethod(frmSource, "MyPrint", Qt::DirectConnection))
        ErrorReport(QStringLiteral("frmPrintPreview_Load"),
                    QStringLiteral("La finestra %1 non offre MyPrint").arg(QLatin1String(frmSource->metaObject()->className())));
    LoadZoomValue();
    if (cboPage->count() > 0) {
        cboPage->setCurrentIndex(0);
        RefreshSelected();
    }
}

void frmPrintPreview::Form_Unload()
{
    cboPage->clear();
    cboZoom->clear();
    picbarcode.clear();
    picPreview->clear();
    // The label would otherwise keep the last page's size, and the area would go on scrolling over
    // nothing.
    picPreview->resize(0, 0);
}

void frmPrintPreview::PrintPreviewClear(ReportPages& PrintPicture, int& Page)
{
    // At most the first page survives and is reused, blanked and given the printer's present paper
    // size; an empty set gets a new one. Page is an index from 0, while the list shows numbers
    // from 1.
    PrintPicture.truncate(1);
    const QSizeF paper = printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (PrintPicture.isEmpty())
        PrintPicture.addPage(paper);
    PrintPicture.page(0).clear();
    PrintPicture.page(0).setSizeMm(paper);
    Page = 0;
    cboPage->clear();
    cboPage->addItem(QStringLiteral("Pagina 1"));
    cboPage->setCurrentIndex(0);
}

void frmPrintPreview::PrintPreviewNewPage(ReportPages& PrintPicture, int& Page, int LabelWidth, int LabelHeight)
{
    Q_UNUSED(LabelWidth);
    Q_UNUSED(LabelHeight);
    // New pages take the size of page 0, so a report keeps one format throughout.
    const QSizeF size = PrintPicture.isEmpty() ? printer_->pageLayout().fullRect(QPageLayout::Millimeter).size()
                                               : PrintPicture.page(0).sizeMm();
    ++Page;
    // Drops whatever lay at or after the new index, then adds up to it. From Page 0: it becomes 1,
    // page 0 is kept, one page is added and the list gains "Pagina 2".
    PrintPicture.truncate(Page);
    while (PrintPicture.count() <= Page)
        PrintPicture.addPage(size);
    cboPage->addItem(QStringLiteral("Pagina %1").arg(Page + 1));
}

bool frmPrintPreview::PrintPreviewPrint(QPrinter* MyPrinter, ReportPages& PrintPicture)
{
    Failure f;
    if (PrintPicture.print(MyPrinter, &f))
        return true;
    // The pages not sent are not printed: the user must know.
    MsgBox(f.descrizione, vbExclamation, kCaption);
    return false;
}

void frmPrintPreview::LoadZoomValue()
{
    cboZoom->clear();
    for (const int z : {25, 50, 75, 100, 125, 150, 175, 200})
        cboZoom->addItem(QStringLiteral("%1 %").arg(z));
    // Index 3 is 100 %, so it moves if the values above change.
    cboZoom->setCurrentIndex(3);
    RefreshSelected();
}

int frmPrintPreview::ZoomValue()
{
    return Procedura("ZoomValue", 100, [&] {
        const double v = leadingNumber(cboZoom->currentText());
        // A value out of range is not brought to the nearest limit but replaced: 300 gives 100,
        // and so does 20. 62.5 gives 62.
        if (v >= 25 && v <= 200)
            return int(std::nearbyint(v));  // halves to the even neighbour
        return 100;
    });
}

void frmPrintPreview::PreviewRefresh(const ReportPage& PicSrc, QLabel* PicDest, int Zoom)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QSize px = PicSrc.sizePixels();
    // Whole-number division cuts the fraction: 1123 pixels at 75 give 842. The label scales its
    // contents, so the image drawn at that zoom fits even if its own size differs slightly.
    const QSize shown(px.width() * Zoom / 100, px.height() * Zoom / 100);
    PicDest->setPixmap(QPixmap::fromImage(PicSrc.toImage(Zoom / 100.0)));
    PicDest->resize(shown);
    QApplication::restoreOverrideCursor();
}

void frmPrintPreview::RefreshSelected()
{
    const int page = cboPage->currentIndex();
    // With no page chosen, or an index beyond the pages present, the picture is left as it is.
    if (page >= 0 && page < picbarcode.count())
        PreviewRefresh(picbarcode.page(page), picPreview, ZoomValue());
}

void frmPrintPreview::cboPage_Click()
{
    RefreshSelected();
}

void frmPrintPreview::cmdPrint_Click()
{
    // The dialog works on printer_ itself, so the printer and options accepted there are the ones
    // the next call prints with.
    QPrintDialog cmdPrinter(printer_.get(), this);
    cmdPrinter.setWindowTitle(kCaption);
    if (cmdPrinter.exec() != QDialog::Accepted)
        return;
    PrintPreviewPrint(printer_.get(), picbarcode);
}
