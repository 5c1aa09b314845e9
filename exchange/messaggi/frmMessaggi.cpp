/*
 * Runs the message list window: filters on top, results below, and buttons that act on the
 * selected row. Caricamento puts the opener's properties into the filters and may search at once;
 * MessaggiLoad turns the filters into conditions, fills the list and selects the first row. The
 * conditions of the last search stay in mUltima for the print, and the key of the selected row
 * stays in mSelezionato for editing and deletion. After the editor reports a change or a deletion
 * succeeds, the search runs again.
 */
#include "exchange/messaggi/frmMessaggi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/DataDigitabile.h"
#include "core/DataFiltro.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/ListaReport.h"
#include "documents/engine/Giacenze.h"
#include "exchange/messaggi/frmMessaggio.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

QComboBox* combo(QWidget* owner, const char* nome, const QStringList& voci = {})
{
    auto* c = new QComboBox(owner);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(voci);
    return c;
}

QDateTimeEdit* dataCampo(QWidget* owner, const char* nome)
{
    QDateTimeEdit* d = DataFiltroCrea(owner, nome);
    DataDigitabile(d);
    return d;
}

// Positions of two hidden list columns. They are never shown, but their texts decide whether a row
// may be deleted, so they must follow any change in the column order.
constexpr int kColonnaInvio = 4;
constexpr int kColonnaTipo = 5;

}  // namespace

frmMessaggi::frmMessaggi(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmMessaggi"));
    setWindowTitle(QStringLiteral("Messaggi"));
    setModal(true);

    Frame1 = new QGroupBox(QStringLiteral("Ricerca"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = EtichettaNominata(Frame1, "Label1", QStringLiteral("Tipo Messaggio:"));
    // The position of each entry is the search kind itself (0, 1, 2) and is passed on unchanged,
    // so reordering the entries would change what is searched.
    cboMsg = combo(Frame1, "cboMsg", {QStringLiteral("Ricevuti"), QStringLiteral("Inviati"), QStringLiteral("Da Inviare")});
    Label4 = EtichettaNominata(Frame1, "Label4", QStringLiteral(" Distributore:"));
    cboDL = combo(Frame1, "cboDL");
    Label7 = EtichettaNominata(Frame1, "Label7", QStringLiteral("Riferito:"));
    // The positions match MessaggiRicerca::riferimento, with "Tutti" at 0 adding no condition.
    cboRiferimento = combo(Frame1, "cboRiferimento", {QStringLiteral("Tutti"), QStringLiteral("Nessuno"), QStringLiteral("Prodotto"),
                                                      QStringLiteral("Bolla"), QStringLiteral("Estratto Conto")});
    chkData = new QCheckBox(QStringLiteral("Attiva Ricerca per Data"), Frame1);
    chkData->setObjectName(QStringLiteral("chkData"));
    Label6 = EtichettaNominata(Frame1, "Label6", QStringLiteral("Dal :"));
    dtpDal = dataCampo(Frame1, "dtpDal");
    Label5 = EtichettaNominata(Frame1, "Label5", QStringLiteral("Al:"));
    dtpAl = dataCampo(Frame1, "dtpAl");
    cmdCerca = PulsanteNominato(Frame1, "cmdCerca", QStringLiteral("&Cerca"));

    Label2 = EtichettaNominata(this, "Label2", QStringLiteral("Messaggi"));
    // The headings set the column order that MessaggiLoad must follow when it adds a row.
    lvwMessaggi = ListaReportCrea(this, "lvwMessaggi",
                                  {QStringLiteral("Fornitore"), QStringLiteral("Oggetto"), QStringLiteral("Riferito"), QStringLiteral("Data"),
                                   QStringLiteral("InfoRivDataInvio"), QStringLiteral("Tipo")},
                                  {2000, 3500, 2500, 1500, 0, 0});
    lvwMessaggi->setColumnHidden(kColonnaInvio, true);
    lvwMessaggi->setColumnHidden(kColonnaTipo, true);
    // Keeps the rows in the order of the query, by message key.
    lvwMessaggi->setSortingEnabled(false);
    LblCount = EtichettaNominata(this, "LblCount", QString());
    cmdModify = PulsanteNominato(this, "cmdModify", QStringLiteral("&Visualizza"));
    cmdNuovo = PulsanteNominato(this, "cmdNuovo", QStringLiteral("&Nuovo"));
    cmdDelete = PulsanteNominato(this, "cmdDelete", QStringLiteral("&Elimina"));
    cmdPrint = PulsanteNominato(this, "cmdPrint", QStringLiteral("&Stampa"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* filtri = new QGridLayout(Frame1);
    filtri->addWidget(Label1, 0, 0);
    filtri->addWidget(cboMsg, 0, 1);
    filtri->addWidget(Label4, 0, 2);
    filtri->addWidget(cboDL, 0, 3);
    filtri->addWidget(Label7, 1, 0);
    filtri->addWidget(cboRiferimento, 1, 1);
    filtri->addWidget(chkData, 1, 2, 1, 2);
    filtri->addWidget(Label6, 2, 0);
    filtri->addWidget(dtpDal, 2, 1);
    filtri->addWidget(Label5, 2, 2);
    filtri->addWidget(dtpAl, 2, 3);
    filtri->addWidget(cmdCerca, 2, 4);
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Frame1, 0, 0, 1, 2);
    griglia->addWidget(Label2, 1, 0, 1, 2);
    griglia->addWidget(lvwMessaggi, 2, 0, 1, 2);
    griglia->addWidget(LblCount, 3, 0, 1, 2);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {cmdModify, cmdNuovo, cmdDelete, cmdPrint})
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdChiudi);
    griglia->addLayout(pulsanti, 4, 0, 1, 2);
    resize(720, 480);
    for (QWidget* w : {static_cast<QWidget*>(cboDL), static_cast<QWidget*>(cboMsg), static_cast<QWidget*>(cboRiferimento)})
        FocusHighlightAttach(w);

    // Connected after the entries were added, so filling the combo does not run the handler.
    connect(cboMsg, &QComboBox::currentIndexChanged, this, [this] { cboMsg_Click(); });
    // clicked reports only the user's action, not setChecked, which is why Caricamento calls
    // chkData_Click itself.
    connect(chkData, &QCheckBox::clicked, this, [this] { chkData_Click(); });
    connect(cmdCerca, &QPushButton::clicked, this, [this] { MessaggiLoad(); });
    connect(lvwMessaggi, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ItemSelect(item); });
    // Covers moves by keyboard and from code, which itemClicked does not report.
    connect(lvwMessaggi, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ItemSelect(item);
    });
    connect(lvwMessaggi, &QTreeWidget::itemDoubleClicked, this, [this] { MessaggioShow(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { MessaggioShow(); });
    connect(cmdNuovo, &QPushButton::clicked, this, [this] { cmdNuovo_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { MessaggiPrint(); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here, where ReportEngine is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
frmMessaggi::~frmMessaggi() = default;

// Brings the window to an empty state, copies the opener's properties into the filters and
// searches only if one of them is set. The filters must be complete before MessaggiLoad, which
// reads most of its input from the widgets. With Riferimento 3 and IDRiferimento 45, and the rest
// 0, it lists the received messages with Riferito 'B' and IDBolla 45.
void frmMessaggi::Caricamento()
{
    lvwMessaggi->clear();
    LblCount->clear();
    mSelezionato = 0;
    // Empty conditions would print every message, so the print button stays disabled until a
    // search has found rows.
    mUltima = MessaggiCondizioni();
    cmdPrint->setEnabled(false);
    cmdModify->setEnabled(false);
    cmdDelete->setEnabled(false);
    {
        // The signal is blocked and the handler called once below, so it also runs when the index
        // was already the wanted one and never runs twice.
        const QSignalBlocker blocco(cboMsg);
        cboMsg->setCurrentIndex(Tipo >= 0 && Tipo < cboMsg->count() ? Tipo : 0);
    }
    cboMsg_Click();
    DLLoad(cboDL, true, IDDL);
    // If the wanted distributor is not the one selected after loading, the first entry is chosen,
    // which MessaggiLoad takes as any distributor.
    if (IDDL == 0 || VoceChiave(cboDL, cboDL->currentIndex()) != IDDL)
        cboDL->setCurrentIndex(0);
    cboRiferimento->setCurrentIndex(Riferimento >= 0 && Riferimento < cboRiferimento->count() ? Riferimento : 0);
    const QDateTime oggi(Clock::today(), QTime(0, 0));
    dtpDal->setDateTime(oggi);
    dtpAl->setDateTime(oggi);
    chkData->setChecked(false);
    chkData_Click();
    if (Tipo != 0 || Riferimento != 0 || IDRiferimento != 0 || IDDL != 0)
        MessaggiLoad();
    // Without a search there is no current row; this then clears the selection and disables
    // deletion.
    ItemSelect(lvwMessaggi->currentItem());
}

// Follows the chosen kind without searching: the list keeps its rows until the next search. Only
// the unsent kind offers "Modifica" and, if the selected row allows it, deletion.
void frmMessaggi::cboMsg_Click()
{
    mTipoCorrente = cboMsg->currentIndex();
    if (mTipoCorrente == 2) {
        cmdModify->setText(QStringLiteral("Modifica"));
        QTreeWidgetItem* item = lvwMessaggi->currentItem();
        cmdDelete->setEnabled(item && mSelezionato != 0 &&
                              MessaggioEliminabile(item->text(kColonnaTipo), item->text(kColonnaInvio)));
    } else {
        cmdModify->setText(QStringLiteral("Visualizza"));
        cmdDelete->setEnabled(false);
    }
}

void frmMessaggi::chkData_Click()
{
    const bool attiva = chkData->isChecked();
    dtpDal->setEnabled(attiva);
    dtpAl->setEnabled(attiva);
    chkData->setText(attiva ? QStringLiteral("Disattiva Ricerca per data") : QStringLiteral("Attiva Ricerca per data"));
}

// Replaces the list with the result of the current filters. The conditions are stored in mUltima
// before the query runs, so the list and a later print work from the same pair.
void frmMessaggi::MessaggiLoad()
{
    lvwMessaggi->clear();
    MessaggiRicerca r;
    r.tipo = cboMsg->currentIndex();
    r.perData = chkData->isChecked();
    r.dal = dtpDal->dateTime();
    r.al = dtpAl->date();
    r.IDDL = cboDL->currentIndex() >= 1 ? VoceChiave(cboDL, cboDL->currentIndex()) : 0;
    r.riferimento = cboRiferimento->currentIndex();
    r.IDRiferimento = IDRiferimento;
    mUltima = MessaggiCondizioniDi(r);
    const bool ok = Procedura("MessaggiLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        MessaggiElenco(cn, mUltima, [this](const MessaggioVoce& v) {
            ListaReportAggiungi(lvwMessaggi, QString::number(v.IDMessaggio),
                                {v.RagioneSociale, v.Oggetto, v.Riferito, v.Data, v.InfoRivDataInvio, v.TipoMessaggio});
        });
        return true;
    });
    if (!ok)
        return;
    const int righe = lvwMessaggi->topLevelItemCount();
    LblCount->setText(QStringLiteral("Totale Record Trovati:") + QString::number(righe));
    if (righe > 0) {
        // Selecting the first row gives the edit and delete buttons a row to act on straight away.
        lvwMessaggi->setCurrentItem(lvwMessaggi->topLevelItem(0));
        cmdPrint->setEnabled(true);
        cmdModify->setEnabled(true);
    } else {
        cmdPrint->setEnabled(false);
        cmdModify->setEnabled(false);
        MsgBox(QStringLiteral("Nessun Messaggio Trovato ! "), vbExclamation);
    }
    // Needed for an empty result, where no row becomes current and the old key must be dropped.
    ItemSelect(lvwMessaggi->currentItem());
}

// Keeps mSelezionato and the delete button in step with the given row; a null item resets both,
// and key 0 means nothing is selected.
void frmMessaggi::ItemSelect(QTreeWidgetItem* item)
{
    if (!item) {
        mSelezionato = 0;
        cmdDelete->setEnabled(false);
        return;
    }
    mSelezionato = ListaReportChiave(item).toInt();
    cmdDelete->setEnabled(MessaggioEliminabile(item->text(kColonnaTipo), item->text(kColonnaInvio)));
}

// Opens the editor on a message, or on a new one when the key is 0. The editor's properties must
// be set before it is shown, and ret is read after ModaleMostra returns, to reload the list only
// when the editor reports a change.
void frmMessaggi::Editor(int IDMessaggio)
{
    auto* editor = WindowRegistry::get<frmMessaggio>(QStringLiteral("frmMessaggio"));
    if (!editor)
        return;
    editor->IDTipoMessaggio = mTipoCorrente;
    editor->IDMessaggio = IDMessaggio;
    Finestre::ModaleMostra(editor, this);
    if (editor->ret)
        MessaggiLoad();
}

void frmMessaggi::MessaggioShow()
{
    // A double click or button press without a selected message must stop here, because key 0
    // would open the editor for a new message.
    if (!lvwMessaggi->currentItem() || mSelezionato == 0)
        return;
    lvwMessaggi->setEnabled(false);
    Editor(mSelezionato);
    lvwMessaggi->setEnabled(true);
}

void frmMessaggi::cmdNuovo_Click()
{
    Editor(0);
}

void frmMessaggi::cmdDelete_Click()
{
    // Any answer other than yes leaves the message untouched.
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation, QStringLiteral("Elimina Messaggio")) != vbYes)
        return;
    if (MessaggioDelete(mSelezionato))
        MessaggiLoad();
    else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Elimina Messsaggio"));
}

// Prints the last search, not the filters as they stand now, so changing a combo without searching
// again does not affect the print. The leading :: is required: the member function hides the free
// one of the same name. The engine stays in mStampa and lives as long as the window keeps it.
void frmMessaggi::MessaggiPrint()
{
    ::MessaggiPrint(mUltima, mStampa);
}
