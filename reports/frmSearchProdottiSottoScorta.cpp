/*
 * Fills a table with under-stock products, lets the user change quantities and mark rows, and
 * writes the marked rows into a document. Caricamento resets the filters and runs the first
 * search; later searches start from cmdCerca and go through ProdottiSottoScortaLoad, which empties
 * the table first, so marks and edited quantities last until the next search. The table is the
 * working store: QtaConfirm and the mark buttons change its cells, and cmseleziona_Click reads
 * them back through RigaSave. Rows are numbered from 1 in this class's own methods and from 0 in
 * QTableWidget.
 */
#include "reports/frmSearchProdottiSottoScorta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/CNevari.h"
#include "core/Procedura.h"
#include "core/Schermo.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "parties/SoggettiLookups.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "reports/SottoScorta.h"
#include "reports/frmQta.h"

namespace {

// A twip is 1/1440 inch, so at 96 dpi 15 of them make a pixel: 480 gives 32. The division drops
// any remainder, as with 650, which gives 43.
int Twips(int twips)
{
    return twips / 15;
}

// One column's heading and its two widths; InitializeGrid picks one by IDSoggetto. The supplier
// column has width 0 once a supplier is set, and the two pack columns have 0 while none is.
struct ColonnaGriglia {
    const char* titolo;
    int conSoggetto;  // width in twips while IDSoggetto is not 0
    int senzaSoggetto;
};

// The fourteen columns; a heading on two lines has its line break.
const ColonnaGriglia kColonne[] = {
    {"mod.", 450, 450},
    {"Codice", 800, 800},
    {"Prodotto", 2500, 2500},
    {"Prezzo \nImponibile", 950, 950},
    {"IVA %", 600, 600},
    {"Prezzo \nIvato", 900, 900},
    {"Ultimo\nCarico", 650, 650},
    {"Giac.", 650, 650},
    {"Scorta\nMinima", 750, 750},
    {"Quantità\nda ordinare", 900, 900},
    {"Pacchi\nda Ordinare", 700, 0},
    {"Formato\nPacco", 700, 0},
    {"Fornitore", 0, 1650},
    {"IDUscita", 0, 0},
};
// Taken from the table above, so the column count follows it. The cell list in
// ProdottiSottoScortaLoad has this size and must keep the same order.
constexpr int kColonneNum = int(sizeof(kColonne) / sizeof(kColonne[0]));
const QString kMod = QStringLiteral("mod.");
// Names the quantity column for the cell lookups; frmQta uses the same text, so a renamed heading
// needs both changed.
const QString kQuantita = QStringLiteral("quantità da ordinare");

// Draws a green tick: down from (3,8) to (7,12), then up to (13,4). The transparent fill comes
// first because a new QPixmap holds undefined pixels.
QIcon Spunta()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 128, 0), 2.5));
    g.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
    return QIcon(p);
}

}  // namespace

frmSearchProdottiSottoScorta::frmSearchProdottiSottoScorta(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmSearchProdottiSottoScorta"));
    setWindowTitle(QStringLiteral("Prodotti sotto scorta"));
    setModal(true);
    auto* fraRicerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    cboTipoProdotto = new QComboBox(fraRicerca);
    txtFornitore = new QLineEdit(QStringLiteral("Selezionare un Fornitore ..."), fraRicerca);
    txtFornitore->setReadOnly(true);
    TxtProdotto = new QLineEdit(QStringLiteral("Selezionare un Titolo ..."), fraRicerca);
    TxtProdotto->setReadOnly(true);
    cmdAllProd = PulsanteNominato(this, "cmdAllProd", QStringLiteral("&Tutti i Prodotti"));
    cmdCerca = PulsanteNominato(this, "cmdCerca", QStringLiteral("&Cerca"));
    auto* g = new QGridLayout(fraRicerca);
    g->addWidget(new QLabel(QStringLiteral("Tipo Prodotto:"), fraRicerca), 0, 0);
    g->addWidget(cboTipoProdotto, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Fornitore F8:"), fraRicerca), 1, 0);
    g->addWidget(txtFornitore, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Prodotto F6:"), fraRicerca), 2, 0);
    g->addWidget(TxtProdotto, 2, 1);
    g->addWidget(cmdAllProd, 2, 2);
    g->addWidget(cmdCerca, 0, 2);

    chkScorta[0] = new QCheckBox(QStringLiteral("Sotto scorta"), this);
    chkScorta[0]->setTristate(true);
    chkScorta[1] = new QCheckBox(QStringLiteral("Tolleranza di"), this);
    txtTolleranza = new QLineEdit(this);
    txtTolleranza->setAlignment(Qt::AlignCenter);
    txtTolleranza->setMaximumWidth(60);
    auto* scorta = new QHBoxLayout;
    scorta->addWidget(chkScorta[0]);
    scorta->addWidget(chkScorta[1]);
    scorta->addWidget(txtTolleranza);
    scorta->addWidget(new QLabel(QStringLiteral("unità"), this));
    scorta->addStretch(1);

    grdProdotti = new QTableWidget(this);
    grdProdotti->setObjectName(QStringLiteral("grdProdotti"));
    grdProdotti->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProdotti->setSelectionMode(QAbstractItemView::SingleSelection);
    grdProdotti->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProdotti->verticalHeader()->hide();
    grdProdotti->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
    grdProdotti->horizontalHeader()->setMinimumHeight(Twips(480));
    grdProdotti->installEventFilter(this);
    lbltotRecord = new QLabel(this);

    cmdSpuntatutti = PulsanteNominato(this, "cmdSpuntatutti", QString());
    cmdSpuntatutti->setIcon(Spunta());
    cmdtogliselenato = PulsanteNominato(this, "cmdtogliselenato", QStringLiteral("X"));
    cmdtogliselenato->setToolTip(QStringLiteral("Annulla selezionato"));
    cmseleziona = PulsanteNominato(this, "cmseleziona", QStringLiteral("&Conferma"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));
    Imgconfirm = Spunta();
    auto* basso = new QHBoxLayout;
    basso->addWidget(cmdSpuntatutti);
    basso->addWidget(cmdtogliselenato);
    basso->addStretch(1);
    basso->addWidget(cmseleziona);
    basso->addWidget(cmdChiudi);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fraRicerca);
    v->addLayout(scorta);
    v->addWidget(grdProdotti, 1);
    v->addWidget(lbltotRecord);
    v->addLayout(basso);
    resize(kFinestraLarghezzaMassima, 700);

    // A click would move the three-state box on to its next state, so it is put back to partially
    // checked and cannot be switched off by hand. clicked is emitted for user clicks, not for
    // setCheckState or setChecked, so the two handlers do not set each other off.
    connect(chkScorta[0], &QCheckBox::clicked, this, [this] {
        chkScorta[0]->setCheckState(Qt::PartiallyChecked);
        chkScorta[1]->setChecked(false);
        txtTolleranza->setEnabled(false);
    });
    connect(chkScorta[1], &QCheckBox::clicked, this, [this] {
        txtTolleranza->setEnabled(true);
        txtTolleranza->selectAll();
        txtTolleranza->setFocus();
    });
    connect(cmdCerca, &QPushButton::clicked, this, &frmSearchProdottiSottoScorta::ProdottiSottoScortaLoad);
    connect(cmdAllProd, &QPushButton::clicked, this, [this] {
        mIDUscita = 0;
        TxtProdotto->setText(QStringLiteral("Selezionare un Titolo ..."));
    });
    connect(grdProdotti, &QTableWidget::cellClicked, this, [this] { SelezionaRigaIntera(QString()); });
    connect(grdProdotti, &QTableWidget::cellDoubleClicked, this, &frmSearchProdottiSottoScorta::QtaConfirm);
    connect(cmdSpuntatutti, &QPushButton::clicked, this, &frmSearchProdottiSottoScorta::cmdSpuntatutti_Click);
    connect(cmdtogliselenato, &QPushButton::clicked, this, &frmSearchProdottiSottoScorta::cmdtogliselenato_Click);
    connect(cmseleziona, &QPushButton::clicked, this, &frmSearchProdottiSottoScorta::cmseleziona_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

// IDSoggetto must be set before this runs, as it decides the column widths, the supplier's name
// and the first search. The filters and the type list are filled before ProdottiSottoScortaLoad
// because it reads them from the controls.
void frmSearchProdottiSottoScorta::Caricamento()
{
    ret = false;
    mIDUscita = 0;
    // The rows go to the document open in the editor that opened this window.
    mIDDocumento = 0;
    // Without an open editor the id stays 0; a missing property also gives 0, since an invalid
    // QVariant converts to 0.
    if (QWidget* editor = WindowRegistry::existing(QStringLiteral("frmDocumento")))
        mIDDocumento = editor->property("IDDocumento").toInt();
    chkScorta[0]->setCheckState(Qt::PartiallyChecked);
    chkScorta[1]->setChecked(false);
    txtTolleranza->setText(QStringLiteral("5"));
    // Set by hand because changing the boxes in code does not run their clicked handlers.
    txtTolleranza->setEnabled(false);
    cmdSpuntatutti->setToolTip(QStringLiteral("Seleziona Tutti"));
    TxtProdotto->setText(QStringLiteral("Selezionare un Titolo ..."));
    InitializeGrid();
    TipiProdottoLoad(cboTipoProdotto, false, std::nullopt, QVariant(true));
    cboTipoProdotto->setCurrentIndex(0);
    txtFornitore->setText(GetClienteRagioneSociale(IDSoggetto));
    ProdottiSottoScortaLoad();
}

bool frmSearchProdottiSottoScorta::InitializeGrid()
{
    // clear() removes cells and headings but keeps the dimensions, so the rows are removed
    // separately.
    grdProdotti->clear();
    grdProdotti->setRowCount(0);
    grdProdotti->setColumnCount(kColonneNum);
    for (int c = 0; c < kColonneNum; ++c) {
        auto* h = new QTableWidgetItem(QString::fromUtf8(kColonne[c].titolo));
        h->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        grdProdotti->setHorizontalHeaderItem(c, h);
        const int larghezza = IDSoggetto != 0 ? kColonne[c].conSoggetto : kColonne[c].senzaSoggetto;
        ListaReportColonna(grdProdotti->horizontalHeader(), c, larghezza);
    }
    return true;
}

void frmSearchProdottiSottoScorta::ProdottiSottoScortaLoad()
{
    InitializeGrid();
    // Qt stacks override cursors, so this call needs the matching restoreOverrideCursor at the
    // end. The table stays hidden while rows are added, which spares repainting it for each one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdProdotti->hide();
    Procedura("ProdottiSottoScortaLoad", [&] {
        FiltroSottoScorta filtro;
        filtro.IDSoggetto = IDSoggetto;
        filtro.IDUscita = mIDUscita;
        // Entry 0 is not read as a type; IDTipoProdotto then keeps its default.
        if (cboTipoProdotto->currentIndex() > 0)
            filtro.IDTipoProdotto = VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex());
        filtro.Tolleranza = chkScorta[1]->isChecked();
        filtro.TolleranzaTesto = txtTolleranza->text();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ProdottiSottoScortaCerca(cn, filtro, Clock::now(), [&](const RigaSottoScorta& r) {
            const int riga = grdProdotti->rowCount();
            grdProdotti->insertRow(riga);
            // Values stand in the order of kColonne: r.Quantita is at index 9, under the quantity
            // to order. The issue id goes in as text because RigaSave later reads it from its
            // cell.
            const QString celle[kColonneNum] = {QString(),     r.Codice,       r.Prodotto, r.PrezzoImponibile, r.IVA,
                                                r.PrezzoIvato, r.UltimoCarico, r.Giacenza, r.ScortaMinima,     r.Quantita,
                                                r.Pacchi,      r.FormatoPacco, r.Fornitore, QString::number(r.IDUscita)};
            for (int c = 0; c < kColonneNum; ++c) {
                auto* cella = new QTableWidgetItem(celle[c]);
                cella->setTextAlignment(c >= 3 && c <= 9 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignTop));
                grdProdotti->setItem(riga, c, cella);
            }
        });
    });
    lbltotRecord->setText(QStringLiteral("Totale records: ") + QString::number(grdProdotti->rowCount()));
    grdProdotti->show();
    if (grdProdotti->rowCount() > 0)
        grdProdotti->setCurrentCell(0, 0);
    SelezionaRigaIntera(QString());
    QApplication::restoreOverrideCursor();
}

// Lets the user pick an issue in frmUscitaSearch and keeps its id for the next search; the table
// is not reloaded here. If the window cannot be prepared or is left without a choice, mIDUscita
// stays 0.
void frmSearchProdottiSottoScorta::LoadProdotto()
{
    mIDUscita = 0;
    QWidget* cerca = Finestre::PreparaSegnalando("LoadProdotto", QStringLiteral("frmUscitaSearch"), {{"SoloUltimaUscita", true}});
    if (!cerca)
        return;
    if (auto* editoriali = cerca->findChild<QCheckBox*>(QStringLiteral("chkEditoriali")))
        editoriali->setChecked(false);
    if (!Finestre::ModaleRet(cerca))
        return;
    mIDUscita = cerca->property("IDUscita").toInt();
    Procedura("LoadProdotto", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        TxtProdotto->setText(getTestataDescrizione(cn, mIDUscita));
    });
}

void frmSearchProdottiSottoScorta::FornitoreFind()
{
    SoggettoSearch(SoggettiElenco{}, txtFornitore, IDSoggetto, true, QStringLiteral("FO"));
}

// Takes a row number from 1 as text and makes that row current; "3" selects table row 2. Empty,
// non-numeric or out-of-range text keeps the current row and selects it again over its whole
// width.
void frmSearchProdottiSottoScorta::SelezionaRigaIntera(const QString& riga)
{
    if (!riga.isEmpty() && riga.toInt() >= 1 && riga.toInt() <= grdProdotti->rowCount())
        grdProdotti->setCurrentCell(riga.toInt() - 1, 0);
    if (grdProdotti->currentRow() >= 0)
        grdProdotti->selectRow(grdProdotti->currentRow());
}

// Gives an empty string for an unknown heading, "0" for a missing cell or one without a picture,
// and otherwise the icon's cache key. Callers compare with "0" and need no particular key.
QString frmSearchProdottiSottoScorta::ItemGetImage(int row, const QString& heading) const
{
    const int c = columnByCaption(grdProdotti->model(), heading);
    if (c < 0)
        return QString();
    const QTableWidgetItem* cella = row >= 1 ? grdProdotti->item(row - 1, c) : nullptr;
    if (!cella || cella->icon().isNull())
        return QStringLiteral("0");
    return QString::number(cella->icon().cacheKey());
}

// Passing an empty QIcon removes the mark, since ItemGetImage then gives "0". The result is true
// even when the row or heading is not found and nothing changes.
bool frmSearchProdottiSottoScorta::ItemSetImage(int row, const QString& heading, const QIcon& picture)
{
    const int c = columnByCaption(grdProdotti->model(), heading);
    if (c >= 0 && row >= 1)
        if (QTableWidgetItem* cella = grdProdotti->item(row - 1, c))
            cella->setIcon(picture);
    return true;
}

// frmQta writes the new quantity itself, into this table's current row; what remains here is to
// mark that row once ret says it was confirmed. With no current row, -1 + 1 gives 0 and nothing
// opens.
void frmSearchProdottiSottoScorta::QtaConfirm()
{
    const int riga = grdProdotti->currentRow() + 1;
    if (riga < 1)
        return;
    auto* dialogo = Finestre::PreparaSegnalando<frmQta>("QtaConfirm", QStringLiteral("frmQta"));
    if (!dialogo)
        return;
    // The box is filled after the dialog is prepared and before it is shown, so the user starts
    // from the row's present quantity, selected for overtyping.
    dialogo->txtQta->setText(ItemGetProperty(grdProdotti, riga, kQuantita));
    dialogo->txtQta->selectAll();
    Finestre::ModaleMostra(dialogo, this);
    if (!dialogo->ret)
        return;
    ItemSetImage(riga, kMod, Imgconfirm);
    SelezionaRigaIntera(QString::number(riga));
}

void frmSearchProdottiSottoScorta::cmdSpuntatutti_Click()
{
    // The tooltip is the button's state: "Seleziona Tutti" starts with S and marks every row,
    // "Deseleziona Tutti" starts with D and clears them. A reworded tooltip has to keep that first
    // letter.
    const bool segna = cmdSpuntatutti->toolTip().startsWith(QLatin1Char('S'));
    for (int r = 1; r <= grdProdotti->rowCount(); ++r)
        ItemSetImage(r, kMod, segna ? Imgconfirm : QIcon());
    cmdSpuntatutti->setToolTip(segna ? QStringLiteral("Deseleziona Tutti") : QStringLiteral("Seleziona Tutti"));
    SelezionaRigaIntera(QStringLiteral("1"));
}

void frmSearchProdottiSottoScorta::cmdtogliselenato_Click()
{
    const int riga = grdProdotti->currentRow() + 1;
    if (riga >= 1 && ItemGetImage(riga, kMod) != QLatin1String("0"))
        ItemSetImage(riga, kMod, QIcon());
    SelezionaRigaIntera(QString());
}

bool frmSearchProdottiSottoScorta::RigaSave(int row)
{
    RigaOrdine r;
    r.IDUscita = ItemGetProperty(grdProdotti, row, QStringLiteral("iduscita")).toInt();
    r.Prodotto = ItemGetProperty(grdProdotti, row, QStringLiteral("prodotto"));
    r.IVA = ItemGetProperty(grdProdotti, row, QStringLiteral("iva %"));
    // The two spaces answer to the space and the line break in this column's heading.
    r.PrezzoImponibile = ItemGetProperty(grdProdotti, row, QStringLiteral("prezzo  imponibile"));
    r.Quantita = ItemGetProperty(grdProdotti, row, kQuantita);
    // The leading :: reaches the free function; plain RigaSave would find this member and its
    // single int parameter.
    return ::RigaSave(mIDDocumento, r, IDUtenteCollegato());
}

void frmSearchProdottiSottoScorta::cmseleziona_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int falliti = 0;
    // Unmarked rows are passed over without counting as failures, and a failed row does not stop
    // the rest: of three marked rows with the second failing, the third is still tried and falliti
    // is 1.
    for (int r = 1; r <= grdProdotti->rowCount(); ++r)
        if (ItemGetImage(r, kMod) != QLatin1String("0") && !RigaSave(r))
            ++falliti;
    QApplication::restoreOverrideCursor();
    // The editor reloads its rows on ret whatever happened; the user learns what was not written.
    if (falliti > 0)
        MsgBox(falliti == 1 ? QStringLiteral("Una riga non è stata scritta nel documento.")
                            : QString::number(falliti) + QStringLiteral(" righe non sono state scritte nel documento."),
               vbExclamation);
    ret = true;
    accept();
}

void frmSearchProdottiSottoScorta::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F6) {
        LoadProdotto();
        return;
    }
    if (event->key() == Qt::Key_F8) {
        FornitoreFind();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

// The filter sees keys before the table does. Enter opens the quantity dialog, and F6 and F8 are
// handed to keyPressEvent directly; returning true stops the event, which could otherwise travel
// on from the table to this window and act a second time.
bool frmSearchProdottiSottoScorta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdProdotti && event->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            QtaConfirm();
            return true;
        }
        if (tasto == Qt::Key_F6 || tasto == Qt::Key_F8) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}
