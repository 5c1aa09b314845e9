/*
 * Lets the user pick a distributor and one of its statements, and shows the lines and totals in
 * two grids. Control runs through the combo boxes' index signals: a new distributor refills the
 * statement list, which selects its first entry, which loads that statement into mMostrato and the
 * grids. Printing takes its figures from mMostrato, while the check and message windows receive
 * the current keys. Because code as well as the user can trigger the signals, the list is refilled
 * with them blocked.
 */
#include "documents/statements/frmEstrattiConto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "documents/statements/ControlliEstratti.h"
#include "documents/statements/EstrattoContoStampa.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

constexpr int kHelp = 250;

// Adds to what the list holds, so callers clear it first. Only the first column of a flagged row
// turns red; the alignment is applied once the rows are in.
void righeMostra(QTreeWidget* lista, const QList<EstrattoContoRigaMostrata>& righe)
{
    for (const EstrattoContoRigaMostrata& r : righe) {
        QTreeWidgetItem* item = ListaReportAggiungi(lista, QString(), {r.testo, r.data, r.dare, r.avere});
        if (r.rosso)
            item->setForeground(0, QColor(255, 0, 0));
    }
    EstrattiAllinea(lista);
}

}  // namespace

frmEstrattiConto::frmEstrattiConto(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmEstrattiConto"));
    setWindowTitle(QStringLiteral("Estratti Conto"));
    setModal(true);

    lblDL = EtichettaNominata(this, "lblDL", QStringLiteral("Distributore:"));
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    lblEstrattiConto = EtichettaNominata(this, "lblEstrattiConto", QStringLiteral("Estratto Conto:"));
    cboEstrattiConto = new QComboBox(this);
    cboEstrattiConto->setObjectName(QStringLiteral("cboEstrattiConto"));
    cboEstrattiConto->setMinimumContentsLength(24);
    lblRighe = EtichettaNominata(this, "lblRighe", QStringLiteral("Righe:"));
    GrigliaEstratto = EstrattiLista(this, "GrigliaEstratto",
                                    {QStringLiteral("Causale"), QStringLiteral("Data Movimento"), QStringLiteral("Dare"), QStringLiteral("Avere")},
                                    {3000, 1500, 1500, 1500}, {1, 2, 3});
    lblTotali = EtichettaNominata(this, "lblTotali", QStringLiteral("Totali:"));
    // Keeps the same four columns as the grid above, since righeMostra fills both with the same
    // cells.
    GrigliaTotali = EstrattiLista(this, "GrigliaTotali",
                                  {QString(), QStringLiteral("Data Movimento"), QStringLiteral("Dare"), QStringLiteral("Avere")},
                                  {3000, 1500, 1500, 1500}, {1, 2, 3});
    cmdStampa = PulsanteNominato(this, "cmdStampa", QStringLiteral("&Stampa"));
    cmdVerifica = PulsanteNominato(this, "cmdVerifica", QStringLiteral("&Verifica"));
    cmdMessaggi = PulsanteNominato(this, "cmdMessaggi", QStringLiteral("&Messaggi"));
    CmdEsci = PulsanteNominato(this, "CmdEsci", QStringLiteral("Chiudi"));

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(lblDL, 0, 0);
    griglia->addWidget(cboDL, 0, 1);
    griglia->addWidget(lblEstrattiConto, 0, 2);
    griglia->addWidget(cboEstrattiConto, 0, 3);
    griglia->addWidget(lblRighe, 1, 0, 1, 4);
    griglia->addWidget(GrigliaEstratto, 2, 0, 1, 4);
    griglia->addWidget(lblTotali, 3, 0, 1, 4);
    griglia->addWidget(GrigliaTotali, 4, 0, 1, 4);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdStampa, cmdVerifica, cmdMessaggi})
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    pulsanti->addWidget(CmdEsci);
    griglia->addLayout(pulsanti, 5, 0, 1, 4);
    resize(620, 560);

    // currentIndexChanged also fires when code changes the index; EstrattiContoLoad counts on this
    // to load the first statement.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { cboDL_Click(); });
    connect(cboEstrattiConto, &QComboBox::currentIndexChanged, this, [this] { cboEstrattiConto_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(cmdVerifica, &QPushButton::clicked, this, [this] { cmdVerifica_Click(); });
    connect(cmdMessaggi, &QPushButton::clicked, this, [this] { cmdMessaggi_Click(); });
    connect(CmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here, where ReportEngine.h is included: the header only declares ReportEngine, and the
// unique_ptr needs the complete type to delete it.
frmEstrattiConto::~frmEstrattiConto() = default;

void frmEstrattiConto::Caricamento()
{
    mIDDL = 0;
    mIDEstrattoConto = 0;
    mMostrato = EstrattoContoMostrato();
    GrigliaEstratto->clear();
    GrigliaTotali->clear();
    {
        const QSignalBlocker blocco(cboEstrattiConto);
        cboEstrattiConto->clear();
    }
    // They stay disabled until EstrattoContoLoad has read a statement successfully.
    for (QPushButton* b : {cmdStampa, cmdVerifica, cmdMessaggi})
        b->setEnabled(false);
    // Comes last because a change of distributor runs cboDL_Click, which fills the lists;
    // resetting afterwards would wipe them.
    DLLoad(cboDL, false);
}

void frmEstrattiConto::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed here; other keys go on to the base class.
    if (event->key() == Qt::Key_F1) {
        HelpTopicMostra(kHelp);
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

void frmEstrattiConto::cboDL_Click()
{
    // Clearing the combo box gives index -1, which has no key to read.
    if (cboDL->currentIndex() < 0)
        return;
    mIDDL = VoceChiave(cboDL, cboDL->currentIndex());
    EstrattiContoLoad(mIDDL);
}

void frmEstrattiConto::EstrattiContoLoad(int IDDL)
{
    GrigliaEstratto->clear();
    GrigliaTotali->clear();
    QList<EstrattoContoVoce> voci;
    EstrattiContoElenco(IDDL, voci);
    {
        // Adding the first item to an empty combo box makes it current, which would load a
        // statement while the list is still being filled.
        const QSignalBlocker blocco(cboEstrattiConto);
        cboEstrattiConto->clear();
        for (const EstrattoContoVoce& v : voci)
            cboEstrattiConto->addItem(v.testo, v.IDEstrattoConto);
        // Undoes that automatic selection while signals are still blocked. Otherwise the index
        // would already be 0, and setting it to 0 below would emit nothing and load no statement.
        cboEstrattiConto->setCurrentIndex(-1);
    }
    cboEstrattiConto->setEnabled(cboEstrattiConto->count() > 0);
    if (cboEstrattiConto->count() > 0)
        cboEstrattiConto->setCurrentIndex(0);
}

void frmEstrattiConto::cboEstrattiConto_Click()
{
    if (cboEstrattiConto->currentIndex() < 0)
        return;
    mIDEstrattoConto = VoceChiave(cboEstrattiConto, cboEstrattiConto->currentIndex());
    EstrattoContoLoad(mIDEstrattoConto);
}

void frmEstrattiConto::EstrattoContoLoad(int IDEstrattoConto)
{
    GrigliaEstratto->clear();
    GrigliaTotali->clear();
    // The grids are filled whatever the result, so rows read before a failure are still shown; the
    // result decides only whether the buttons are enabled.
    const bool ok = EstrattoContoLeggi(IDEstrattoConto, mMostrato);
    righeMostra(GrigliaEstratto, mMostrato.righe);
    righeMostra(GrigliaTotali, mMostrato.totali);
    if (!ok)
        return;
    for (QPushButton* b : {cmdStampa, cmdVerifica, cmdMessaggi})
        b->setEnabled(true);
}

// The totals, date and number come from mMostrato, not from the key, so IDEstrattoConto must be
// the statement currently shown or the print would mix two statements.
bool frmEstrattiConto::EstrattoContoPrint(int IDEstrattoConto)
{
    EstrattoContoFormule f;
    f.totaleDare = mMostrato.totaleDare;
    f.totaleAvere = mMostrato.totaleAvere;
    f.saldo = mMostrato.saldo;
    f.data = mMostrato.dataTesto;
    f.numero = mMostrato.numero;
    // The leading :: selects the free function; the plain name would find this method. mStampa
    // belongs to the window, so the preview's engine outlives this call.
    return ::EstrattoContoPrint(IDEstrattoConto, f, mStampa);
}

void frmEstrattiConto::cmdStampa_Click()
{
    if (cboEstrattiConto->currentIndex() < 0) {
        MsgBox(QStringLiteral("Devi Prima selezionare un Estratto Conto!!"), vbInformation, QStringLiteral("Attenzione"));
        return;
    }
    // Disabled during the print so that a second click cannot start another one over the same
    // mStampa. The result is not needed here, as the print function reports its own failures.
    cmdStampa->setEnabled(false);
    EstrattoContoPrint(mIDEstrattoConto);
    cmdStampa->setEnabled(true);
}

void frmEstrattiConto::cmdVerifica_Click()
{
    // No statement has been chosen since the window was loaded, so there is nothing to check.
    if (mIDEstrattoConto == 0)
        return;
    // The window is shown only if its preparation returned one. Both keys are passed because the
    // check reads the lines by statement and the documents by distributor.
    if (QWidget* w = Finestre::PreparaSegnalando("cmdVerifica_Click", QStringLiteral("frmEstrattoContoVerifica"),
                                                 {{"IDEstrattoConto", mIDEstrattoConto}, {"IDDL", mIDDL}}))
        Finestre::ModaleMostra(w);
}

void frmEstrattiConto::cmdMessaggi_Click()
{
    // The statement travels as IDRiferimento, next to the distributor's key.
    if (QWidget* w = Finestre::PreparaSegnalando("cmdMessaggi_Click", QStringLiteral("frmMessaggi"),
                                                 {{"Tipo", 0}, {"IDDL", mIDDL}, {"Riferimento", 4}, {"IDRiferimento", mIDEstrattoConto}}))
        Finestre::ModaleMostra(w);
}
