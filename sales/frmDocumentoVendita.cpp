/*
 * Turns the open sale into customer documents, one per page of the tab control. Caricamento resets
 * the window, counts the sale's rows by kind and lets DatiLoad fill the lists for the customer in
 * IDCliente. The combo handlers copy the choices into Dati, which DocumentiCreate packs into a
 * request and sends in one transaction, writing the new ids and numbers back into Dati. The result
 * list, the print command and the "Documento" button then work from those ids. Page index 0 or 1
 * means the same page in the combos, Dati, Report and the request.
 */
#include "sales/frmDocumentoVendita.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/ListFillers.h"
#include "documents/DocumentoPrint.h"
#include "parties/SoggettiLookups.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "sales/DocumentiVendita.h"

namespace {

// Shown while no customer is chosen. The code tests IDCliente against 0 and not this text, so the
// wording can change freely.
const QString kClienteVuoto = QStringLiteral("Selezinare Un Cliente...");

// The id of the logged-in user, or 0 when there is no application object or nobody is logged in.
int operatore()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}

}  // namespace

// Builds the widgets and connections once. The lists stay empty here, because the sale and the
// customer are known only when Caricamento runs.
frmDocumentoVendita::frmDocumentoVendita(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Documento"));
    auto* layout = new QVBoxLayout(this);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(new QLabel(QStringLiteral("Cliente F8:"), this));
    txtCliente = new QLineEdit(kClienteVuoto, this);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    txtCliente->setReadOnly(true);
    cliente->addWidget(txtCliente, 1);
    layout->addLayout(cliente);

    tbProdotti = new QTabWidget(this);
    tbProdotti->setObjectName(QStringLiteral("tbProdotti"));
    const char* pagine[] = {"Editoriali", "Non Editoriali"};
    for (int i = 0; i < 2; ++i) {
        auto* pagina = new QWidget(tbProdotti);
        auto* g = new QGridLayout(pagina);
        cboTipoDocumento[i] = new QComboBox(pagina);
        cboTipoDocumento[i]->setObjectName(QStringLiteral("cboTipoDocumento%1").arg(i));
        cboTipoPagamento[i] = new QComboBox(pagina);
        cboTipoPagamento[i]->setObjectName(QStringLiteral("cboTipoPagamento%1").arg(i));
        lblTipoPagamento[i] = new QLabel(QStringLiteral("Tipo pagamento:"), pagina);
        g->addWidget(new QLabel(QStringLiteral("Tipo documento:"), pagina), 0, 0);
        g->addWidget(cboTipoDocumento[i], 0, 1);
        g->addWidget(lblTipoPagamento[i], 1, 0);
        g->addWidget(cboTipoPagamento[i], 1, 1);
        // The summary setting belongs to the customer and not to a page, so one read-only box on
        // the first page serves both.
        if (i == 0) {
            txtDocumentoRiepilogativo = new QLineEdit(pagina);
            txtDocumentoRiepilogativo->setObjectName(QStringLiteral("txtDocumentoRiepilogativo"));
            txtDocumentoRiepilogativo->setReadOnly(true);
            g->addWidget(new QLabel(QStringLiteral("Tipo documento riepilogativo:"), pagina), 2, 0);
            g->addWidget(txtDocumentoRiepilogativo, 2, 1);
        }
        g->setRowStretch(3, 1);
        tbProdotti->addTab(pagina, QLatin1String(pagine[i]));
        // The index is -1 when a list is emptied. Ignoring it keeps the last choice in Dati from
        // being overwritten with an empty one.
        connect(cboTipoDocumento[i], &QComboBox::currentIndexChanged, this, [this, i](int n) {
            if (n >= 0)
                cboTipoDocumento_Click(i);
        });
        connect(cboTipoPagamento[i], &QComboBox::currentIndexChanged, this, [this, i](int n) {
            if (n >= 0)
                cboTipoPagamento_Click(i);
        });
    }
    layout->addWidget(tbProdotti);

    layout->addWidget(new QLabel(QStringLiteral("Documenti generati:"), this));
    lstMsg = new QListWidget(this);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    layout->addWidget(lstMsg, 1);

    auto* comandi = new QHBoxLayout;
    cmdDocumento = new QPushButton(QStringLiteral("&Documento..."), this);
    cmdDocumento->setObjectName(QStringLiteral("cmdDocumento"));
    chkPrintAuto = new QCheckBox(QStringLiteral("Stampa &documenti"), this);
    chkPrintAuto->setObjectName(QStringLiteral("chkPrintAuto"));
    cmdPrint = new QPushButton(QStringLiteral("&Stampa"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Genera"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    comandi->addWidget(cmdDocumento);
    comandi->addWidget(chkPrintAuto);
    comandi->addStretch(1);
    comandi->addWidget(cmdPrint);
    comandi->addWidget(cmdOk);
    comandi->addWidget(cmdCancel);
    layout->addLayout(comandi);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { DocumentiPrint(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Each item carries its document's id under Qt::UserRole. Clicking one remembers the id and
    // enables "Documento", which would otherwise have no document to open.
    connect(lstMsg, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        mSelezionato = item->data(Qt::UserRole).toInt();
        cmdDocumento->setEnabled(true);
    });
    connect(cmdDocumento, &QPushButton::clicked, this, [this] {
        if (QWidget* d = Finestre::PreparaSegnalando("cmdDocumento_Click", QStringLiteral("frmDocumento"), {{"IDDocumento", mSelezionato}}))
            Finestre::ModaleMostra(d);
    });
    // Key preview: F8 whichever control has the focus.
    installEventFilter(this);
    // This has to follow the creation of the widgets: findChildren returns those existing now, and
    // a control added later would not see F8.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    resize(560, 420);
}

// Defaulted here and not in the header, because the unique_ptr members need the complete
// ReportEngine type to delete it, and the header only declares that class.
frmDocumentoVendita::~frmDocumentoVendita() = default;

// A key press is offered to the focused control first and, if unhandled, to its parents, so only
// the focused control or the window itself is accepted as the target. Returning true stops the key
// there. The active modal window must be this one, otherwise F8 pressed in a dialog opened on top
// could start a second customer search.
bool frmDocumentoVendita::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8 && isVisible() &&
        (watched == this || watched == QApplication::focusWidget()) && QApplication::activeModalWidget() == this) {
        ClienteScegli();
        return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// Puts the window back to its starting state before reading anything, so that choices, generated
// ids and list entries from an earlier use cannot be mixed with the new sale. The opener must have
// set IDDocumento and IDCliente by now.
void frmDocumentoVendita::Caricamento()
{
    ret = false;
    mSelezionato = 0;
    for (DatiDocumento& d : Dati)
        d = DatiDocumento();
    lstMsg->clear();
    cmdDocumento->setEnabled(false);
    cmdPrint->setEnabled(false);
    cmdOk->setEnabled(true);
    chkPrintAuto->setEnabled(true);
    txtCliente->setText(kClienteVuoto);
    txtDocumentoRiepilogativo->clear();
    for (int i = 0; i < 2; ++i) {
        cboTipoDocumento[i]->setEnabled(true);
        cboTipoPagamento[i]->setEnabled(true);
        // Emptying the lists sends index changes. The blockers hold them back and end with each
        // turn of the loop, so the fills done later by DatiLoad are not silenced by them.
        const QSignalBlocker a(cboTipoDocumento[i]), b(cboTipoPagamento[i]);
        cboTipoDocumento[i]->clear();
        cboTipoPagamento[i]->clear();
    }
    VenditaAnalisi();
    // The second page is reachable only when the analysis counted rows that are not publications,
    // so VenditaAnalisi has to run first.
    tbProdotti->setTabEnabled(1, mNonEditoriali > 0);
    // A customer set by the opener has only an id so far, so the name is read here. One picked
    // with F8 goes through SoggettoSearch, which is handed the text box as well.
    if (IDCliente != 0) {
        Procedura("Form_Load", [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            txtCliente->setText(SoggettoRagionesocialeGet(cn, IDCliente));
        });
    }
    DatiLoad();
}

// Forgets the customer, so the next opening starts without one unless the opener sets it. ret is
// left alone for the opener to read.
void frmDocumentoVendita::Chiusura()
{
    IDCliente = 0;
}

// Stores how many rows of the sale are publications and how many are other goods. The leading ::
// calls the free function of the same name; without it the name would find this method.
void frmDocumentoVendita::VenditaAnalisi()
{
    Procedura("VenditaAnalisi", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const AnalisiVendita a = ::VenditaAnalisi(cn, IDDocumento);
        mEditoriali = a.Editoriali;
        mNonEditoriali = a.NonEditoriali;
    });
}

// Fills both pages from the customer's settings. It runs on loading and again after F8, and
// without a customer it only disables the pages.
void frmDocumentoVendita::DatiLoad()
{
    if (IDCliente == 0) {
        tbProdotti->setEnabled(false);
        return;
    }
    Procedura("DatiLoad", [&] {
        int pagamento = 0;
        // The inner block ends the connection's life before the list fillers run, which are not
        // given it.
        int riepilogo = 0;
        {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            pagamento = SoggettoIDTipoPagamentoGet(cn, IDCliente);
            riepilogo = SoggettoDocumentoRiepilogativoGet(cn, IDCliente);
        }
        for (QComboBox* c : cboTipoPagamento)
            TipiPagamentoLoad(c, pagamento);
        struct Impostazione {
            const char* testo;
            int tipo;
        };
        // Indexed by the customer's summary setting. A setting of 1, for example, shows
        // "Fatturazione Differita" and loads the document types with 9, while 0 and 2 load them
        // with 7. The range check below protects the array; any other value leaves the text and
        // the document lists as they are.
        static const Impostazione impostazioni[] = {{"Nessuno", 7}, {"Fatturazione Differita", 9}, {"Estratto Conto", 7}};
        if (riepilogo >= 0 && riepilogo <= 2) {
            txtDocumentoRiepilogativo->setText(QLatin1String(impostazioni[riepilogo].testo));
            for (QComboBox* c : cboTipoDocumento)
                TipiDocumentoByIDTipoSoggettoLoad(c, QStringLiteral("CL"), QStringLiteral("-"), impostazioni[riepilogo].tipo);
        }
        // A preselection counts as a selection.
        for (int i = 0; i < 2; ++i) {
            if (cboTipoDocumento[i]->currentIndex() >= 0)
                cboTipoDocumento_Click(i);
            if (cboTipoPagamento[i]->currentIndex() >= 0)
                cboTipoPagamento_Click(i);
        }
        tbProdotti->setEnabled(true);
    });
}

// Records the chosen document type and shows the payment choice only for an accounting type. If
// the lookup fails, contabile is still false and the payment choice is hidden. Hiding it does not
// clear the payment already stored in Dati.
void frmDocumentoVendita::cboTipoDocumento_Click(int pagina)
{
    Dati[pagina].IDTipoDocumento = cboTipoDocumento[pagina]->currentData().toInt();
    Dati[pagina].Descrizione = cboTipoDocumento[pagina]->currentText();
    bool contabile = false;
    Procedura("cboTipoDocumento_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        contabile = TipoDocumentoIsContabile(cn, Dati[pagina].IDTipoDocumento);
    });
    lblTipoPagamento[pagina]->setVisible(contabile);
    cboTipoPagamento[pagina]->setVisible(contabile);
}

void frmDocumentoVendita::cboTipoPagamento_Click(int pagina)
{
    Dati[pagina].IDTipoPagamento = cboTipoPagamento[pagina]->currentData().toInt();
}

// The search receives the name box and IDCliente to fill in. DatiLoad must follow it, because the
// payment and document lists depend on the customer.
void frmDocumentoVendita::ClienteScegli()
{
    SoggettoSearch(SoggettiElenco{}, txtCliente, IDCliente, false, QStringLiteral("CL"));
    DatiLoad();
    cmdOk->setFocus();
}

// Generates the documents once. A missing customer or a failed creation leaves the choices
// enabled, so the cashier can correct them and try again.
void frmDocumentoVendita::cmdOk_Click()
{
    if (IDCliente == 0) {
        MsgBox(QStringLiteral("E' necessario selezionario un cliente a cui emettere i documenti"), vbExclamation);
        return;
    }
    if (!DocumentiCreate()) {
        ret = false;
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Crea Documento"));
        return;
    }
    // The sale's document is gone after a successful creation, so the choices and "Genera" are
    // locked against a second run. Printing is enabled instead and can be repeated.
    for (int i = 0; i < 2; ++i) {
        cboTipoDocumento[i]->setEnabled(false);
        cboTipoPagamento[i]->setEnabled(false);
    }
    cmdOk->setEnabled(false);
    chkPrintAuto->setEnabled(false);
    cmdPrint->setEnabled(true);
    if (chkPrintAuto->isChecked())
        DocumentiPrint();
    ret = true;
}

// Builds the request from Dati, creates the documents in one transaction and lists them. False
// means that nothing was committed and that Dati and the list are unchanged.
bool frmDocumentoVendita::DocumentiCreate()
{
    // Read once, so the documents and the list text carry the same day even if midnight passes in
    // between.
    const QDate oggi = Clock::today();
    DocumentiVenditaRichiesta r;
    r.IDDocumentoVendita = IDDocumento;
    r.IDCliente = IDCliente;
    r.Data = oggi;
    r.IDOperatore = operatore();
    for (int i = 0; i < 2; ++i) {
        r.IDTipoDocumento[i] = Dati[i].IDTipoDocumento;
        r.Descrizione[i] = Dati[i].Descrizione;
        r.IDTipoPagamento[i] = Dati[i].IDTipoPagamento;
    }
    // Declared outside the lambda because the ids and numbers are needed after the commit.
    DocumentiVenditaCreati creati;
    // The documents, their rows and the sale's deletion stand or fall together.
    const bool fatto = Procedura("DocumentiCreate", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        creati = DocumentiVenditaCrea(cn, r);
        cn.commitOrThrow();
        return true;
    });
    // Dati and the list are touched only past this point, so an undone document can be neither
    // shown nor printed.
    if (!fatto)
        return false;
    const QString data = oggi.toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 0; i < 2; ++i) {
        Dati[i].IDDocumento = creati.Pagina[i].IDDocumento;
        Dati[i].Numero = creati.Pagina[i].Numero;
        // An id of 0 means no document was made for this page, so it gets no list entry.
        if (Dati[i].IDDocumento == 0)
            continue;
        // Number 12 with id 345 is listed as the type's description, "N° 12", the day and "#345".
        // Passing lstMsg to the constructor adds the item and gives the list its ownership.
        auto* item = new QListWidgetItem(Dati[i].Descrizione + QStringLiteral(" N° ") + QString::number(Dati[i].Numero) +
                                             QStringLiteral(" del ") + data + QStringLiteral(" #") + QString::number(Dati[i].IDDocumento),
                                         lstMsg);
        item->setData(Qt::UserRole, Dati[i].IDDocumento);
    }
    return true;
}

// Prints the generated documents and skips a page whose id is 0. Each page hands over its own
// Report slot, so the second preview does not replace the first.
void frmDocumentoVendita::DocumentiPrint()
{
    for (int i = 0; i < 2; ++i)
        if (Dati[i].IDDocumento != 0)
            DocumentoPrint(Dati[i].IDDocumento, Report[i]);
}
