/*
 * Runs the window that collects a customer's documents of a date range into one summary document,
 * and its deferred invoice variant. A RiepilogoFinestra holds what differs between variants, while
 * DataDocumento() lets each derived class date the new document. Choosing a customer sets
 * mIDSoggetto; cmdOk_Click passes it to Genera, which runs the generator in a transaction, lists
 * the result and remembers its key for Stampa. mIDDocumento is the document to print, whereas
 * mFatto tells only what the last run made.
 */
#include "documents/frmFattureDifferite.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "documents/DocumentiFinestre.h"
#include "documents/DocumentoPrint.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/Transazione.h"
#include "platform/report/ReportEngine.h"

namespace {

QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // QDialog gives its buttons auto-default, which would let a focused button take Enter; without
    // it Enter stays with the default button, cmdOk.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The settings are copied, so a temporary may be passed, but the Riepilogo they point to is not
// and must outlive the window.
frmRiepilogoCliente::frmRiepilogoCliente(const RiepilogoFinestra& finestra, QWidget* parent)
    : FinestraDialogo(parent), mFinestra(finestra)
{
    setWindowTitle(finestra.titolo);
    setModal(true);
    HelpContextSet(this, finestra.help);

    txtCliente = new QLineEdit(this);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    txtCliente->setReadOnly(true);
    txtCliente->setToolTip(finestra.tooltipCliente);
    txtCliente->installEventFilter(this);
    dtpDal = CalendarioCrea(this, "dtpDal");
    dtpAl = CalendarioCrea(this, "dtpAl");
    lstDocumenti = new QListWidget(this);
    lstDocumenti->setObjectName(QString::fromLatin1(finestra.nomeLista));
    chkPrintAuto = new QCheckBox(QStringLiteral("Stampa"), this);
    chkPrintAuto->setObjectName(QStringLiteral("chkPrintAuto"));
    cmdPrint = pulsante(this, "cmdPrint", QStringLiteral("&Stampa"));
    cmdOk = pulsante(this, "cmdOk", QStringLiteral("&Genera"));
    cmdOk->setDefault(true);
    cmdCancel = pulsante(this, "cmdCancel", QStringLiteral("Chiudi"));

    mGriglia = new QGridLayout;
    mGriglia->addWidget(new QLabel(QStringLiteral("Cliente F8 :"), this), 0, 0);
    mGriglia->addWidget(txtCliente, 0, 1, 1, 3);
    mGriglia->addWidget(new QLabel(QStringLiteral("Dal:"), this), 1, 0);
    mGriglia->addWidget(dtpDal, 1, 1);
    // Row 2 is left empty after this one for a derived window: frmFattureDifferite puts its
    // invoice date there.
    mGriglia->addWidget(new QLabel(QStringLiteral("Al:"), this), 1, 2);
    mGriglia->addWidget(dtpAl, 1, 3);
    mGriglia->addWidget(new QLabel(finestra.etichettaLista, this), 3, 0, 1, 4);
    mGriglia->addWidget(lstDocumenti, 4, 0, 1, 4);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(chkPrintAuto);
    pulsanti->addWidget(cmdPrint);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdCancel);
    auto* tutto = new QVBoxLayout(this);
    tutto->addLayout(mGriglia);
    tutto->addLayout(pulsanti);

    connect(cmdOk, &QPushButton::clicked, this, &frmRiepilogoCliente::cmdOk_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmRiepilogoCliente::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The key read here was stored under Qt::UserRole by Genera. A click picks an earlier document
    // for printing, until the next run that makes one replaces it.
    connect(lstDocumenti, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* voce) { mIDDocumento = voce->data(Qt::UserRole).toInt(); });
}

// Defined here and not in the header because the header only forward-declares ReportEngine, and
// the unique_ptr needs the complete type to delete it.
frmRiepilogoCliente::~frmRiepilogoCliente() = default;

void frmRiepilogoCliente::Caricamento()
{
    const QDate oggi = Clock::today();
    dtpDal->setDate(oggi);
    dtpAl->setDate(oggi);
    lstDocumenti->clear();
    chkPrintAuto->setChecked(false);
    cmdPrint->setEnabled(mFinestra.stampaSempreAttiva);
    // Only a document made or chosen in this showing is printed: the list shows no other.
    mIDDocumento = 0;
}

// Key and text are cleared together: cmdOk_Click tests only mIDSoggetto, so a leftover key would
// let a run start for a customer no longer shown.
void frmRiepilogoCliente::Chiusura()
{
    mIDSoggetto = 0;
    txtCliente->clear();
}

void frmRiepilogoCliente::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        ClienteScegli(false);
        return;
    }
    // QDialog closes on Escape, so accepting the key without passing it on keeps the window open.
    if (event->key() == Qt::Key_Escape && !mFinestra.escChiude) {
        event->accept();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool frmRiepilogoCliente::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCliente && event->type() == QEvent::MouseButtonDblClick) {
        ClienteScegli(mFinestra.doppioClicTutti);
        return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// With tutti false the search is narrowed by the window's DocumentoRiepilogo setting and focus
// then moves to cmdOk, so Enter starts the run. With tutti true the criteria keep their defaults
// and focus is left alone.
void frmRiepilogoCliente::ClienteScegli(bool tutti)
{
    SoggettiElenco elenco;
    if (!tutti) {
        elenco.SenzaSoggettoUno = true;
        elenco.DocumentoRiepilogo = mFinestra.DocumentoRiepilogo;
    }
    SoggettoSearch(elenco, txtCliente, mIDSoggetto, tutti, QStringLiteral("CL"));
    if (!tutti)
        cmdOk->setFocus(Qt::OtherFocusReason);
}

bool frmRiepilogoCliente::Genera(int IDSoggetto)
{
    const Riepilogo& r = *mFinestra.riepilogo;
    // The dates are read once, before the transaction, so the list entry below shows the same date
    // that the generator received.
    const RiepilogoRichiesta richiesta{IDSoggetto, dtpDal->date(), dtpAl->date(), DataDocumento()};
    RiepilogoEsito esito;
    // The body returns true only after the generation has ended, so true means a completed run,
    // even one without a document.
    const bool fatto = Procedura(r.Procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        esito = InTransazione(cn, [&] { return RiepilogoGenera(cn, r, richiesta); });
        return true;
    });
    // Reset on every run: mIDDocumento may still hold an earlier document, and a run that makes
    // nothing must not have cmdOk_Click print that one again.
    mFatto = 0;
    if (!fatto)
        return false;
    // The message needs both conditions: when esito.Cliente is not set, a run without a document
    // ends silently.
    if (esito.Cliente && esito.IDDocumento == 0) {
        MsgBox(mFinestra.nessunaFonte, mFinestra.nessunaFonteIcona ? vbExclamation : vbOKOnly, ProgramTitle());
        if (!mFinestra.stampaSempreAttiva)
            cmdPrint->setEnabled(false);
    }
    if (esito.IDDocumento != 0) {
        // Giving the list as parent appends the entry. Number 12 dated 5 March 2024 reads "N° 12
        // del 05/03/2024".
        auto* voce = new QListWidgetItem(QStringLiteral("N° ") + QString::number(esito.Numero) + QStringLiteral(" del ") +
                                             richiesta.Data.toString(QStringLiteral("dd/MM/yyyy")),
                                         lstDocumenti);
        voce->setData(Qt::UserRole, esito.IDDocumento);
        mIDDocumento = esito.IDDocumento;
        mFatto = esito.IDDocumento;
        cmdPrint->setEnabled(true);
    }
    // An empty run is logged too, and its message then ends in 0.
    OperazioneLogAdd(QStringLiteral("FTDIFF_INS"), r.MessaggioLog + QString::number(esito.IDDocumento));
    return true;
}

void frmRiepilogoCliente::cmdOk_Click()
{
    if (mIDSoggetto == 0) {
        MsgBox(mFinestra.nessunCliente, vbExclamation, ProgramTitle());
        return;
    }
    if (!Genera(mIDSoggetto)) {
        MsgBox(mFinestra.fallimento, vbExclamation, mFinestra.fallimentoTitolo.isEmpty() ? ProgramTitle() : mFinestra.fallimentoTitolo);
        return;
    }
    // A run that made nothing prints nothing.
    if (chkPrintAuto->isChecked() && mFatto != 0)
        Stampa();
}

void frmRiepilogoCliente::cmdPrint_Click()
{
    Stampa();
}

// The check matters where stampaSempreAttiva keeps the button enabled from the start: pressing it
// with no document made or clicked does nothing.
void frmRiepilogoCliente::Stampa()
{
    if (mIDDocumento != 0)
        DocumentoPrint(mIDDocumento, mEngine);
}

// ---- Deferred invoices ----

namespace {

// Switches not set here keep their defaults: Escape closes the window, printing waits for a
// document, and a double click offers the same customers as F8.
RiepilogoFinestra fattureDifferite()
{
    RiepilogoFinestra f;
    f.riepilogo = &RiepilogoFatturaDifferita();
    f.titolo = QStringLiteral("Fatturazione Differita");
    f.tooltipCliente = QStringLiteral("Selezionare Un Cliente...");
    f.nomeLista = "lstFatture";
    f.etichettaLista = QStringLiteral("Fatture generate:");
    f.nessunaFonte = QStringLiteral(" Nessuna bolla da fatturare per il cliente selezionato ");
    f.fallimento = QStringLiteral("Impossibile completare l'operazione.");
    f.fallimentoTitolo = QStringLiteral("Crea Documento");
    f.nessunCliente = QStringLiteral("E' necessario selezionare un cliente a cui emettere il documento di vendita");
    f.help = 261;
    f.DocumentoRiepilogo = 1;
    return f;
}

}  // namespace

frmFattureDifferite::frmFattureDifferite(QWidget* parent) : frmRiepilogoCliente(fattureDifferite(), parent)
{
    DTFattura = CalendarioCrea(this, "DTFattura");
    lstFatture = lstDocumenti;
    griglia()->addWidget(new QLabel(QStringLiteral("Data Fattura"), this), 2, 0);
    griglia()->addWidget(DTFattura, 2, 1);
    // DTFattura is created after all the base widgets and would come last in the tab order; this
    // puts it right after the range.
    setTabOrder(dtpAl, DTFattura);
}

QDate frmFattureDifferite::DataDocumento() const
{
    return DTFattura->date();
}

void frmFattureDifferite::Caricamento()
{
    frmRiepilogoCliente::Caricamento();
    DTFattura->setDate(Clock::today());
}
