/*
 * Lists parties or cards with check boxes and prints the ticked rows as labels on sheets, leaving
 * the search, the label texts and the drawing to the derived window. LabelLoad fills the list
 * through Cerca. cmdPrint_Click checks the choices, names this window as the preview's source and
 * shows the preview modally; the preview comes back through MyPrint, which hands the list to
 * LabelBarcodesPrint. There the sheet run calls back for pages, for the question between sheets
 * and for the labels. LabelKey and LabelText hold one label at a time, so loading and drawing must
 * alternate.
 */
#include "reports/labels/frmEtichetteSoggetti.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <memory>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/Schermo.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/CaratteriPagina.h"
#include "platform/report/ReportPages.h"
#include "reports/frmPrintPreview.h"
#include "reports/labels/FoglioEtichette.h"

// Static, so a replacement holds for every derived window until another is assigned.
std::function<bool()> frmEtichetteSoggetti::StampanteDisponibile = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };

frmEtichetteSoggetti::frmEtichetteSoggetti(const Modello& modello, QWidget* parent) : FinestraDialogo(parent), mModello(modello)
{
    setObjectName(QString::fromLatin1(modello.nome));
    setWindowTitle(QString::fromUtf8(modello.titolo));
    setModal(true);
    Label2 = new QLabel(QStringLiteral("Tipo Soggetto:"), this);
    cboTipoSoggetto = new QComboBox(this);
    cmdCerca = PulsanteNominato(this, "cmdCerca", QStringLiteral("&Cerca"));
    Label1 = new QLabel(QStringLiteral("Etichette Prodotti:"), this);
    lvwEtichette = new QTreeWidget(this);
    lvwEtichette->setObjectName(QStringLiteral("lvwEtichette"));
    lvwEtichette->setRootIsDecorated(false);
    LblCount = new QLabel(this);
    cmdBarcodeSelectAll = PulsanteNominato(this, "cmdBarcodeSelectAll", QStringLiteral("Seleziona tutti"));
    auto* fraStampa = new QGroupBox(QStringLiteral("Stampa"), this);
    chkCol1 = new QCheckBox(QStringLiteral("Colonna 1"), fraStampa);
    chkCol2 = new QCheckBox(QStringLiteral("Colonna 2"), fraStampa);
    chkCol3 = new QCheckBox(QStringLiteral("Colonna 3"), fraStampa);
    auto* colonne = new QHBoxLayout(fraStampa);
    for (QCheckBox* c : {chkCol1, chkCol2, chkCol3})
        colonne->addWidget(c);
    cmdPrint = PulsanteNominato(this, "cmdPrint", QStringLiteral("&Stampa"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* filtri = new QHBoxLayout;
    filtri->addWidget(Label2);
    filtri->addWidget(cboTipoSoggetto, 1);
    filtri->addWidget(cmdCerca);
    auto* basso = new QHBoxLayout;
    basso->addWidget(cmdBarcodeSelectAll);
    basso->addWidget(fraStampa);
    basso->addStretch(1);
    basso->addWidget(cmdPrint);
    basso->addWidget(cmdChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(filtri);
    v->addWidget(Label1);
    v->addWidget(lvwEtichette, 1);
    v->addWidget(LblCount);
    v->addLayout(basso);
    resize(kFinestraLarghezzaMassima, 700);

    connect(cmdCerca, &QPushButton::clicked, this, [this] { LabelLoad(); });
    connect(cmdBarcodeSelectAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lvwEtichette->topLevelItemCount(); ++i)
            lvwEtichette->topLevelItem(i)->setCheckState(0, Qt::Checked);
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEtichetteSoggetti::Caricamento()
{
    lvwEtichette->clear();
    lvwEtichette->setColumnCount(int(mModello.intestazioni.size()));
    lvwEtichette->setHeaderLabels(mModello.intestazioni);
    // Widths are in twips, taken at 15 to a pixel and cut to whole pixels: 2500 gives 166.
    for (int c = 0; c < mModello.larghezze.size(); ++c)
        lvwEtichette->setColumnWidth(c, mModello.larghezze.at(c) / 15);
    LblCount->clear();
    ClientiLoad(cboTipoSoggetto, true);
    cboTipoSoggetto->setCurrentIndex(0);
    // isHidden is true only for a box hidden on purpose, not for one whose window is not shown
    // yet. A column the derived window has hidden therefore starts unticked and the others ticked.
    for (QCheckBox* c : {chkCol1, chkCol2, chkCol3})
        c->setChecked(!c->isHidden());
}

void frmEtichetteSoggetti::LabelLoad()
{
    // Qt stacks override cursors, so this call needs exactly one restoreOverrideCursor, which
    // stands after the Procedura block and not inside it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvwEtichette->clear();
    Procedura("LabelLoad", [&] {
        // The first entry, or no entry at all (index -1), gives an empty type, which searches
        // across the types.
        const QString tipo = cboTipoSoggetto->currentIndex() > 0 ? cboTipoSoggetto->currentText() : QString();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The first cell serves as the row's key, which ListaReportChiave reads back when
        // printing; value(0) yields an empty key instead of asserting on a row without cells.
        Cerca(cn, tipo, [&](const QStringList& celle) {
            auto* voce = ListaReportAggiungi(lvwEtichette, celle.value(0), celle);
            // An item has no check box until a state is set on it, so even "unticked" must be set.
            voce->setCheckState(0, Qt::Unchecked);
        });
    });
    if (lvwEtichette->topLevelItemCount() > 0)
        lvwEtichette->setCurrentItem(lvwEtichette->topLevelItem(0));
    LblCount->setText(QStringLiteral("Totale Record Trovati: ") + QString::number(lvwEtichette->topLevelItemCount()));
    QApplication::restoreOverrideCursor();
}

int frmEtichetteSoggetti::LabelsTotalSelected() const
{
    int n = 0;
    for (int i = 0; i < lvwEtichette->topLevelItemCount(); ++i)
        n += lvwEtichette->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    return n;
}

void frmEtichetteSoggetti::CheckColumns()
{
    // A greyed box is not ticked.
    PrintColumn1 = chkCol1->checkState() == Qt::Checked;
    PrintColumn2 = chkCol2->checkState() == Qt::Checked;
    PrintColumn3 = chkCol3->checkState() == Qt::Checked;
}

// Rows, columns and printer are checked in this order, and the first one lacking ends the click
// with its own message, so nothing is prepared for a run that cannot print.
void frmEtichetteSoggetti::cmdPrint_Click()
{
    if (LabelsTotalSelected() == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare almeno un Barcode da stampare"), vbExclamation);
        return;
    }
    // Without a column no sheet takes a label: each would be asked about and printed alone.
    CheckColumns();
    if (!PrintColumn1 && !PrintColumn2 && !PrintColumn3) {
        MsgBox(QStringLiteral("E' necessario selezionare almeno una colonna da stampare"), vbExclamation);
        return;
    }
    if (!StampanteDisponibile()) {
        MsgBox(QStringLiteral("E' necessario che nel sistema sia configurata almeno una stampante."), vbExclamation);
        return;
    }
    Procedura("cmdPrint_Click", [&] {
        mAnteprima = Finestre::Prepara<frmPrintPreview>(QString::fromLatin1(mModello.anteprima));
        // The source must be set before the preview is shown: ModaleMostra holds this call while
        // the preview is open, and MyPrint is called back in that time.
        mAnteprima->frmSource = this;
        Finestre::ModaleMostra(mAnteprima);
    });
}

void frmEtichetteSoggetti::MyPrint()
{
    // Set by cmdPrint_Click; without it there are no pages to draw on.
    if (!mAnteprima)
        return;
    // The boxes are read again here, so the run goes by their state at the time of the call.
    CheckColumns();
    // Page pixels added to the sheet's margins: with a left margin of 2 mm the first cell starts
    // at 2 * pixelsPerMm, rounded, plus 30.
    LabelBarcodesPrint(lvwEtichette, mAnteprima->picbarcode, 30, 40);
}

void frmEtichetteSoggetti::LabelBarcodesPrint(QTreeWidget* lvwBarcodes, ReportPages& PrintPicture, int Xpos, int Ypos)
{
    Procedura("LabelBarcodesPrint", [&] {
        const FormatoFoglio* f = FormatoFoglioGet(QString::fromLatin1(mModello.formato));
        if (!f)
            throw Fallimento(QStringLiteral("Formato di foglio sconosciuto: %1").arg(QLatin1String(mModello.formato)),
                             QStringLiteral("LabelBarcodesPrint"));
        // Holds pointers to items owned by the list, in list order; the list must not be refilled
        // during the run. The run's label index i is an index into it.
        QList<const QTreeWidgetItem*> righe;
        for (int i = 0; i < lvwBarcodes->topLevelItemCount(); ++i)
            if (lvwBarcodes->topLevelItem(i)->checkState(0) == Qt::Checked)
                righe << lvwBarcodes->topLevelItem(i);
        const double mm = ReportPage::pixelsPerMm();
        FoglioEtichette foglio(*f, mm, mm, Xpos, Ypos, {PrintColumn1, PrintColumn2, PrintColumn3});
        // Every label is kept by its page and drawn where the page ends up, once: straight into
        // the PDF file or on the printer, in the preview from its picture.
        const auto caratteri = std::make_shared<Caratteri>();
        // Etichetta is not told its page, so the two page callbacks leave the number here, read
        // after the preview's call because that call may change it.
        int pagina = 0;
        CorsaFoglio corsa;
        corsa.PrintPreviewClear = [&](int& Page) {
            mAnteprima->PrintPreviewClear(PrintPicture, Page);
            pagina = Page;
        };
        corsa.PrintPreviewNewPage = [&](int& Page, int W, int H) {
            mAnteprima->PrintPreviewNewPage(PrintPicture, Page, W, H);
            pagina = Page;
        };
        const QString domanda = QStringLiteral("Le ") + QString::fromLatin1(mModello.sostantivo) +
                                QStringLiteral(" stampabili per questo foglio sono: ");
        // Asked when a sheet is full and labels remain: 22 labels at 21 a sheet ask once. Any
        // answer but Yes ends the run, and the pages already drawn stay.
        corsa.Continua = [&](int N) {
            return MsgBox(domanda + QString::number(N) + QStringLiteral(",Continuare ?"), vbYesNo + vbExclamation,
                          QStringLiteral("Stampa Etichette ")) == vbYes;
        };
        corsa.Etichetta = [&](int i, const CellaEtichetta& c) {
            // The key comes first, then the texts read by it, then the drawing made from them.
            LabelKey = ListaReportChiave(righe.at(i));
            LabelDatiLoad();
            // Disegno is called now, while LabelText holds this label; the page keeps the result
            // and paints later, when the texts belong to another label. Captures are by value for
            // that reason, and the shared pointer keeps caratteri alive as long as a page still
            // holds a drawing.
            PrintPicture.page(pagina).addDrawing([caratteri, disegno = Disegno(c.x, c.y, righe.at(i)->text(0))](QPainter* p) {
                // Bars must keep hard edges; smoothing would blend them into grey.
                p->setRenderHint(QPainter::Antialiasing, false);
                disegno(*caratteri, p);
            });
        };
        // The callbacks refer to locals of this function, so the run has to finish within this
        // call.
        FoglioEtichetteCorri(foglio, int(righe.size()), corsa);
    });
}

void frmEtichetteSoggetti::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpTopicMostra(HelpContextGet(this));
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}
