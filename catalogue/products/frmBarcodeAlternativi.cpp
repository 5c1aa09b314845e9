/*
 * Shows barcodes in a tree with a tick box on each row, and creates, deletes or prints them.
 * BarcodeLoad rebuilds the tree from BarcodeRegole, and creation and deletion end with it, so the
 * ticks are lost after either. Those ticks are the selection that deletion and printing share. The
 * type picker hands over types and titles as key lists: ticking by type uses the types, creation
 * uses both. Printing takes two steps: cmdPrint_Click opens the preview with this window as its
 * source, and MyPrint then draws the labels on it.
 */
#include "catalogue/products/frmBarcodeAlternativi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/products/BarcodeRegole.h"
#include "catalogue/products/EtichetteBarcode.h"
#include "catalogue/products/frmTipologia.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "platform/MsgBox.h"
#include "reports/frmPrintPreview.h"

// The system is asked at each print, not once at start, and the function can be replaced because
// it is a public static member.
std::function<bool()> frmBarcodeAlternativi::StampanteDisponibile = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };

namespace {

// The position of "IDTipo" in the header labels, counted from 0. BarcodeLoad must fill its row
// texts in the same order, since cmdTipologia_Click reads the type from this column.
constexpr int kColonnaIDTipo = 5;
// The role under which column 0 of each row keeps the key of its barcode, apart from the visible
// text. The key moves with the row when the user sorts.
constexpr int kChiave = Qt::UserRole;

}  // namespace

frmBarcodeAlternativi::frmBarcodeAlternativi(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmBarcodeAlternativi"));
    setWindowTitle(QStringLiteral("Barcode alternativi"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Barcode alternativi:"), this);
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    lvwBarcode = new QTreeWidget(this);
    lvwBarcode->setObjectName(QStringLiteral("lvwBarcode"));
    lvwBarcode->setRootIsDecorated(false);
    lvwBarcode->setHeaderLabels({QStringLiteral("Barcode"), QStringLiteral("Prodotto"), QStringLiteral("Tipo"),
                                 QStringLiteral("Periodicità"), QStringLiteral("IDProd"), QStringLiteral("IDTipo")});
    lvwBarcode->setColumnHidden(4, true);
    lvwBarcode->setColumnHidden(kColonnaIDTipo, true);
    lvwBarcode->setSortingEnabled(true);
    auto pulsante = [this](const char* nome, const QString& testo) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Buttons in a QDialog are auto-default unless told otherwise, so Enter in the list could
        // press one of them.
        b->setAutoDefault(false);
        return b;
    };
    cmdFindAll = pulsante("cmdFindAll", QStringLiteral("Cerca Tutti"));
    cmdPrintF = pulsante("cmdPrintF", QStringLiteral("Cerca Tasti Funzione"));
    cmdTipologia = pulsante("cmdTipologia", QStringLiteral("Seleziona per Tipo"));
    cmdBarcodeSelectAll = pulsante("cmdBarcodeSelectAll", QStringLiteral("Seleziona tutti"));
    cmdDeseleziona = pulsante("cmdDeseleziona", QStringLiteral("Deseleziona tutti"));
    cmdAll = pulsante("cmdAll", QStringLiteral("&Crea Barcodes"));
    cmdDelete = pulsante("cmdDelete", QStringLiteral("&Elimina"));
    cmdPrint = pulsante("cmdPrint", QStringLiteral("&Stampa"));
    cmdDuplicate = pulsante("cmdDuplicate", QStringLiteral("Duplicati"));
    cmdNew = pulsante("cmdNew", QStringLiteral("Nuovo"));
    cmdOpen = pulsante("cmdOpen", QStringLiteral("Modifica"));
    cmdChiudi = pulsante("cmdChiudi", QStringLiteral("Chiudi "));
    // Offered inactive: they have no action in this window.
    for (QPushButton* b : {cmdDuplicate, cmdNew, cmdOpen})
        b->setEnabled(false);
    auto* griglia = new QGridLayout;
    const QList<QPushButton*> ordine = {cmdFindAll, cmdPrintF, cmdTipologia, cmdBarcodeSelectAll, cmdDeseleziona, cmdAll,
                                        cmdDelete, cmdPrint, cmdDuplicate, cmdNew, cmdOpen, cmdChiudi};
    // Six buttons to a row, in the order of the list: cmdPrint has index 7, so it goes to row 7 /
    // 6 = 1 and column 7 % 6 = 1.
    for (int i = 0; i < ordine.size(); ++i)
        griglia->addWidget(ordine[i], i / 6, i % 6);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(lvwBarcode, 1);
    v->addWidget(LblCount);
    v->addLayout(griglia);
    resize(860, 560);

    connect(cmdFindAll, &QPushButton::clicked, this, [this] { Procedura("cmdFindAll_Click", [&] { BarcodeLoad(false); }); });
    connect(cmdPrintF, &QPushButton::clicked, this, [this] { Procedura("cmdPrintF_Click", [&] { BarcodeLoad(true); }); });
    connect(cmdTipologia, &QPushButton::clicked, this, [this] { cmdTipologia_Click(); });
    connect(cmdBarcodeSelectAll, &QPushButton::clicked, this, [this] { Spunta([](int) { return true; }); });
    connect(cmdDeseleziona, &QPushButton::clicked, this, [this] { Spunta([](int) { return false; }); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBarcodeAlternativi::Caricamento()
{
    // The four visible columns share the width equally, less 6 pixels each: a list 840 pixels wide
    // gives 840 / 4 - 6 = 204 per column and leaves 24 over. The two hidden key columns need no
    // share.
    const int w = lvwBarcode->width() / 4 - 6;
    for (int c = 0; c < 4; ++c)
        lvwBarcode->setColumnWidth(c, w);
    // Titles picked during an earlier opening must not enter the first creation of this one.
    BARIDPod.clear();
    BarcodeLoad(false);
}

void frmBarcodeAlternativi::BarcodeLoad(bool fissi)
{
    // Kept so that cmdDelete_Click can show the same list again after a deletion.
    mFissi = fissi;
    lvwBarcode->clear();
    QList<BarcodeRegole::RigaBarcode> righe;
    BarcodeRegole::BarcodeLoad(fissi, righe);
    // With sorting on, the tree could rearrange itself while rows are being added. It is switched
    // off for the loop, then the finished list is sorted once by code and its first row made
    // current.
    lvwBarcode->setSortingEnabled(false);
    for (const BarcodeRegole::RigaBarcode& r : righe) {
        auto* voce = new QTreeWidgetItem(lvwBarcode, {r.BarCode, r.Prodotto, r.Tipo, r.Periodicita, r.IDProd, r.IDTipo});
        voce->setData(0, kChiave, r.IDBarcode);
        // A tree item shows a tick box once it has a check state, so even an unticked row must be
        // given one.
        voce->setCheckState(0, Qt::Unchecked);
    }
    lvwBarcode->setSortingEnabled(true);
    lvwBarcode->sortByColumn(0, Qt::AscendingOrder);
    if (lvwBarcode->topLevelItemCount() > 0)
        lvwBarcode->setCurrentItem(lvwBarcode->topLevelItem(0));
    LblCount->setText(QStringLiteral("Totale Record Trovati: ") + QString::number(righe.size()));
}

// Sets every row one way or the other, so a new choice replaces the earlier ticks and does not add
// to them. quale receives the row's present position in the tree, not a barcode key.
void frmBarcodeAlternativi::Spunta(const std::function<bool(int)>& quale)
{
    for (int i = 0; i < lvwBarcode->topLevelItemCount(); ++i)
        lvwBarcode->topLevelItem(i)->setCheckState(0, quale(i) ? Qt::Checked : Qt::Unchecked);
}

int frmBarcodeAlternativi::BarcodesTotalSelected() const
{
    int n = 0;
    for (int i = 0; i < lvwBarcode->topLevelItemCount(); ++i)
        n += lvwBarcode->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    return n;
}

// Opens the type picker and takes over its choice. True means that at least one type was chosen;
// false covers both a closed picker and a choice made of titles alone, in which case BARIDPod is
// filled all the same. lista and Tipi are emptied first, so a closed picker leaves no types from
// the time before.
bool frmBarcodeAlternativi::TipiProdottoToGenerate()
{
    lista.clear();
    Tipi.clear();
    return Procedura("TipiProdottoToGenerate ", false, [&] {
        auto* picker = Finestre::Prepara<frmTipologia>(QStringLiteral("frmTipologia"));
        // Lowered before the picker is shown, so that a true left from an earlier use cannot pass
        // for a choice made now.
        picker->ret = false;
        if (!Finestre::ModaleRet(picker))
            return false;
        lista = picker->lista;
        BARIDPod = picker->BARIDPod;
        Tipi = BarcodeRegole::ChiaviDaLista(lista);
        return !Tipi.isEmpty();
    });
}

void frmBarcodeAlternativi::cmdTipologia_Click()
{
    if (!TipiProdottoToGenerate())
        return;
    Spunta([this](int i) {
        // toInt gives 0 for a text that is not a number. Without ok, such a row would match a type
        // whose key is 0.
        bool ok = false;
        const int tipo = lvwBarcode->topLevelItem(i)->text(kColonnaIDTipo).toInt(&ok);
        return ok && Tipi.contains(tipo);
    });
}

void frmBarcodeAlternativi::cmdAll_Click()
{
    // A false answer does not end the method, because the user may have chosen titles and no type.
    // With no type and two titles, tipi is empty, prodotti has two keys, and the creation runs; it
    // is skipped when both lists are empty.
    const QList<int> tipi = TipiProdottoToGenerate() ? Tipi : QList<int>();
    const QList<int> prodotti = Procedura("ExecuteBySingleIDProd ", QList<int>(), [&] { return BarcodeRegole::ChiaviDaLista(BARIDPod); });
    if (!tipi.isEmpty() || !prodotti.isEmpty()) {
        setCursor(Qt::WaitCursor);
        BarcodeRegole::CreaBarcodes(tipi, prodotti);
        unsetCursor();
    }
    // The titles are dropped after the run, so the next creation does not take them again. The
    // reload follows even when nothing was created, and goes back to the list without the fixed
    // codes.
    BARIDPod.clear();
    BarcodeLoad(false);
}

void frmBarcodeAlternativi::cmdDelete_Click()
{
    // The keys are gathered first and deleted in one call, since the reload that follows destroys
    // the rows they are read from. With nothing ticked there is no deletion, but the list is still
    // read again.
    QList<int> chiavi;
    for (int i = 0; i < lvwBarcode->topLevelItemCount(); ++i)
        if (lvwBarcode->topLevelItem(i)->checkState(0) == Qt::Checked)
            chiavi << lvwBarcode->topLevelItem(i)->data(0, kChiave).toInt();
    if (!chiavi.isEmpty())
        BarcodeRegole::BarcodeDelete(chiavi);
    BarcodeLoad(mFissi);
}

void frmBarcodeAlternativi::cmdPrint_Click()
{
    Procedura("cmdPrint_Click", [&] {
        if (BarcodesTotalSelected() == 0) {
            MsgBox(QStringLiteral("E' necessario selezionare almeno un Barcode da stampare"), vbExclamation);
            return;
        }
        if (!StampanteDisponibile()) {
            MsgBox(QStringLiteral("E' necessario che nel sistema sia configurata almeno una stampante."), vbExclamation);
            return;
        }
        // mAnteprima and frmSource must both be set before the preview is shown: the preview uses
        // frmSource to call MyPrint, and MyPrint returns at once without mAnteprima.
        mAnteprima = Finestre::Prepara<frmPrintPreview>(QStringLiteral("frmPrintPreview"));
        mAnteprima->frmSource = this;
        Finestre::ModaleMostra(mAnteprima);
    });
}

// Collects the ticked rows in the order shown, code from column 0 and product from column 1, and
// draws them as labels on the preview's picture. The preview is cleared first. The same page
// counter serves the clearing, the drawing and the callback that starts a further page, so these
// must go on sharing one variable.
void frmBarcodeAlternativi::MyPrint()
{
    // The error line names the failure in its own words.
    Confine(
        [&] {
            if (!mAnteprima)
                return;
            QList<EtichettaBarcode> etichette;
            for (int i = 0; i < lvwBarcode->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* r = lvwBarcode->topLevelItem(i);
                if (r->checkState(0) == Qt::Checked)
                    etichette.append({r->text(0), r->text(1)});
            }
            int pagina = 0;
            mAnteprima->PrintPreviewClear(mAnteprima->picbarcode, pagina);
            EtichetteBarcodeDisegna(mAnteprima->picbarcode, pagina, etichette, 10, 10, [&] {
                mAnteprima->PrintPreviewNewPage(mAnteprima->picbarcode, pagina, 0, 0);
            });
        },
        [](const Failure& f) {
            ErrorReport(QStringLiteral("BarcodesPrintPreview -- Descizione: ") + f.descrizione + QStringLiteral(" -- Numero: ") + f.numero,
                        QString(), f);
        });
}
