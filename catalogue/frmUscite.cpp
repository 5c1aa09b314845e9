/*
 * Shows a title's details and its issues, and opens the editor to view or add an issue, deletes
 * issues and prints the list. A title is reached by barcode, by the title picker or by the
 * subtitle picker; each route ends in AnagraficaUsciteLoad, which settles IDProd, fills the labels
 * through CaricaDati and rebuilds lvwUscite. IDProd and IDUscita hold the current title and issue,
 * with 0 for none, and the buttons act on them. ItemSelect keeps IDUscita and the row buttons in
 * step with the list, so it has to run whenever the selected row changes.
 */
#include "catalogue/frmUscite.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/CatalogoPrint.h"
#include "catalogue/UsciteElenco.h"
#include "catalogue/frmSottoTitoloSearch.h"
#include "catalogue/frmTitoloSearch.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

// Prompt shown in the two read-only boxes; the title found appears in the detail labels instead.
const QString kScegli = QStringLiteral("Selezionare un titolo...");
const QString kEditor = QStringLiteral("frmUscita");
const QString kElimina = QStringLiteral("Elimina Uscita");
// Position of the hidden "Inforiv" column, the last of the twelve. It holds the text "True" or
// "False" that ItemSelect reads, so it has to move along with the columns.
constexpr int kColonnaInfoRiv = 11;

}  // namespace

frmUscite::frmUscite(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmUscite"));
    setWindowTitle(QStringLiteral("Anagrafica Uscite"));
    setModal(true);
    HelpContextSet(this, 231);

    auto etichetta = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto* fraTitolo = new QGroupBox(this);
    auto* dettagli = new QGridLayout(fraTitolo);
    // Each entry points to the member that will hold the label, so the loop below can create the
    // label, store it and name it in one pass.
    struct Dettaglio {
        QLabel** membro;
        const char* nome;
        const char* didascalia;
    };
    const Dettaglio righe[] = {
        {&lblTitolo, "lblTitolo", "Titolo:"},
        {&lblSottotitolo, "lblSottotitolo", "Sottotitolo:"},
        {&LblCodTitolo, "LblCodTitolo", "Codice Titolo:"},
        {&LblCodInforete, "LblCodInforete", "Codice Inforete:"},
        {&LblCodEditore, "LblCodEditore", "Codice Editore:"},
        {&LblGScadResa, "LblGScadResa", "Giorni Scadenza Resa:"},
        {&LblTipoProdotto, "LblTipoProdotto", "Tipo Prodotto:"},
        {&LblTipoUscita, "LblTipoUscita", "Periodicità:"},
        {&Lbllocazione, "Lbllocazione", "Locazione:"},
        {&LblDL, "LblDL", "Distributore:"},
    };
    int n = 0;
    // Lays the pairs out two to a row. For n = 3, the row is 1, the caption goes in column 2 and
    // the value in column 3; the ten entries fill five rows.
    for (const Dettaglio& d : righe) {
        *d.membro = etichetta(d.nome);
        dettagli->addWidget(new QLabel(QString::fromUtf8(d.didascalia), fraTitolo), n / 2, (n % 2) * 2);
        dettagli->addWidget(*d.membro, n / 2, (n % 2) * 2 + 1);
        ++n;
    }

    auto* fraRicerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    auto casella = [this](const char* nome) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        // Lets eventFilter see the keys and double clicks of these boxes before they do.
        t->installEventFilter(this);
        return t;
    };
    txtBarcode = casella("txtBarcode");
    txtBarcode->setMaxLength(18);
    FocusHighlightAttach(txtBarcode, true);
    txtDescrizioneTitolo = casella("txtDescrizioneTitolo");
    txtDescrizioneSottotitolo = casella("txtDescrizioneSottotitolo");
    for (QLineEdit* t : {txtDescrizioneTitolo, txtDescrizioneSottotitolo})
        t->setReadOnly(true);  // only their pickers fill them
    auto* ricerca = new QGridLayout(fraRicerca);
    ricerca->addWidget(new QLabel(QStringLiteral("Barcode F5:"), fraRicerca), 0, 0);
    ricerca->addWidget(txtBarcode, 0, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Titolo F6:"), fraRicerca), 1, 0);
    ricerca->addWidget(txtDescrizioneTitolo, 1, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Sottotitolo F7:"), fraRicerca), 2, 0);
    ricerca->addWidget(txtDescrizioneSottotitolo, 2, 1);

    lblUscite = new QLabel(QStringLiteral("Uscite:"), this);
    // Headings and widths go in pairs by position, and AnagraficaUsciteLoad supplies its cells in
    // the same order. A column added in one place has to be added in all three.
    lvwUscite = ListaReportCrea(this,
                                {QStringLiteral("Numero"), QStringLiteral("Data Uscita"), QStringLiteral("Prezzo Cop."),
                                 QStringLiteral("Fornito"), QStringLiteral("Venduto"), QStringLiteral("Reso"),
                                 QStringLiteral("Sottotitolo"), QStringLiteral("Rifornimenti"), QStringLiteral("M/E"),
                                 QStringLiteral("M/E R"), QStringLiteral("Data Resa"), QStringLiteral("Inforiv")},
                                {850, 1200, 1200, 750, 800, 750, 1200, 1200, 600, 600, 1200, 0});
    lvwUscite->setObjectName(QStringLiteral("lvwUscite"));
    lvwUscite->header()->setStretchLastSection(false);
    lvwUscite->setColumnHidden(kColonnaInfoRiv, true);
    lvwUscite->installEventFilter(this);
    // Leaves the number, the subtitle and the hidden column aligned to the left. The rows repeat
    // the same set of columns when they are filled.
    for (int c : {1, 2, 3, 4, 5, 7, 8, 9, 10})
        lvwUscite->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    lblTotaleRecord = etichetta("lblTotaleRecord");

    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // In a QDialog an auto-default button is pressed by Enter; here Enter belongs to the
        // barcode box and to the issue list.
        b->setAutoDefault(false);
        return b;
    };
    cmdNew = pulsante("&Nuovo", "cmdNew");
    cmdDettagli = pulsante("&Visualizza", "cmdDettagli");
    cmdDelete = pulsante("&Elimina", "cmdDelete");
    cmdPrint = pulsante("&Stampa", "cmdPrint");
    cmdCancel = pulsante("Chiudi  ", "cmdCancel");

    auto* alto = new QHBoxLayout;
    alto->addWidget(fraTitolo, 2);
    alto->addWidget(fraRicerca, 1);
    auto* totale = new QHBoxLayout;
    totale->addWidget(lblUscite);
    totale->addStretch(1);
    totale->addWidget(lblTotaleRecord);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdNew, cmdDettagli, cmdDelete, cmdPrint})
        pulsanti->addWidget(b);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(alto);
    layout->addLayout(totale);
    layout->addWidget(lvwUscite, 1);
    layout->addLayout(pulsanti);
    resize(900, 560);

    connect(cmdNew, &QPushButton::clicked, this, &frmUscite::cmdNew_Click);
    connect(cmdDettagli, &QPushButton::clicked, this, &frmUscite::UscitaOpen);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUscite::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmUscite::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvwUscite, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // The item is selected first, because UscitaOpen works on IDUscita and not on the row that was
    // clicked.
    connect(lvwUscite, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        ItemSelect(item);
        UscitaOpen();
    });
}

frmUscite::~frmUscite() = default;

// Starts with no title chosen. ItemSelect(nullptr) also zeroes IDUscita and turns off the buttons
// that need an issue; cmdNew stays enabled and checks IDProd itself when clicked.
void frmUscite::Caricamento()
{
    IDProd = 0;
    lvwUscite->clear();
    ItemSelect(nullptr);
    ProdottoInfoClear();
    ListaMostra(true);
    txtBarcode->clear();
    txtDescrizioneTitolo->setText(kScegli);
    txtDescrizioneSottotitolo->setText(kScegli);
    cmdDelete->setEnabled(false);
    cmdPrint->setEnabled(false);
}

void frmUscite::Chiusura()
{
    IDProd = 0;
}

// F5 goes to the barcode box, F6 and F7 open the pickers. The list is loaded again only when a
// picker returns a choice, so cancelling leaves the present title on screen.
void frmUscite::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        txtBarcode->setFocus();
        return;
    case Qt::Key_F6:
        if (TitoloSearch())
            AnagraficaUsciteLoad();
        return;
    case Qt::Key_F7:
        if (SottoTitoloSearch())
            AnagraficaUsciteLoad();
        return;
    default:
        break;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Catches what the watched controls would otherwise handle themselves: double clicks on the
// read-only boxes, the function keys, and Enter in the barcode box or the list.
bool frmUscite::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == txtDescrizioneTitolo) {
            if (TitoloSearch())
                AnagraficaUsciteLoad();
            return true;
        }
        if (watched == txtDescrizioneSottotitolo) {
            if (SottoTitoloSearch())
                AnagraficaUsciteLoad();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The function keys belong to the window, whichever control has the focus.
        if (key->key() == Qt::Key_F5 || key->key() == Qt::Key_F6 || key->key() == Qt::Key_F7) {
            // Handled here and then stopped. If the event went on, it could climb from the control
            // to the dialog and open the same picker twice.
            keyPressEvent(key);
            return true;
        }
        const bool invio = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (invio && watched == txtBarcode) {
            AnagraficaUsciteLoad();
            // Stopped so that Enter does not also reach the dialog.
            return true;
        }
        if (invio && watched == lvwUscite) {
            // The current row, reached with the arrows as well as clicked.
            if (QTreeWidgetItem* item = lvwUscite->currentItem())
                ItemSelect(item);
            UscitaOpen();
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// Empties the detail labels along with their tooltips and sets the count to zero, so nothing of
// the last title stays in view.
void frmUscite::ProdottoInfoClear()
{
    for (QLabel* l : {lblTitolo, lblSottotitolo, LblCodTitolo, LblCodInforete, LblCodEditore, LblGScadResa, LblTipoProdotto,
                      LblTipoUscita, Lbllocazione, LblDL}) {
        l->clear();
        l->setToolTip(QString());
    }
    lblTotaleRecord->setText(QStringLiteral("Totale record trovati: 0"));
}

// Fills the detail labels for one title and tells whether it exists. When no row is found the
// labels are emptied and the result is false.
bool frmUscite::CaricaDati(int titolo)
{
    return Procedura("CaricaDati", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn,
                QStringLiteral("SELECT Testata, Sottotitolo, CodiceTestata, CodiceInfoRete, CodFIEGEditore, GiorniScadenzaResa, "
                               "IDTipoProdotto, TipoProdotto, IDPeriodicita, DescrizionePeriodicita, LocazioneScaffale "
                               "FROM vProdotti WHERE IDProd = ?"),
                {titolo});
        q.execOrThrow();
        if (!q.next()) {
            ProdottoInfoClear();
            return false;
        }
        // Reads a column as text by its place in the SELECT above; changing the order of the
        // columns there shifts the labels below.
        auto t = [&](int i) { return ColonnaTesto(q.value(i)); };
        lblTitolo->setText(t(0));
        lblSottotitolo->setText(t(1));
        LblCodTitolo->setText(t(2));
        LblCodInforete->setText(t(3));
        LblCodEditore->setText(t(4));
        LblGScadResa->setText(NumeroTestoRegionale(q.value(5)));
        // Code and description share one label, separated by two spaces.
        LblTipoProdotto->setText(t(6) + QStringLiteral("  ") + t(7));
        LblTipoUscita->setText(t(8) + QStringLiteral("  ") + t(9));
        LblTipoUscita->setToolTip(t(9));
        Lbllocazione->setText(t(10));
        // The distributor is not among the columns read above, so it takes a lookup of its own.
        LblDL->setText(getDLDescrizioneByIDProd(titolo));
        return true;
    });
}

// The one place where a row becomes the current issue. Passing null means no issue: IDUscita goes
// to 0, and both viewing and deleting are turned off.
void frmUscite::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        cmdDettagli->setEnabled(false);
        cmdDelete->setEnabled(false);
        IDUscita = 0;
        return;
    }
    IDUscita = ListaReportChiave(item).toInt();
    // Viewing needs the editor window to be registered; without it the button stays off even with
    // an issue selected.
    cmdDettagli->setEnabled(WindowRegistry::has(kEditor));
    // Issues that came from the distributor's files are not deleted here.
    cmdDelete->setEnabled(item->text(kColonnaInfoRiv) != QLatin1String("True"));
}

// Turns the scanned code into a title in IDProd. False means that the code led nowhere and the
// user has been told. True means that the load can go on, though not always with a new title: if
// several issues match and none is picked, IDProd stays as it was.
bool frmUscite::CercaTitoliBarcode()
{
    return Procedura("CercaTitoliBarcode", false, [&] {
        const QString codice = txtBarcode->text();
        BarcodeTitolo trovato;
        {
            // The inner block closes this connection before any message or choice window waits for
            // the user.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            trovato = UsciteBarcodeCerca(cn, codice);
        }
        switch (trovato.esito) {
        case BarcodeTitolo::Errato:
            MsgBox(QStringLiteral("Barcode Errato"), vbExclamation);
            txtBarcode->clear();
            return false;
        case BarcodeTitolo::NonAssegnato:
            MsgBox(QStringLiteral("Barcode non assegnato"));
            // A well-formed code with no issue behind it also drops the current title, while a
            // wrong code leaves IDProd alone.
            IDProd = 0;
            IDUscita = 0;
            return false;
        case BarcodeTitolo::Uno:
            IDProd = trovato.IDProd;
            return true;
        case BarcodeTitolo::Diversi:
            break;
        }
        // Several issues carry the code: the user picks one, when the choice window is there.
        if (!WindowRegistry::has(QStringLiteral("frmBarcodes")))
            return true;
        // The choice window receives the code and returns an issue, whose title is then looked up,
        // because this window works by title.
        QWidget* scelta = Finestre::Prepara(QStringLiteral("frmBarcodes"), {{"BarCode", codice}});
        if (!Finestre::ModaleRet(scelta))
            return true;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QVariant titolo = ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM vUscite WHERE IDUscita = ?"),
                                              {Finestre::CampoGet(scelta, "IDUscita")});
        // If the issue chosen has no title to be found, the present IDProd stays.
        if (!titolo.isNull())
            IDProd = ColonnaIntero(titolo);
        return true;
    });
}

void frmUscite::ListaMostra(bool visibile)
{
    // The list type is written out because the widgets have different classes, and a bare braced
    // list could not settle on one.
    for (QWidget* w : std::initializer_list<QWidget*>{lvwUscite, lblUscite, lblTotaleRecord})
        w->setVisible(visibile);
}

// Rebuilds the whole window for the current search. The list stays hidden while it is filled, and
// the selection is dropped first so that no button can act on an issue of the last title. A
// barcode in its box takes precedence over the title already in IDProd.
void frmUscite::AnagraficaUsciteLoad()
{
    ListaMostra(false);
    IDUscita = 0;
    lvwUscite->clear();
    ItemSelect(nullptr);
    // Every path of the body returns true, including those that find nothing, so false can only
    // mean that Procedura saw it fail.
    const bool fatto = Procedura("Search", false, [&] {
        if (!txtBarcode->text().isEmpty()) {
            if (!CercaTitoliBarcode()) {
                txtBarcode->clear();
                lvwUscite->clear();
                ProdottoInfoClear();
                return true;
            }
            CaricaDati(IDProd);
        } else if (IDProd != 0 && !CaricaDati(IDProd)) {
            MsgBox(QStringLiteral("Titolo non esistente"), vbExclamation);
            txtDescrizioneTitolo->setText(QStringLiteral("Selezionare un Titolo..."));
            txtDescrizioneTitolo->setFocus();
        }
        // No title has been chosen: there is nothing to list, and the empty list is shown again at
        // the end.
        if (IDProd == 0)
            return true;
        QList<UscitaElencoRiga> righe;
        {
            // All rows are read and the connection is closed before the list is filled, so it is
            // not held open while events are processed.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            righe = UsciteElenco(cn, IDProd);
        }
        for (const UscitaElencoRiga& r : righe) {
            // The row's key is the IDUscita as text, which ItemSelect turns back into a number.
            // The last cell must be exactly "True" for ItemSelect to bar deletion.
            QTreeWidgetItem* item = ListaReportAggiungi(
                lvwUscite, QString::number(r.IDUscita),
                {r.Numero, r.DataUscita, r.PrezzoCopertina, r.Fornito, r.Venduto, r.Reso, r.Sottotitolo, r.Rifornimenti, r.ME,
                 r.MER, r.DataResa, r.InfoRiv ? QStringLiteral("True") : QStringLiteral("False")});
            for (int c : {1, 2, 3, 4, 5, 7, 8, 9, 10})
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            // Pending events are handled between rows, so a long list does not freeze the
            // application.
            QCoreApplication::processEvents();
        }
        const int conta = lvwUscite->topLevelItemCount();
        lblTotaleRecord->setText(UsciteTotale(conta));
        ListaMostra(true);
        if (conta > 0) {
            cmdPrint->setEnabled(true);
            QTreeWidgetItem* primo = lvwUscite->topLevelItem(0);
            lvwUscite->setCurrentItem(primo);
            // Called directly because setCurrentItem does not emit itemClicked, and the first row
            // would be highlighted with IDUscita still 0.
            ItemSelect(primo);
            // The issue the subtitle picker found opens once: the editor forgets it when it closes.
            if (auto* sottotitoli = qobject_cast<frmSottoTitoloSearch*>(WindowRegistry::existing(QStringLiteral("frmSottoTitoloSearch")));
                sottotitoli && sottotitoli->IDUscita != 0) {
                // Replaces the first row's issue. The first row has been made current above, and
                // UscitaOpen needs that, since it does nothing without a current row.
                IDUscita = sottotitoli->IDUscita;
                UscitaOpen();
            }
        } else {
            cmdPrint->setEnabled(false);
            cmdDettagli->setEnabled(false);
        }
        return true;
    });
    if (!fatto) {
        // After a failure the window returns to no title and no issue, so that later clicks do not
        // act on half-loaded data.
        IDProd = 0;
        IDUscita = 0;
    }
    // Reached after success, an empty result and a failure alike; it undoes the hiding done at the
    // start.
    ListaMostra(true);
    // A code left in the box would win over the title chosen next with a picker.
    txtBarcode->clear();
}

// Returns true only when a title was picked; on cancel IDProd is untouched and the callers do not
// load the list again.
bool frmUscite::TitoloSearch()
{
    return Procedura("TitoloSearch", false, [&] {
        auto* cerca = Finestre::Prepara<frmTitoloSearch>(QStringLiteral("frmTitoloSearch"));
        cerca->Sorgente = frmTitoloSearch::Prodotti;
        cerca->IDDL = 0;
        if (!Finestre::ModaleRet(cerca))
            return false;
        IDProd = cerca->IDProd;
        txtDescrizioneTitolo->setText(kScegli);
        return true;
    });
}

// The picker returns an issue, not a title, so the title is derived from it.
bool frmUscite::SottoTitoloSearch()
{
    return Procedura("SottoTitoloSearch", false, [&] {
        auto* cerca = Finestre::Prepara<frmSottoTitoloSearch>(QStringLiteral("frmSottoTitoloSearch"));
        if (!Finestre::ModaleRet(cerca))
            return false;
        // Needed here only to find the title. AnagraficaUsciteLoad zeroes IDUscita and later takes
        // the issue to open from the picker window itself.
        IDUscita = cerca->IDUscita;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        IDProd = getIDProd(cn, IDUscita);
        txtDescrizioneSottotitolo->setText(kScegli);
        return true;
    });
}

// Opens the selected issue in the editor, and does nothing without both a current row and an issue
// key. After a save the list is loaded again, which also moves the selection back to the first
// row.
void frmUscite::UscitaOpen()
{
    if (!lvwUscite->currentItem() || IDUscita == 0)
        return;
    // ret is passed as false because the editor turns it true at a save and does not set it back;
    // a leftover true would look like a new save.
    QWidget* editor = Finestre::PreparaSegnalando("UscitaOpen", kEditor, {{"IDUscita", IDUscita}, {"Nuovo", false}, {"ret", false}});
    if (Finestre::ModaleRet(editor))
        AnagraficaUsciteLoad();
}

// Adds an issue to the current title, so a title is required but a selected issue is not.
void frmUscite::cmdNew_Click()
{
    if (IDProd == 0) {
        MsgBox(QStringLiteral("Selezionare un Titolo"), vbExclamation, QStringLiteral("Nuova Uscita"));
        return;
    }
    // The selected issue serves as the template. For a title without issues IDUscita is 0, and the
    // editor starts from the title instead.
    QWidget* editor = Finestre::PreparaSegnalando("cmdNew_Click", kEditor,
                                                  {{"IDUscita", IDUscita}, {"IDProd", IDProd}, {"Nuovo", true}, {"ret", false}});
    if (Finestre::ModaleRet(editor))
        AnagraficaUsciteLoad();
}

// Deletes the selected issue after two steps in a fixed order: first the check that it can be
// deleted, then the question, so the user is not asked to confirm something that would be refused.
void frmUscite::cmdDelete_Click()
{
    if (IDUscita == 0)
        return;
    if (!UscitaIsDeletable(IDUscita)) {
        MsgBox(QStringLiteral("Impossibile Eliminare l'Uscita Selezionata "), vbExclamation, kElimina);
        return;
    }
    if (MsgBox(QStringLiteral("Eliminare l' Uscita Selezionata?"), vbYesNo | vbExclamation, kElimina) != vbYes)
        return;
    // The list is loaded again only after a deletion that succeeded; otherwise it stays as it is
    // and a message appears.
    if (UscitaDelete(IDUscita))
        AnagraficaUsciteLoad();
    else
        MsgBox(QStringLiteral("Impossibile Completare l'operazione"), vbExclamation, kElimina);
}

// Prints by title, whatever row is selected; the button is enabled once a load has found at least
// one issue.
void frmUscite::cmdPrint_Click()
{
    UscitePrint(IDProd, mStampa);
}
