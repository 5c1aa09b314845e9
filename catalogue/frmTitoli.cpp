/*
 * Finds titles by title, publisher and distributor, lists them, and opens, creates, prints or
 * deletes them from the list. The pickers behind F6 and F8 only set filters; TitoliFind reads
 * them, runs the query and fills the tree row by row while letting events through, so that a
 * cancel or a close can stop it. ItemSelect turns the chosen row into IDProd, which opening and
 * deleting act on, and both run TitoliFind again after a change. Caricamento resets this state,
 * and Chiusura stops a running fill and drops the publisher.
 */
#include "catalogue/frmTitoli.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "catalogue/CatalogoPrint.h"
#include "catalogue/TitoloElimina.h"
#include "catalogue/frmTitoloSearch.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "parties/SoggettoSearch.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

const QString kTitoloElimina = QStringLiteral("Elimina Titolo");
// The window name of the title editor. It serves both to ask WindowRegistry whether the editor is
// there and to open it, so this code never needs the editor's type.
const QString kEditore = QStringLiteral("frmTitolo");
// These indexes follow the order of the headings given to ListaReportCrea and of the cells added
// in TitoliFind; the three must change together.
constexpr int kColonnaScadenza = 4;
constexpr int kColonnaInfoRiv = 5;

}  // namespace

frmTitoli::frmTitoli(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmTitoli"));
    setWindowTitle(QStringLiteral("Anagrafica Titoli"));
    setModal(true);
    HelpContextSet(this, 230);

    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Otherwise Enter in the dialog could press a button; eventFilter gives Enter its own
        // meaning in the distributor list and in the results.
        b->setAutoDefault(false);
        return b;
    };
    auto casella = [this](const char* nome) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setReadOnly(true);  // only the pickers fill it
        t->installEventFilter(this);
        return t;
    };

    auto* fraRicerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    txtDescrizioneTitolo = casella("txtDescrizioneTitolo");
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    cboDL->installEventFilter(this);
    txtEditore = casella("txtEditore");
    cmdCerca = pulsante("&Cerca", "cmdCerca");
    auto* ricerca = new QGridLayout(fraRicerca);
    ricerca->addWidget(new QLabel(QStringLiteral("Titolo F6:"), fraRicerca), 0, 0);
    ricerca->addWidget(txtDescrizioneTitolo, 0, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Distributore:"), fraRicerca), 1, 0);
    ricerca->addWidget(cboDL, 1, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Editore F8:"), fraRicerca), 2, 0);
    ricerca->addWidget(txtEditore, 2, 1);
    ricerca->addWidget(cmdCerca, 2, 2);

    lblTitoli = new QLabel(QStringLiteral("Titoli:"), this);
    lvwTitoli = ListaReportCrea(this,
                                {QStringLiteral("Titolo"), QStringLiteral("Sottotitolo"), QStringLiteral("Editore"),
                                 QStringLiteral("Distributore Locale"), QStringLiteral("Scadenza Resa"), QStringLiteral("InfoRiv")},
                                {2300, 2000, 2000, 2000, 1700, 0});
    lvwTitoli->setObjectName(QStringLiteral("lvwTitoli"));
    lvwTitoli->header()->setStretchLastSection(false);
    // Hidden but still filled: ItemSelect reads its text to decide whether Elimina is shown.
    lvwTitoli->setColumnHidden(kColonnaInfoRiv, true);
    lvwTitoli->headerItem()->setTextAlignment(kColonnaScadenza, Qt::AlignRight | Qt::AlignVCenter);
    lvwTitoli->headerItem()->setTextAlignment(kColonnaInfoRiv, Qt::AlignRight | Qt::AlignVCenter);
    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));

    cmdNuovo = pulsante("&Nuovo", "cmdNuovo");
    cmdVisualizza = pulsante("&Visualizza", "cmdVisualizza");
    cmdElimina = pulsante("&Elimina", "cmdElimina");
    cmdStampa = pulsante("&Stampa", "cmdStampa");
    cmdChiudi = pulsante("Chiudi", "cmdChiudi");

    fraCaricamento = new QFrame(this);
    fraCaricamento->setObjectName(QStringLiteral("fraCaricamento"));
    fraCaricamento->setFrameShape(QFrame::Box);
    pbCaricamento = new QProgressBar(fraCaricamento);
    pbCaricamento->setTextVisible(false);
    lblPercentuale = new QLabel(fraCaricamento);
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), fraCaricamento);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    auto* caricamento = new QHBoxLayout(fraCaricamento);
    caricamento->addWidget(new QLabel(QStringLiteral("Caricamento Titoli in Corso..."), fraCaricamento));
    caricamento->addWidget(pbCaricamento, 1);
    caricamento->addWidget(lblPercentuale);
    caricamento->addWidget(cmdAnnulla);
    fraCaricamento->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRicerca);
    layout->addWidget(lblTitoli);
    layout->addWidget(lvwTitoli, 1);
    layout->addWidget(fraCaricamento);
    layout->addWidget(lblMsg);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNuovo, cmdVisualizza, cmdElimina, cmdStampa})
        pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    resize(720, 520);

    FocusHighlightAttach(cboDL);
    connect(cmdCerca, &QPushButton::clicked, this, &frmTitoli::TitoliFind);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmTitoli::TitoloNuovo);
    connect(cmdVisualizza, &QPushButton::clicked, this, &frmTitoli::TitoloOpen);
    connect(cmdElimina, &QPushButton::clicked, this, &frmTitoli::TitoloElimina);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The filters are read from the last search at the moment of the click, so controls changed
    // since then do not affect the print.
    connect(cmdStampa, &QPushButton::clicked, this, [this] { TitoliPrint(UltimaRicerca, mStampa); });
    // Only raises a flag; the fill loop in TitoliFind tests it before adding the next row.
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { mStop = true; });
    connect(lvwTitoli, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // The first click of the pair has already gone through ItemSelect, so IDProd is set by the
    // time the editor opens.
    connect(lvwTitoli, &QTreeWidget::itemDoubleClicked, this, [this] { TitoloOpen(); });
    lvwTitoli->installEventFilter(this);
}

// Defined here because the header only forward-declares ReportEngine, and unique_ptr needs the
// complete type to delete it.
frmTitoli::~frmTitoli() = default;

void frmTitoli::Caricamento()
{
    UltimaRicerca.reset();
    ListaSvuota();
    lblMsg->clear();
    DLLoad(cboDL, true);
    // TitoliFind takes entry 0 as no distributor filter.
    cboDL->setCurrentIndex(0);
    TitoloFiltro = 0;
    TitoloFiltroApplicato = false;
    txtDescrizioneTitolo->setText(QStringLiteral("Tutti"));
    // A publisher already set in IDEditore before the load stays in force together with its text.
    if (IDEditore == 0)
        txtEditore->clear();
    cmdCerca->setEnabled(true);
    // The title editor comes with its own library step: until it is there, nothing can be opened or made.
    cmdNuovo->setEnabled(WindowRegistry::has(kEditore));
    cmdStampa->setEnabled(false);
    fraCaricamento->hide();
    mStop = false;
}

void frmTitoli::Chiusura()
{
    // A filling still under way stops; the publisher filter goes with the window.
    mStop = true;
    IDEditore = 0;
    txtEditore->clear();
}

// Emptying the list also drops the selection; otherwise IDProd would keep the key of a row that is
// gone, and opening or deleting would still act on it.
void frmTitoli::ListaSvuota()
{
    lvwTitoli->clear();
    ItemSelect(nullptr);
}

void frmTitoli::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F6:
        TitoloSearch();
        return;
    case Qt::Key_F8:
        EditoreSearch();
        return;
    default:
        break;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Sees the events of the two read-only boxes, the distributor list and the results before those
// controls do. Returning true ends the event here, so a handled key or double click is not
// processed again further on.
bool frmTitoli::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtDescrizioneTitolo) {
            TitoloSearch();
            return true;
        }
        if (watched == txtEditore) {
            EditoreSearch();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The function keys belong to the window, whichever control has the focus.
        if (key->key() == Qt::Key_F6 || key->key() == Qt::Key_F8) {
            keyPressEvent(key);
            return true;
        }
        if (watched == cboDL && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            TitoliFind();
            return true;
        }
        // Enter opens the current row, as a double click does.
        if (watched == lvwTitoli && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (QTreeWidgetItem* item = lvwTitoli->currentItem()) {
                // The arrow keys move the current row without an itemClicked signal, so IDProd is
                // brought up to date before TitoloOpen reads it.
                ItemSelect(item);
                TitoloOpen();
            }
            // Enter is consumed even when the list has no current row.
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// Runs in three stages: clear and hide the list, query with the current filters, then add the rows
// while events are processed. A return inside the lambda leaves only the lambda, so the
// ListaMostra at the end still runs.
void frmTitoli::TitoliFind()
{
    Procedura("TitoliFind", [&] {
        lvwTitoli->hide();
        lblTitoli->hide();
        lblMsg->hide();
        // The fill loop processes events, so a click could arrive halfway; disabled, these two
        // buttons cannot start a second search or open the editor from inside the first.
        cmdCerca->setEnabled(false);
        cmdNuovo->setEnabled(false);
        ListaSvuota();
        // A picked title serves one completed search. Pick title 12 and the first search filters
        // on 12 and sets the flag; the next one finds the flag set and goes back to 0, all titles.
        // A search that fails before setting the flag leaves the pick in place for another try.
        if (TitoloFiltroApplicato)
            TitoloFiltro = 0;

        TitoliFiltro filtro;
        filtro.IDProd = TitoloFiltro;
        filtro.IDEditore = IDEditore;
        filtro.IDDL = cboDL->currentIndex() > 0 ? cboDL->currentData().toInt() : 0;
        // Kept as a copy, so the print has the filters of this search whatever the user picks
        // later.
        UltimaRicerca = filtro;
        QList<TitoloRiga> righe;
        {
            // The connection lives only for the query and is gone before the loop starts
            // processing events.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            righe = TitoliCerca(cn, filtro);
        }

        // A stop left over from earlier must not end this fill at its first row.
        mStop = false;
        const int conta = int(righe.size());
        if (conta > 0) {
            pbCaricamento->setRange(0, conta);
            pbCaricamento->setValue(0);
            lblPercentuale->setText(QStringLiteral("0 %"));
            fraCaricamento->show();
        }
        for (int i = 0; i < conta; ++i) {
            // Either Annulla was pressed or the window was closed during processEvents. The rows
            // added so far are dropped, so a partial list is not left behind.
            if (mStop || !isVisible()) {
                mStop = false;
                lvwTitoli->clear();
                break;
            }
            const TitoloRiga& r = righe[i];
            // The key stored with the row is what ItemSelect later reads back into IDProd.
            QTreeWidgetItem* item = ListaReportAggiungi(lvwTitoli, QString::number(r.IDProd),
                                                        {r.Testata, r.Sottotitolo, r.Editore, r.DL, r.GiorniScadenzaResa, r.InfoRiv});
            item->setTextAlignment(kColonnaScadenza, Qt::AlignRight | Qt::AlignVCenter);
            item->setTextAlignment(kColonnaInfoRiv, Qt::AlignRight | Qt::AlignVCenter);
            pbCaricamento->setValue(i + 1);
            // With 3 rows the label goes 33 %, 67 %, 100 %. The 100.0 forces a floating-point
            // division before rounding, and conta cannot be 0 inside the loop.
            lblPercentuale->setText(QString::number(std::lround((i + 1) * 100.0 / conta)) + QStringLiteral(" %"));
            // Lets the bar repaint and delivers clicks on Annulla or a close; without it neither
            // could take effect before the last row.
            QCoreApplication::processEvents();
        }
        // Must come before the focus moves to the list, which is hidden until here. The call after
        // the lambda repeats it harmlessly, since it only sets fixed states.
        ListaMostra();
        // The window was closed while it filled: nothing more to tell.
        if (!isVisible())
            return;

        if (QTreeWidgetItem* primo = lvwTitoli->topLevelItem(0)) {
            lvwTitoli->setCurrentItem(primo);
            primo->setSelected(true);
            // setCurrentItem emits no click, so the first row has to be taken explicitly for
            // Visualizza and Elimina to act on it.
            ItemSelect(primo);
            cmdStampa->setEnabled(true);
        } else {
            cmdVisualizza->setEnabled(false);
            cmdStampa->setEnabled(false);
            MsgBox(QStringLiteral("Nessun Titolo Trovato !"), vbExclamation, ProgramTitle());
        }
        lblMsg->setText(TitoliTotale(lvwTitoli->topLevelItemCount()));
        lvwTitoli->setFocus();
        // From here the title filter counts as used, and the box says "Tutti" because the next
        // search will cover all titles unless a new one is picked.
        TitoloFiltroApplicato = true;
        txtDescrizioneTitolo->setText(QStringLiteral("Tutti"));
    });
    // A failed search leaves the window usable, with the rows added before the failure.
    ListaMostra();
}

void frmTitoli::ListaMostra()
{
    fraCaricamento->hide();
    lvwTitoli->show();
    lblTitoli->show();
    lblMsg->show();
    cmdCerca->setEnabled(true);
    cmdNuovo->setEnabled(WindowRegistry::has(kEditore));
}

// Picks the title for the next search but does not run it. The filter is reset first, so a
// cancelled pick leaves 0, all titles.
void frmTitoli::TitoloSearch()
{
    TitoloFiltro = 0;
    Procedura("TitoloSearch", [&] {
        auto* cerca = Finestre::Prepara<frmTitoloSearch>(QStringLiteral("frmTitoloSearch"));
        cerca->Sorgente = frmTitoloSearch::Prodotti;
        cerca->IDDL = cboDL->currentIndex() >= 0 ? cboDL->currentData().toInt() : 0;
        if (!Finestre::ModaleRet(cerca) || cerca->IDProd == 0)
            return;
        TitoloFiltro = cerca->IDProd;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        txtDescrizioneTitolo->setText(getTestataDescrizioneIDProd(cn, TitoloFiltro));
        // Marks the pick as not yet used; with the flag still set, TitoliFind would clear it
        // before searching.
        TitoloFiltroApplicato = false;
        cmdCerca->setFocus();
    });
}

// The picker works on a local key and on the box itself. Its outcome is judged by comparing both
// with their earlier values, so choosing the same publisher again counts as a cancel and changes
// nothing.
void frmTitoli::EditoreSearch()
{
    int scelto = IDEditore;
    const QString prima = txtEditore->text();
    SoggettoSearch(SoggettiElenco{}, txtEditore, scelto, true, QStringLiteral("ET"));
    if (scelto == IDEditore && txtEditore->text() == prima)
        return;  // cancelled
    IDEditore = scelto;
    cmdCerca->setFocus();
}

// The one place where IDProd follows the list. A null row means no selection: the key becomes 0
// and both buttons are disabled, while the visibility of Elimina stays as the last row left it.
void frmTitoli::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        IDProd = 0;
        cmdVisualizza->setEnabled(false);
        cmdElimina->setEnabled(false);
        return;
    }
    IDProd = ListaReportChiave(item).toInt();
    cmdVisualizza->setEnabled(WindowRegistry::has(kEditore));
    cmdElimina->setEnabled(true);
    // A title that comes from a distributor's files is not deleted here.
    cmdElimina->setVisible(item->text(kColonnaInfoRiv) != QLatin1String("True"));
}

// The key travels as the property "IDProd", which the editor must declare under that very name; 0
// asks for a new title.
bool frmTitoli::EditorApri(int chiave)
{
    QWidget* editor = Finestre::PreparaSegnalando("TitoloOpen", kEditore, {{"IDProd", chiave}});
    return Finestre::ModaleRet(editor);
}

// After a save the list is read again through TitoliFind, so it follows the filters as they stand
// now and a title pick already used is dropped.
void frmTitoli::TitoloOpen()
{
    if (IDProd == 0)
        return;
    if (EditorApri(IDProd))
        TitoliFind();
}

// The result is not used: the list stays as it is, and a new title appears with the next search
// that matches it.
void frmTitoli::TitoloNuovo()
{
    EditorApri(0);
}

// A title with issues needs two confirmations, one without needs a single one. With 3 issues
// TitoloIsDeletable is asked first and can refuse outright, then the user confirms losing the 3
// issues, then the deletion itself. A "No" at either question changes nothing.
void frmTitoli::TitoloElimina()
{
    if (IDProd == 0)
        return;
    const int uscite = UsciteCount(IDProd);
    if (uscite > 0) {
        if (!TitoloIsDeletable(IDProd)) {
            MsgBox(QStringLiteral("Impossibile Eliminare Il Titolo Selezionato "), vbExclamation, kTitoloElimina);
            return;
        }
        if (MsgBox(QStringLiteral("Il Titolo ha ") + QString::number(uscite) + QStringLiteral(" Uscite che Verranno Eliminate , Continuare?"),
                   vbYesNo | vbExclamation, kTitoloElimina)
            != vbYes)
            return;
    }
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation, kTitoloElimina) != vbYes)
        return;
    // On failure the list and the selection stay as they were.
    if (::TitoloDelete(IDProd)) {
        ListaSvuota();
        TitoliFind();
    } else {
        MsgBox(QStringLiteral("Impossibile Completare l'operazione"), vbExclamation, kTitoloElimina);
    }
}
