/*
 * Builds the window shared by the daily and the period sales register, and runs its search, its
 * pickers and its print. Caricamento resets the filters and fills the lists; Cerca then turns the
 * controls into a RegistroRicerca, keeps the statement made from it, reads the rows into items not
 * yet in the list and finally shows them with the figures worked out from the sums. The print
 * reruns that kept statement, whatever the controls say by then. Pending events run while rows are
 * read, so the enabled state of cmdCerca also serves as the lock against a second search.
 */
#include "sales/registers/RegistroVenditeFinestra.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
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

#include "core/ConnectionStrings.h"
#include "core/DataFiltro.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "parties/SoggettoSearch.h"
#include "platform/Connection.h"
#include "platform/report/ReportEngine.h"

namespace {

// Pending events run every so many rows while a search reads: the window stays responsive
// without paying an event round for each of many thousand rows.
constexpr int kRigheTraEventi = 64;
const QString kNessuna = QStringLiteral("Nessuna Vendita Trovata ");

// One entry of the column tables below. The heading is UTF-8 text, and the width goes unchanged to
// ListaReportColonna.
struct Colonna {
    const char* intestazione;
    int larghezza;
    bool destra;
};

// The label starts at "0", the same text FigureVuote gives, so the panel reads the same before the
// first search and after an empty one.
QLabel* cifra(QWidget* parent, const char* nome)
{
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(80);
    return l;
}

// A figure with its caption above and "€" at its right.
QWidget* casellaCifra(QWidget* parent, const QString& didascalia, QLabel* valore)
{
    auto* w = new QWidget(parent);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    // Without a caption nothing goes into grid row 0, while the figure keeps row 1; the two grand
    // totals use this.
    if (!didascalia.isEmpty())
        g->addWidget(new QLabel(didascalia, w), 0, 0, 1, 2);
    g->addWidget(valore, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("€"), w), 1, 1);
    return w;
}

}  // namespace

RegistroVenditeFinestra::RegistroVenditeFinestra(bool annuale, const char* nomeLista, QWidget* parent)
    : FinestraDialogo(parent), mAnnuale(annuale)
{
    setModal(true);
    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter
        // pressed in a field would click one of them.
        b->setAutoDefault(false);
        return b;
    };

    auto* fraRicerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    fraRicerca->setObjectName(QStringLiteral("fraRicerca"));
    txtDescrizioneTitolo = new QLineEdit(fraRicerca);
    txtDescrizioneTitolo->setObjectName(QStringLiteral("txtDescrizioneTitolo"));
    txtDescrizioneTitolo->setReadOnly(true);  // only the picker fills it
    // The filter lets a double click on this read-only box open the title picker, besides passing
    // on F6 and F8.
    txtDescrizioneTitolo->installEventFilter(this);
    cboOperatore = new QComboBox(fraRicerca);
    cboOperatore->setObjectName(QStringLiteral("cboOperatore"));
    cboDL = new QComboBox(fraRicerca);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    txtFornitore = new QLineEdit(QStringLiteral("Tutti"), fraRicerca);
    txtFornitore->setObjectName(QStringLiteral("txtFornitore"));
    txtFornitore->setReadOnly(true);
    cboTipoProdotto = new QComboBox(fraRicerca);
    cboTipoProdotto->setObjectName(QStringLiteral("cboTipoProdotto"));
    chkRiepilogo = new QCheckBox(QStringLiteral("Riepilogativo"), fraRicerca);
    chkRiepilogo->setObjectName(QStringLiteral("chkRiepilogo"));
    cmdCerca = pulsante("&Cerca", "cmdCerca");
    // The casts give the braced list a single element type, which the loop needs. A control left
    // out of it would not hand its F6, F8 or Enter to eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(cboOperatore), static_cast<QWidget*>(cboDL), static_cast<QWidget*>(txtFornitore),
                       static_cast<QWidget*>(cboTipoProdotto), static_cast<QWidget*>(chkRiepilogo)})
        w->installEventFilter(this);

    mRicerca = new QGridLayout(fraRicerca);
    mRicerca->addWidget(new QLabel(QStringLiteral("Titolo F6:"), fraRicerca), 1, 0);
    mRicerca->addWidget(txtDescrizioneTitolo, 1, 1);
    mRicerca->addWidget(new QLabel(QStringLiteral("Operatore:"), fraRicerca), 1, 2);
    mRicerca->addWidget(cboOperatore, 1, 3);
    mRicerca->addWidget(new QLabel(QStringLiteral(" Distributore:"), fraRicerca), 2, 0);
    mRicerca->addWidget(cboDL, 2, 1);
    mRicerca->addWidget(new QLabel(QStringLiteral("Fornitore F8:"), fraRicerca), 2, 2);
    mRicerca->addWidget(txtFornitore, 2, 3);
    mRicerca->addWidget(new QLabel(QStringLiteral("Tipo Prodotto:"), fraRicerca), 3, 0);
    mRicerca->addWidget(cboTipoProdotto, 3, 1);
    mRicerca->addWidget(chkRiepilogo, 3, 2);
    mRicerca->addWidget(cmdCerca, 3, 3);

    mLista = new QTreeWidget(this);
    mLista->setObjectName(QString::fromLatin1(nomeLista));
    mLista->setRootIsDecorated(false);
    mLista->setSelectionMode(QAbstractItemView::SingleSelection);
    mLista->header()->setSectionsClickable(true);
    mLista->header()->setStretchLastSection(false);
    connect(mLista->header(), &QHeaderView::sectionClicked, this, [this](int colonna) {
        // The column is remembered because the tree's automatic sorting is never switched on here:
        // Cerca has to apply the order again to each new set of rows. A second click on the same
        // heading sorts ascending again, it does not reverse.
        mOrdine = colonna;
        mLista->sortItems(colonna, Qt::AscendingOrder);
    });

    LblTot = cifra(this, "LblTot");
    LblToTScontato = cifra(this, "LblToTScontato");
    lblTotEditorialiRicavo = cifra(this, "lblTotEditorialiRicavo");
    LblAcquisto = cifra(this, "LblAcquisto");
    LblToTVendita = cifra(this, "LblToTVendita");
    LblTotivato = cifra(this, "LblTotivato");
    lblTotNonEditorialiRicavo = cifra(this, "lblTotNonEditorialiRicavo");
    LabelPrezzoAcquistiEsenti = cifra(this, "LabelPrezzoAcquistiEsenti");
    LabelPrezzoVenditaEsenti = cifra(this, "LabelPrezzoVenditaEsenti");
    LabelUtileEsenti = cifra(this, "LabelUtileEsenti");
    lblTotale = cifra(this, "lblTotale");
    lblTotRicavo = cifra(this, "lblTotRicavo");

    // Columns: purchase, net sale, sale with VAT, margin.
    auto* pannello = new QGridLayout;
    auto riga = [&](int r, const QString& titolo) { pannello->addWidget(new QLabel(titolo, this), r, 0); };
    // The grid column fixes the kind of amount, so a group without one leaves its cell empty:
    // newspapers have nothing in column 1, exempt products nothing in column 2.
    auto metti = [&](int r, int c, const char* didascalia, QLabel* l) { pannello->addWidget(casellaCifra(this, QString::fromUtf8(didascalia), l), r, c); };
    riga(0, QStringLiteral("Totale Giornali :"));
    metti(0, 2, "Prezzo Scontato:", LblToTScontato);
    metti(0, 3, "Prezzo Copertina:", LblTot);
    metti(0, 4, "Utile:", lblTotEditorialiRicavo);
    riga(1, mAnnuale ? QStringLiteral("Totale Prodotti IVA esenti:") : QStringLiteral("Totale Prodotti esenti IVA:"));
    metti(1, 1, "Prezzo Acquisto:", LabelPrezzoAcquistiEsenti);
    metti(1, 3, "Prezzo Vendita:", LabelPrezzoVenditaEsenti);
    metti(1, 4, "Utile:", LabelUtileEsenti);
    riga(2, QStringLiteral("Totale Prodotti con IVA :"));
    metti(2, 1, mAnnuale ? "Prezzo Aquisto:" : "Prezzo Acquisto:", LblAcquisto);
    metti(2, 2, "Prezzo vendita netto:", LblToTVendita);
    metti(2, 3, "Prezzo Vendita Ivato:", LblTotivato);
    metti(2, 4, "Utile:", lblTotNonEditorialiRicavo);
    riga(3, QStringLiteral("TOTALE:"));
    metti(3, 3, "", lblTotale);
    metti(3, 4, "", lblTotRicavo);

    cmdPrint = pulsante("&Stampa", "cmdPrint");
    cmdChiudi = pulsante("Chiudi", "cmdChiudi");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRicerca);
    layout->addWidget(mLista, 1);
    layout->addLayout(pannello);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdPrint);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    resize(900, 640);

    FocusHighlightAttach(cboDL, true);
    FocusHighlightAttach(cboOperatore, true);
    connect(cmdCerca, &QPushButton::clicked, this, &RegistroVenditeFinestra::Cerca);
    // Stampa is pure virtual here and is resolved at the click, when the derived register is
    // complete. This constructor must not call it, nor Dal, Al or DateIniziali, for the same
    // reason.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { Stampa(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where ReportEngine is a complete type: the unique_ptr in mStampa needs that to
// delete it, and the header only declares the class.
RegistroVenditeFinestra::~RegistroVenditeFinestra() = default;

QDateTimeEdit* RegistroVenditeFinestra::DataCrea(QWidget* parent, const char* nome)
{
    return DataFiltroCrea(parent, nome);
}

// A derived register passes each of its date pickers through here; a picker left out gets neither
// the bold font on focus nor the window's handling of F6, F8 and Enter from eventFilter.
void RegistroVenditeFinestra::DataAttach(QDateTimeEdit* data)
{
    data->installEventFilter(this);
}

void RegistroVenditeFinestra::Caricamento()
{
    IDFornitoreFiltro = 0;
    IDProdFiltro = 0;
    txtFornitore->setText(QStringLiteral("Tutti"));
    SQLUltimaRicerca = RegistroStatement();
    RiepilogoUltimaRicerca = false;
    // Unchecked before InitializeLvwRegistroVendite runs, since that method reads the box to
    // choose between the summary's and the detail's columns.
    chkRiepilogo->setChecked(false);
    InitializeLvwRegistroVendite();
    mLista->clear();
    FigureMostra(FigureVuote());
    DateIniziali();
    txtDescrizioneTitolo->setText(QStringLiteral("Tutti"));
    // CaricaOperatore only appends, so without this a second loading would list every operator
    // twice.
    cboOperatore->clear();
    CaricaOperatore();
    DLLoad(cboDL, true, 0);
    TipiProdottoLoad(cboTipoProdotto, false, std::nullopt, QVariant(true));
    // An empty list gets index -1, which Cerca reads as key 0, that is, no filter on the product
    // type.
    cboTipoProdotto->setCurrentIndex(cboTipoProdotto->count() > 0 ? 0 : -1);
    cmdCerca->setEnabled(true);
    // There is no statement to run again yet; Cerca enables the print once rows and figures are on
    // show.
    cmdPrint->setEnabled(false);
}

void RegistroVenditeFinestra::Chiusura()
{
    // The filters and the last statement go with the window; an open preview stays.
    IDFornitoreFiltro = 0;
    IDProdFiltro = 0;
    SQLUltimaRicerca = RegistroStatement();
}

void RegistroVenditeFinestra::CaricaOperatore()
{
    Procedura("CaricaOperatore", [&] {
        // Added before the database is read: if the read fails, the list still offers the entry
        // with key 0, which takes every operator.
        cboOperatore->addItem(QStringLiteral("Tutti"), 0);
        QList<Operatore> operatori;
        {
            // The connection lives only in this block, so it is gone before the loop below runs
            // pending events.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            operatori = OperatoriLeggi(cn);
        }
        for (const Operatore& o : operatori) {
            cboOperatore->addItem(o.Username, o.IDUtente);
            QCoreApplication::processEvents();
        }
        cboOperatore->setCurrentIndex(0);
    });
}

// Sets the columns for the current state of chkRiepilogo and empties the list. Cerca calls it just
// before it reads the same box into the search, so headings and rows agree; toggling the box alone
// changes nothing on show until the next search.
void RegistroVenditeFinestra::InitializeLvwRegistroVendite()
{
    Procedura("InitializeLvwRegistroVendite", [&] {
        // The order here must match the texts Cerca puts in each item. In the daily detail
        // "Venduto Da" comes before the distributor, and the two unnamed columns of width 0
        // receive the net price and PrezzoCessione.
        static const Colonna kDettaglioGiorno[] = {
            {"Titolo", 3000, false}, {"Numero", 850, false}, {"Prezzo", 850, true}, {"Copie", 850, true},
            {"Data Vendita", 1500, true}, {"Cliente", 1000, false}, {"Operatore", 1000, false}, {"Venduto Da", 1100, false},
            {"Distributore Locale", 1900, false}, {"", 0, false}, {"", 0, false},
        };
        // Here the distributor comes before "Venduto Da", the reverse of the daily table, and the
        // last two columns receive empty texts.
        static const Colonna kDettaglioPeriodo[] = {
            {"Titolo", 3000, false}, {"Numero", 850, false}, {"Prezzo", 850, true}, {"Copie", 850, true},
            {"Data Vendita", 1500, true}, {"Cliente", 1000, false}, {"Operatore", 1000, false}, {"Distributore Locale", 1900, false},
            {"Venduto Da", 1100, false}, {"", 0, false}, {"", 0, false},
        };
        // The summary fills four columns; the two unnamed ones get empty texts from Cerca.
        static const Colonna kRiepilogo[] = {
            {"Titolo", 3000, false}, {"Numero", 850, false}, {"Prezzo", 850, true}, {"Copie", 850, true}, {"", 0, false}, {"", 0, false},
        };
        const Colonna* colonne = chkRiepilogo->isChecked() ? kRiepilogo : (mAnnuale ? kDettaglioPeriodo : kDettaglioGiorno);
        // The pointer carries no length, so these counts must follow the tables by hand: 6 entries
        // in the summary, 11 in either detail. A larger number would read past the end of the
        // array.
        const int n = chkRiepilogo->isChecked() ? 6 : 11;
        mLista->clear();
        mLista->setColumnCount(n);
        QStringList intestazioni;
        for (int i = 0; i < n; ++i)
            intestazioni << QString::fromUtf8(colonne[i].intestazione);
        mLista->setHeaderLabels(intestazioni);
        for (int i = 0; i < n; ++i) {
            ListaReportColonna(mLista->header(), i, colonne[i].larghezza);
            mLista->headerItem()->setTextAlignment(i, (colonne[i].destra ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
    });
}

void RegistroVenditeFinestra::FigureMostra(const FigureRegistro& f)
{
    LblTot->setText(f.LblTot);
    LblToTScontato->setText(f.LblToTScontato);
    lblTotEditorialiRicavo->setText(f.lblTotEditorialiRicavo);
    LblAcquisto->setText(f.LblAcquisto);
    LblToTVendita->setText(f.LblToTVendita);
    LblTotivato->setText(f.LblTotivato);
    lblTotNonEditorialiRicavo->setText(f.lblTotNonEditorialiRicavo);
    LabelPrezzoAcquistiEsenti->setText(f.LabelPrezzoAcquistiEsenti);
    LabelPrezzoVenditaEsenti->setText(f.LabelPrezzoVenditaEsenti);
    LabelUtileEsenti->setText(f.LabelUtileEsenti);
    lblTotale->setText(f.lblTotale);
    lblTotRicavo->setText(f.lblTotRicavo);
}

FigureRegistro RegistroVenditeFinestra::Figure() const
{
    // The values fill FigureRegistro by position. All its fields are QString, so a swapped pair
    // would still compile and put one figure under another's name; keep this order equal to the
    // struct's.
    return {LblTot->text(),
            LblToTScontato->text(),
            lblTotEditorialiRicavo->text(),
            LblAcquisto->text(),
            LblToTVendita->text(),
            LblTotivato->text(),
            lblTotNonEditorialiRicavo->text(),
            LabelPrezzoAcquistiEsenti->text(),
            LabelPrezzoVenditaEsenti->text(),
            LabelUtileEsenti->text(),
            lblTotale->text(),
            lblTotRicavo->text()};
}

// Shows the single red line of a search without rows and sets the figures to "0". The list's
// palette stays red afterwards, which is why Cerca sets it to black at its start.
void RegistroVenditeFinestra::ElencoVuoto()
{
    QPalette p = mLista->palette();
    p.setColor(QPalette::Text, Qt::red);
    mLista->setPalette(p);
    // Passing the list as parent inserts the item at once; its text goes in the first column only.
    auto* item = new QTreeWidgetItem(mLista, QStringList{kNessuna});
    item->setForeground(0, Qt::red);
    FigureMostra(FigureVuote());
}

// One search from start to end. Both ways out must enable cmdCerca again and restore the cursor,
// because override cursors are stacked and one left behind would stay over the whole application.
void RegistroVenditeFinestra::Cerca()
{
    // Cerca is public and can be called without the button, so the lock is tested here as well.
    if (!cmdCerca->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InitializeLvwRegistroVendite();
    QPalette p = mLista->palette();
    p.setColor(QPalette::Text, Qt::black);
    mLista->setPalette(p);
    mLista->clear();

    RegistroRicerca r;
    r.Dal = Dal();
    r.Al = Al();
    r.IDProd = IDProdFiltro;
    // An empty list has no current entry; it counts as key 0, which takes every operator. The
    // distributor and the product type below follow the same rule.
    r.IDUtente = cboOperatore->currentIndex() >= 0 ? cboOperatore->currentData().toInt() : 0;
    r.IDDL = cboDL->currentIndex() >= 0 ? cboDL->currentData().toInt() : 0;
    r.IDFornitore = IDFornitoreFiltro;
    r.IDTipoProdotto = cboTipoProdotto->currentIndex() >= 0 ? cboTipoProdotto->currentData().toInt() : 0;
    r.Riepilogo = chkRiepilogo->isChecked();
    r.Annuale = mAnnuale;
    // Kept before the read, because the read itself and StampaEsegui both run this copy; changes
    // to the filters after this point affect neither.
    SQLUltimaRicerca = RegistroStatementCrea(r);
    // The mode is stored beside the statement, since the checkbox may be toggled between the
    // search and its print.
    RiepilogoUltimaRicerca = r.Riepilogo;
    cmdCerca->setEnabled(false);

    // The rows are read whole before any is shown: a read that fails leaves no part of its
    // rows beside the figures of an earlier search.
    QList<QTreeWidgetItem*> items;
    SommeRegistro somme;
    const bool letto = ProceduraCon(
        "Cerca",
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            int n = 0;
            RegistroLeggi(cn, SQLUltimaRicerca, r.Riepilogo, &somme, [&](RigaRegistro&& riga) {
                // Four texts are common to all modes, then each mode adds its own: two in the
                // summary make 6, seven in either detail make 11, equal to the column counts set
                // by InitializeLvwRegistroVendite.
                QStringList testi{riga.Testata, riga.Numero, riga.Prezzo, riga.Copie};
                if (r.Riepilogo)
                    testi << QString() << QString();
                else if (mAnnuale)
                    testi << riga.DataVendita << riga.Cliente << riga.Operatore << riga.DL << riga.VendutoDa << QString() << QString();
                else
                    testi << riga.DataVendita << riga.Cliente << riga.Operatore << riga.VendutoDa << riga.DL << riga.PrezzoNetto
                          << riga.PrezzoCessione;
                // Created without a parent, so nothing appears yet and this procedure owns the
                // item until addTopLevelItems takes it over.
                auto* item = new QTreeWidgetItem(testi);
                // Price and copies, columns 2 and 3, are aligned right in every mode; the detail
                // adds column 4, the sale date. This repeats the alignment of the headings.
                for (int c = 2; c < (r.Riepilogo ? 4 : 5); ++c)
                    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                items.append(item);
                // With 200 rows, events run after rows 64, 128 and 192. The user can work the
                // controls in those moments, so the layout of a row depends on r and not on the
                // checkbox.
                if (++n % kRigheTraEventi == 0)
                    QCoreApplication::processEvents();
            });
            return true;
        },
        [&](const Failure&) {
            // The rows read before the failure belong to no tree, so they are deleted here;
            // clearing the list then drops the dangling pointers.
            qDeleteAll(items);
            items.clear();
            return false;
        });

    // This way out leaves the title filter and its text in place, so the same search can be
    // repeated; only a completed one resets them.
    if (!letto) {
        FigureMostra(FigureVuote());
        // What the print would run is no longer what the window shows.
        cmdPrint->setEnabled(false);
        cmdCerca->setEnabled(true);
        QApplication::restoreOverrideCursor();
        RicercaNonCompletata(windowTitle());
        return;
    }

    QFont f = mLista->font();
    f.setPointSize(8);
    mLista->setFont(f);
    if (items.isEmpty()) {
        ElencoVuoto();
    } else {
        mLista->addTopLevelItems(items);
        // Without a column chosen by the user the rows keep the order in which the statement gave
        // them.
        if (mOrdine >= 0)
            mLista->sortItems(mOrdine, Qt::AscendingOrder);
        // The figures are worked out under a boundary of their own: if that fails, the rows stay
        // on show, but the figures return to "0" and the print is disabled, as it would carry
        // those figures.
        const bool mostrate = ProceduraCon(
            "Cerca", [&] { FigureMostra(FigureCalcola(somme)); return true; }, [](const Failure&) { return false; });
        if (!mostrate)
            FigureMostra(FigureVuote());
        cmdPrint->setEnabled(mostrate);
    }
    cmdCerca->setEnabled(true);
    // This also happens when nothing was found. The kept statement already holds the chosen
    // title's key, so a later print is still limited to it.
    IDProdFiltro = 0;
    txtDescrizioneTitolo->setText(QStringLiteral("Tutti"));
    QApplication::restoreOverrideCursor();
}

// Lets the user pick one title for the next search. Cancelling, or confirming without a choice,
// leaves the earlier filter and its text as they were.
void RegistroVenditeFinestra::TitoloFind()
{
    Procedura("TitoloFind", [&] {
        const int dl = cboDL->currentIndex() >= 0 ? cboDL->currentData().toInt() : 0;
        // The picker's own source of titles, of one distributor when one is chosen.
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"), {{"Sorgente", 0}, {"IDDL", dl}});
        if (!Finestre::ModaleRet(cerca))
            return;
        const int scelto = Finestre::CampoGet(cerca, "IDProd").toInt();
        if (scelto == 0)
            return;  // confirmed with nothing chosen
        IDProdFiltro = scelto;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        txtDescrizioneTitolo->setText(getTestataDescrizioneIDProd(cn, scelto));
        cmdCerca->setFocus();
    });
}

// Cerca passes IDFornitoreFiltro on without resetting it, so the supplier holds over several
// searches; Caricamento and Chiusura set it back to 0.
void RegistroVenditeFinestra::FornitoreFind()
{
    SoggettoSearch(SoggettiElenco{}, txtFornitore, IDFornitoreFiltro, true, QStringLiteral("FO"));
    cmdCerca->setFocus();
}

// Runs the last search's statement again over a new connection. The printed rows are those the
// database holds now, while the figures come ready in dati, so a sale recorded after the search
// can appear among the rows without being in the totals.
void RegistroVenditeFinestra::StampaEsegui(const char* procedura, const RegistroStampaDati& dati)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Procedura(procedura, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The engine is kept in the member mStampa because the preview outlives this call.
        RegistroStampa(cn, SQLUltimaRicerca, dati, mStampa);
    });
    QApplication::restoreOverrideCursor();
}

// Takes F6 and F8 both when they reach the window itself and when eventFilter passes them on;
// other keys keep the base dialog's behaviour.
void RegistroVenditeFinestra::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F6:
        TitoloFind();
        return;
    case Qt::Key_F8:
        FornitoreFind();
        return;
    default:
        break;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool RegistroVenditeFinestra::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (watched == txtDescrizioneTitolo) {
            TitoloFind();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The function keys belong to the window, whichever control has the focus.
        if (key->key() == Qt::Key_F6 || key->key() == Qt::Key_F8) {
            // The handler is called directly and the event then stops here, so the focused control
            // does not see the key and the picker opens only once.
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // In the period register Enter released in a list or a date searches; never inside a
        // search that is still reading (cmdCerca is disabled then).
        if (mAnnuale && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (watched == cboDL || watched == cboOperatore || qobject_cast<QDateTimeEdit*>(watched))) {
            if (cmdCerca->isEnabled())
                cmdCerca->click();
            // The release is consumed even while a search is running, so it has no other effect in
            // the control.
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (auto* d = qobject_cast<QDateTimeEdit*>(watched)) {
            QFont f = d->font();
            // Bold marks the date that has the focus. The event is not consumed: it goes on to the
            // base class, and the picker still handles its own focus.
            f.setBold(event->type() == QEvent::FocusIn);
            d->setFont(f);
        }
        break;
    default:
        break;
    }
    return FinestraDialogo::eventFilter(watched, event);
}
