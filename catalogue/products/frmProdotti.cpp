/*
 * Searches, lists, opens, deletes and prints products. The search boxes become a ProdottiFiltro in
 * ProdottiLoad, which runs the query, fills the tree and keeps the filter so that ProdottiIvaPrint
 * can repeat it. Each row carries its product's id, which ItemSelect copies into mIDUscita; that
 * member is both the product to act on and part of the next search's filter, so the order in which
 * it is set and zeroed matters. Editing goes through prodottoApri, which reloads the list after a
 * save.
 */
#include "catalogue/products/frmProdotti.h"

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
#include <QPushButton>
#include <QTreeWidget>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"
#include "catalogue/products/ProdottoRecord.h"

namespace {

const QString kTitoloElimina = QStringLiteral("Elimina Prodotto");

// One column of the list. The order of the table must match the order of
// ProdottoElencoRiga::colonne, because ProdottiLoad uses one index for both.
struct Colonna {
    const char* titolo;
    int larghezza;  // twips
    bool destra;
};
const Colonna kColonne[14] = {
    {"Codice", 650, false},      {"Descrizione", 1950, false}, {"Prezzo Imp.", 1050, true}, {"IVA%", 590, true},
    {"Pr. Ivato", 900, true},    {"Data Carico", 1050, true},  {"Ult.Carico", 900, true},   {"Giac.", 640, true},
    {"Tipo P.", 700, false},     {"Fornitore", 1200, false},   {"Barcode", 0, true},        {"Scorta", 650, true},
    {"Ordine", 750, true},       {"Ordine", 700, true},
};
// Position of "Barcode" in kColonne. The column is hidden, yet its text is filled in, and
// BarcodeTrova searches it; moving the column means changing this number too.
constexpr int kColBarcode = 10;

QPushButton* bottone(QWidget* parent, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmProdotti::frmProdotti(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Altri Prodotti"));
    setModal(true);
    auto casella = [this](const char* nome) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    txtBarcode = casella("txtBarcode");
    txtDescrizioneProdotto = casella("txtDescrizioneProdotto");
    txtDescrizioneProdotto->setReadOnly(true);
    txtSoggetto = casella("txtSoggetto");
    txtSoggetto->setReadOnly(true);
    cboTipoProdotto = new QComboBox(this);
    cboTipoProdotto->setObjectName(QStringLiteral("cboTipoProdotto"));
    chkScorta = new QCheckBox(QStringLiteral("Sotto scorta minima"), this);
    chkScorta->setObjectName(QStringLiteral("chkScorta"));
    chktolleranzascorta = new QCheckBox(QStringLiteral("Tolleranza da scorta minima di"), this);
    chktolleranzascorta->setObjectName(QStringLiteral("chktolleranzascorta"));
    txtQta = casella("txtQta");
    // The quantity counts only with the tolerance box, so it stays disabled until
    // chktolleranzascorta_Click enables it.
    txtQta->setEnabled(false);
    InputSoloNumericoInstall(txtQta, false, false);
    lvwPIVA = new QTreeWidget(this);
    lvwPIVA->setObjectName(QStringLiteral("lvwPIVA"));
    lvwPIVA->setRootIsDecorated(false);
    lvwPIVA->setColumnCount(14);
    QStringList titoli;
    for (const Colonna& c : kColonne)
        titoli << QLatin1String(c.titolo);
    lvwPIVA->setHeaderLabels(titoli);
    for (int i = 0; i < 14; ++i) {
        ListaReportColonna(lvwPIVA->header(), i, kColonne[i].larghezza);
        if (kColonne[i].destra)
            lvwPIVA->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    lvwPIVA->setColumnHidden(kColBarcode, true);
    lvwPIVA->header()->setSortIndicatorShown(false);
    lblTotaleRecord = new QLabel(this);
    lblTotaleRecord->setObjectName(QStringLiteral("lblTotaleRecord"));
    lbtotgiacenze = new QLabel(this);
    lbtotgiacenze->setObjectName(QStringLiteral("lbtotgiacenze"));
    CmdLista = bottone(this, QStringLiteral("&Cerca"), "CmdLista");
    cmdNuovo = bottone(this, QStringLiteral("&Nuovo"), "cmdNuovo");
    cmdModify = bottone(this, QStringLiteral("&Visualizza"), "cmdModify");
    cmdCopia = bottone(this, QStringLiteral("&Copia"), "cmdCopia");
    CmdElimina = bottone(this, QStringLiteral("&Elimina"), "CmdElimina");
    cmdPrint = bottone(this, QStringLiteral("&Stampa"), "cmdPrint");
    cmdPrezzi = bottone(this, QStringLiteral("Variazione Prezzi"), "cmdPrezzi");
    CmdTabacchi = bottone(this, QStringLiteral("Tabacchi"), "CmdTabacchi");
    cmdCancel = bottone(this, QStringLiteral("Chiudi"), "cmdCancel");

    auto* ricerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    auto* gr = new QGridLayout(ricerca);
    gr->addWidget(new QLabel(QStringLiteral("Barcode F5 :"), ricerca), 0, 0);
    gr->addWidget(txtBarcode, 0, 1);
    gr->addWidget(new QLabel(QStringLiteral("Prodotto F6 :"), ricerca), 1, 0);
    gr->addWidget(txtDescrizioneProdotto, 1, 1);
    gr->addWidget(new QLabel(QStringLiteral("Fornitore F8 :"), ricerca), 2, 0);
    gr->addWidget(txtSoggetto, 2, 1);
    gr->addWidget(new QLabel(QStringLiteral("Tipo Prodotto:"), ricerca), 3, 0);
    gr->addWidget(cboTipoProdotto, 3, 1);
    auto* scorta = new QGroupBox(QStringLiteral("Scorta minima"), this);
    auto* gs = new QGridLayout(scorta);
    gs->addWidget(chkScorta, 0, 0, 1, 3);
    gs->addWidget(chktolleranzascorta, 1, 0);
    gs->addWidget(txtQta, 1, 1);
    gs->addWidget(new QLabel(QStringLiteral("unità"), scorta), 1, 2);
    auto* lista = new QGroupBox(QStringLiteral("Lista"), this);
    auto* gl = new QVBoxLayout(lista);
    gl->addWidget(lvwPIVA);
    auto* totali = new QHBoxLayout;
    totali->addWidget(lblTotaleRecord);
    totali->addStretch();
    totali->addWidget(new QLabel(QStringLiteral("Tot Giacenze"), lista));
    totali->addWidget(lbtotgiacenze);
    gl->addLayout(totali);
    auto* alto = new QHBoxLayout;
    alto->addWidget(ricerca);
    alto->addWidget(scorta);
    auto* bottoni = new QHBoxLayout;
    for (QPushButton* b : {CmdLista, cmdNuovo, cmdModify, cmdCopia, CmdElimina, cmdPrint, cmdPrezzi, CmdTabacchi})
        bottoni->addWidget(b);
    bottoni->addStretch();
    bottoni->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(lista);
    v->addLayout(bottoni);
    resize(1000, 600);

    FocusHighlightAttach(txtBarcode, true);
    FocusHighlightAttach(cboTipoProdotto);
    // These three boxes get their special input from eventFilter: Enter in the barcode box, a
    // double click in the two read-only ones.
    txtBarcode->installEventFilter(this);
    txtDescrizioneProdotto->installEventFilter(this);
    txtSoggetto->installEventFilter(this);

    connect(CmdLista, &QPushButton::clicked, this, &frmProdotti::ProdottiLoad);
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { ProdottoNuovoShow(QString()); });
    connect(cmdModify, &QPushButton::clicked, this, [this] {
        mCopia = false;
        ProdottoShow();
    });
    // ProdottoShow reads mCopia when it opens the product. The flag is cleared once the modal
    // window has closed, so that a later opening does not copy by mistake.
    connect(cmdCopia, &QPushButton::clicked, this, [this] {
        mCopia = true;
        ProdottoShow();
        mCopia = false;
    });
    connect(CmdElimina, &QPushButton::clicked, this, &frmProdotti::CmdElimina_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmProdotti::ProdottiIvaPrint);
    connect(cmdPrezzi, &QPushButton::clicked, this, [this] { finestraApri("frmAumentaPrezzi", true); });
    connect(CmdTabacchi, &QPushButton::clicked, this, [this] { finestraApri("frmTabacchiCarica", false); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkScorta, &QCheckBox::clicked, this, &frmProdotti::chkScorta_Click);
    connect(chktolleranzascorta, &QCheckBox::clicked, this, &frmProdotti::chktolleranzascorta_Click);
    connect(lvwPIVA, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* r) { ItemSelect(r); });
    connect(lvwPIVA, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* r) {
        ItemSelect(r);
        if (mIDUscita == 0)
            return;
        mCopia = false;
        ProdottoShow();
        // Back to 0, so that this product does not stay in the next search's filter; ProdottoShow
        // can still take the id from the current row.
        mIDUscita = 0;
    });
    // A heading click sorts by that column, ascending, as text; the sort holds for later loads.
    connect(lvwPIVA->header(), &QHeaderView::sectionClicked, this, [this](int colonna) {
        lvwPIVA->setSortingEnabled(true);
        lvwPIVA->sortByColumn(colonna, Qt::AscendingOrder);
    });
}

frmProdotti::~frmProdotti() = default;

// Puts the window in its starting state with an empty list. No search runs here: rows appear when
// the user presses the search button or when another action calls ProdottiLoad. With mUltimoValido
// false, printing is refused until a search has been made.
void frmProdotti::Caricamento()
{
    lvwPIVA->clear();
    mIDUscita = 0;
    mIDFornitore = 0;
    mUltimoValido = false;
    txtDescrizioneProdotto->setText(QStringLiteral("Tutti"));
    txtSoggetto->setText(QStringLiteral("Selezionare Un Fornitore..."));
    lblTotaleRecord->clear();
    lbtotgiacenze->clear();
    TipiProdottoLoad(cboTipoProdotto, false, 0, QVariant(true));
    cboTipoProdotto->setCurrentIndex(0);
    cmdCopia->setEnabled(false);
    cmdPrint->setEnabled(false);
    CmdElimina->setEnabled(false);
    cmdModify->setEnabled(false);
    // These two windows are opened by name, so their buttons are enabled only when the name is
    // registered.
    cmdPrezzi->setEnabled(WindowRegistry::has(QStringLiteral("frmAumentaPrezzi")));
    CmdTabacchi->setEnabled(WindowRegistry::has(QStringLiteral("frmTabacchiCarica")));
}

// Reads the filter from the controls, empties the tree and fills it again. The wait cursor and the
// suspended drawing are undone after Procedura on both outcomes; an early return added in between
// would leave them in force. When the search fails the list stays empty, the buttons and the total
// keep their earlier state, and false is returned.
bool frmProdotti::ProdottiLoad()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Nothing is drawn while the list is emptied and filled.
    lvwPIVA->setUpdatesEnabled(false);
    lvwPIVA->clear();
    ProdottiFiltro f;
    f.IDUscita = mIDUscita;
    // The first entry of the combo, or no entry at all, means no type and gives 0; a later entry
    // gives its own key.
    f.IDTipoProdotto = cboTipoProdotto->currentIndex() > 0 ? VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex()) : 0;
    f.IDFornitore = mIDFornitore;
    f.sottoScorta = chkScorta->isChecked();
    f.tolleranza = chktolleranzascorta->isChecked();
    f.tolleranzaTesto = txtQta->text();
    const bool ok = Procedura("ProdottiLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const ProdottiQuery q = ProdottiSelect(f, QStringLiteral("vProdottiIVA"), Clock::today());
        // Kept for ProdottiIvaPrint. It is stored as soon as the query is built, before the rows
        // are read.
        mUltimo = f;
        mUltimoValido = true;
        int totale = 0;
        const QList<ProdottoElencoRiga> righe = ProdottiLeggi(cn, q, f.sottoScorta, &totale);
        QList<QTreeWidgetItem*> voci;
        voci.reserve(righe.size());
        for (const ProdottoElencoRiga& r : righe) {
            // The items are created without a parent, and the tree takes ownership in
            // addTopLevelItems. They are built only after ProdottiLeggi has returned, so a failed
            // read leaves none behind.
            auto* voce = new QTreeWidgetItem;
            for (int i = 0; i < 14; ++i) {
                if (!r.colonne[i].isEmpty())
                    voce->setText(i, r.colonne[i]);
                if (kColonne[i].destra)
                    voce->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
            }
            // The id travels as text with a leading "#", such as "#42"; ItemSelect relies on that
            // one extra character.
            voce->setData(0, Qt::UserRole, QStringLiteral("#") + QString::number(r.IDUscita));
            voci << voce;
        }
        lvwPIVA->addTopLevelItems(voci);
        lbtotgiacenze->setText(QString::number(totale));
        return true;
    });
    lvwPIVA->setUpdatesEnabled(true);
    const bool righe = lvwPIVA->topLevelItemCount() > 0;
    if (ok) {
        if (righe)
            lvwPIVA->setCurrentItem(lvwPIVA->topLevelItem(0));
        CmdElimina->setEnabled(righe);
        cmdPrint->setEnabled(righe);
        cmdCopia->setEnabled(righe);
        // Making a row current in code does not emit itemClicked, so the selection is passed on by
        // hand. If the user has sorted the list, row 0 is the first in sorted order. An empty list
        // passes null, which disables the delete and view buttons.
        ItemSelect(righe ? lvwPIVA->topLevelItem(0) : nullptr);
        lblTotaleRecord->setText(QStringLiteral("Totale records: ") + QString::number(lvwPIVA->topLevelItemCount()));
        // Must come after ItemSelect, which has just set the first row's id. The row stays current
        // and the buttons stay enabled, but the next search is not tied to that product;
        // ProdottoShow and CmdElimina_Click take the id from the current row again.
        mIDUscita = 0;
        txtDescrizioneProdotto->setText(QStringLiteral("Tutti"));
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void frmProdotti::ItemSelect(QTreeWidgetItem* riga)
{
    // Skips the "#" and converts the rest: "#42" gives 42. No row gives 0, the value that stands
    // for no selection.
    mIDUscita = riga ? riga->data(0, Qt::UserRole).toString().mid(1).toInt() : 0;
    CmdElimina->setEnabled(riga != nullptr);
    cmdModify->setEnabled(riga != nullptr);
}

// Looks for the typed code among the rows already in the list, loading the list first if it is
// empty. Only codes of 8, 13 or 18 characters are compared, and the match is exact. On success the
// row is current, visible and selected, so the caller can go straight to ProdottoShow.
bool frmProdotti::BarcodeTrova()
{
    if (lvwPIVA->topLevelItemCount() == 0)
        ProdottiLoad();
    const QString codice = txtBarcode->text();
    if (codice.size() != 13 && codice.size() != 18 && codice.size() != 8)
        return false;
    for (int i = 0; i < lvwPIVA->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = lvwPIVA->topLevelItem(i);
        if (r->text(kColBarcode) == codice) {
            lvwPIVA->setCurrentItem(r);
            lvwPIVA->scrollToItem(r);
            ItemSelect(r);
            return true;
        }
    }
    return false;
}

// Enter in the barcode box: a code found in the list opens its product, and one that is not found
// opens a new product with the code passed along. The box is emptied afterwards, ready for the
// next reading.
void frmProdotti::txtBarcode_Invio()
{
    if (txtBarcode->text().isEmpty())
        return;
    const QString codice = txtBarcode->text();
    if (BarcodeTrova()) {
        mCopia = false;
        ProdottoShow();
    } else {
        ProdottoNuovoShow(codice);
    }
    txtBarcode->clear();
}

// Common path to the product window for new, view and copy; an IDUscita of 0 means a new product.
// Returns true only when the window reports a save, and false also when it could not be prepared.
bool frmProdotti::prodottoApri(int IDUscita, bool copia, const QString& barcode)
{
    QWidget* w = Finestre::PreparaSegnalando("ProdottoShow", QStringLiteral("frmProdotto"),
                                             {{"IDUscita", IDUscita}, {"Coping", copia}, {"BarCode", barcode}});
    if (!w)
        return false;
    const bool salvato = Finestre::ModaleRet(w);
    // The window object is still there after it closes, so the copy flag is reset on it whether or
    // not the user saved.
    Finestre::CampoSet(w, "Coping", false);
    if (salvato) {
        // Zeroed before the reload, because ProdottiLoad puts mIDUscita into its filter.
        mIDUscita = 0;
        ProdottiLoad();
    }
    return salvato;
}

void frmProdotti::ProdottoNuovoShow(const QString& barcode)
{
    prodottoApri(0, false, barcode);
}

// An id already in mIDUscita takes precedence. When it is 0, as it is right after a load, the
// current row supplies it; with neither, nothing opens, since an id of 0 would start a new
// product.
void frmProdotti::ProdottoShow()
{
    if (!lvwPIVA->currentItem() && mIDUscita == 0)
        return;
    if (lvwPIVA->currentItem() && mIDUscita == 0)
        ItemSelect(lvwPIVA->currentItem());
    prodottoApri(mIDUscita, mCopia, QString());
}

// Tells whether the product is tied to other data, in which case CmdElimina_Click refuses to
// delete it. True is also the value handed to Procedura here, where the other calls in the file
// hand it false.
bool frmProdotti::ProdIVARelazionati(int IDUscita)
{
    return Procedura("ProdIVARelazionati", true, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The leading "::" is needed: inside the class the bare name finds this one-argument
        // method and hides the free function.
        return ::ProdIVARelazionati(cn, IDUscita);
    });
}

bool frmProdotti::ProdottoDelete()
{
    const int id = mIDUscita;
    const bool ok = Procedura("ProdottoDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ProdottoElimina(cn, id);
    });
    // The operation is logged only after the deletion has succeeded, with the id taken at the
    // start.
    if (ok)
        OperazioneLogAdd(QStringLiteral("USCITE_DEL"), QStringLiteral("Elimina Prodotto IVA ") + QString::number(id));
    return ok;
}

void frmProdotti::CmdElimina_Click()
{
    QTreeWidgetItem* r = lvwPIVA->currentItem();
    if (!r)
        return;
    // After a load mIDUscita is 0 even though a row is current, so the id is taken from the row
    // before anything uses it.
    ItemSelect(r);
    if (MsgBox(QStringLiteral("Sei sicuro di voler proseguire con l'operazione ?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    // The order matters: the && stops at a product with related data, and ProdottoDelete is not
    // called. A refusal and a failed deletion both end in the same message below.
    if (!ProdIVARelazionati(mIDUscita) && ProdottoDelete()) {
        mIDUscita = 0;
        ProdottiLoad();
        return;
    }
    MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, kTitoloElimina);
}

// Prints the last search rather than what the boxes say now: changing a filter without searching
// again does not change the printout. The same filter is applied to vStampaProdottiIva in place of
// the list's vProdottiIVA, and the data is read again, so rows changed since the search print with
// their present values.
bool frmProdotti::ProdottiIvaPrint()
{
    return Procedura("ProdottiIvaPrint", false, [&] {
        if (!mUltimoValido)
            throw Fallimento(QStringLiteral("Nessuna lista da stampare"), QStringLiteral("ProdottiIvaPrint"));
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const ProdottiQuery pq = ProdottiSelect(mUltimo, QStringLiteral("vStampaProdottiIva"), Clock::today());
        Query q(cn, pq.sql, pq.valori);
        q.execOrThrow();
        const RecordSet data = RecordSet::fromQueryOrThrow(q);
        ReportPrintJob job;
        job.templateName = QStringLiteral("RptProdottiIVA.rpt");
        job.fieldFileName = QStringLiteral("Prodotti.ttx");
        job.title = QStringLiteral("Prodotti");
        Failure failure;
        if (!ReportPrint(mStampa, data, job, &failure))
            throw failure;
        return true;
    });
}

void frmProdotti::ProdottoSearch()
{
    // If the search window is cancelled, mIDUscita stays 0 and later actions fall back on the
    // current row.
    mIDUscita = 0;
    const int tipo = cboTipoProdotto->currentIndex() > 0 ? VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex()) : 0;
    QWidget* w = Finestre::PreparaSegnalando("ProdottoSearch", QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", false}});
    if (!w)
        return;
    // Other products only: the publications box off, then the type.
    if (auto* editoriali = w->findChild<QCheckBox*>(QStringLiteral("chkEditoriali")); editoriali && editoriali->isChecked())
        editoriali->click();
    Finestre::CampoSet(w, "IDTipoProdotto", tipo);
    if (!Finestre::ModaleRet(w))
        return;
    // Any load must happen before the id is read from the search window, because ProdottiLoad ends
    // by setting mIDUscita to 0.
    if (lvwPIVA->topLevelItemCount() == 0)
        ProdottiLoad();
    mIDUscita = Finestre::CampoGet(w, "IDUscita").toInt();
    txtDescrizioneProdotto->setText(QStringLiteral("Tutti"));
    mCopia = false;
    prodottoApri(mIDUscita, false, QString());
}

// Picks the supplier that ProdottiLoad will filter on. ProdottiLoad is not called here, so the
// choice takes effect at the next search.
void frmProdotti::FornitoreScegli()
{
    SoggettoSearch(SoggettiElenco{}, txtSoggetto, mIDFornitore, true, QStringLiteral("FO"));
}

// The two stock boxes exclude each other: checking this one clears the tolerance box and disables
// its quantity. The handlers are tied to clicked, which setChecked does not emit, so neither one
// sets off the other.
void frmProdotti::chkScorta_Click()
{
    if (!chkScorta->isChecked())
        return;
    chktolleranzascorta->setChecked(false);
    txtQta->setEnabled(false);
}

void frmProdotti::chktolleranzascorta_Click()
{
    if (!chktolleranzascorta->isChecked())
        return;
    chkScorta->setChecked(false);
    txtQta->setEnabled(true);
    txtQta->setFocus();
    txtQta->selectAll();
}

// Opens a window under its registered name, which also serves as the operation name. The list is
// reloaded only if the caller asks for it and the window returns true: the price change window
// asks, the tobacco one does not.
void frmProdotti::finestraApri(const char* nome, bool ricarica)
{
    QWidget* w = Finestre::PreparaSegnalando(nome, QString::fromLatin1(nome));
    if (w && Finestre::ModaleRet(w) && ricarica)
        ProdottiLoad();
}

// Keys that the focused control does not use reach the dialog, so the shortcuts work from the
// search boxes too. Those handled here return without going on to the base class, which receives
// all the others.
void frmProdotti::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        txtBarcode->setFocus();
        return;
    case Qt::Key_F6:
        ProdottoSearch();
        return;
    case Qt::Key_F8:
        FornitoreScegli();
        return;
    case Qt::Key_F1:
        HelpTopicMostra(233);
        return;
    default:
        FinestraDialogo::keyPressEvent(event);
    }
}

bool frmProdotti::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == txtBarcode) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            txtBarcode_Invio();
            // Returning true ends the event here, so neither the line edit nor the dialog's own
            // handling of Enter sees the key.
            return true;
        }
    }
    // A double click on a read-only box does the same as its shortcut: F6 for the product, F8 for
    // the supplier.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtDescrizioneProdotto) {
            ProdottoSearch();
            return true;
        }
        if (watched == txtSoggetto) {
            FornitoreScegli();
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}
