#include "reservations/frmPrenotazioniValorizzate.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "reservations/ListePrenotazioni.h"
#include "reservations/PannelloCaricamento.h"
#include "reservations/PrenotazioniStampa.h"
#include "sales/VenditaPanel.h"
#include "sales/frmSelezioneDocumenti.h"

namespace {

constexpr int kTopicPrenotazioni = 241;
const QString kSeleziona = QStringLiteral("Seleziona Tutti");
const QString kDeseleziona = QStringLiteral("Deseleziona Tutti");
enum Colonne { cCliente, cTestata, cUscita, cData, cPrenotate, cDataEvasione, cPrezzo, cIDCliente, cIDUscita, cIDProd };

QString oZero(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("0") : ColonnaTesto(v);
}

// The list's texts of one row of vPrenotazioniUscite.
QStringList testiRiga(const Query& q)
{
    const QVariant numero = q.value(QStringLiteral("NumeroCopertina"));
    return {ColonnaTesto(q.value(QStringLiteral("RagioneSociale"))),
            ColonnaTesto(q.value(QStringLiteral("Testata"))),
            numero.isNull() ? QStringLiteral("--------") : ColonnaTesto(numero) + QStringLiteral(" -- ") + DataTesto(q.value(QStringLiteral("DataUscita"))),
            DataTesto(q.value(QStringLiteral("DataOrdine"))),
            oZero(q.value(QStringLiteral("CopiePrenotate"))),
            DataTesto(q.value(QStringLiteral("DataEvasione")), QStringLiteral("01/10/1900")),
            oZero(q.value(QStringLiteral("PrezzoCopertina"))),
            ColonnaTesto(q.value(QStringLiteral("IDSoggetto"))),
            ColonnaTesto(q.value(QStringLiteral("IDUscita"))),
            ColonnaTesto(q.value(QStringLiteral("IDProd")))};
}

int operatore()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}

}  // namespace

frmPrenotazioniValorizzate::frmPrenotazioniValorizzate(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPrenotazioniValorizzate"));
    setWindowTitle(QStringLiteral("Scarico Prenotazioni "));
    setModal(true);
    const RicercaParti ricerca = RicercaCrea(this, "FrameRicerca1", "cmdFindDue");
    FrameRicerca1 = ricerca.frame;
    txtCliente = ricerca.cliente;
    txtTitolo = ricerca.titolo;
    cmdFindDue = ricerca.cerca;

    lvwPrenotazioni = ListaReportCrea(this,
                                      {QStringLiteral("Cliente"), QStringLiteral("Testata"), QStringLiteral("Uscita"), QStringLiteral("Data"),
                                       QStringLiteral("Prenotate"), QStringLiteral("DataEvasione"), QStringLiteral("Prezzo"),
                                       QStringLiteral("IDCliente"), QStringLiteral("IDUscita"), QStringLiteral("IDProd")},
                                      {2500, 2500, 2000, 1200, 900, 1200, 0, 0, 0, 0});
    lvwPrenotazioni->setObjectName(QStringLiteral("lvwPrenotazioni"));
    LblRecordCount = new QLabel(this);
    LblRecordCount->setObjectName(QStringLiteral("LblRecordCount"));
    frameLoad = new PannelloCaricamento(QStringLiteral("Caricamento Prenotazioni in Corso..."), this);
    cmdSelectAll = PulsanteCrea(this, QString(), "cmdSelectAll");
    cmdSelectAll->setToolTip(kSeleziona);
    cmdSelectAll->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdModify = PulsanteCrea(this, QStringLiteral("&Visualizza"), "cmdModify");
    CmdVendi = PulsanteCrea(this, QStringLiteral("V&endi"), "CmdVendi");
    cmdVenditaRapida = PulsanteCrea(this, QStringLiteral("Vendita &Rapida"), "cmdVenditaRapida");
    cmdDelete = PulsanteCrea(this, QStringLiteral("&Elimina"), "cmdDelete");
    cmdPrint = PulsanteCrea(this, QStringLiteral("&Stampa"), "cmdPrint");
    cmdCloseDue = PulsanteCrea(this, QStringLiteral("Chiudi"), "cmdCloseDue");

    ListaImpagina(this, FrameRicerca1, lvwPrenotazioni, frameLoad, LblRecordCount, {cmdSelectAll, cmdModify, CmdVendi, cmdVenditaRapida, cmdDelete, cmdPrint}, cmdCloseDue);
    resize(960, 560);

    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, [this] { ClienteSearch(true); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] {
        IDUscita = 0;
        if (TitoloSearch()) {
            PrenotazioniFind();
            IDProd = 0;
            lvwPrenotazioni->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { HelpTopic(kTopicPrenotazioni); });
    connect(cmdFindDue, &QPushButton::clicked, this, [this] {
        IDUscita = 0;
        PrenotazioniFind();
    });
    connect(lvwPrenotazioni, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { ItemSelect(i); });
    connect(lvwPrenotazioni, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* i) {
        i->setCheckState(0, i->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { PrenotazioneModify(); });
    connect(CmdVendi, &QPushButton::clicked, this, [this] { PrenotazioniSellPrepare(); });
    connect(cmdVenditaRapida, &QPushButton::clicked, this, [this] { cmdVenditaRapida_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        if (PrenotazioniDeleteDue())
            PrenotazioniFind();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        if (!PrenotazioniValorizzatePrint())
            MsgBox(QStringLiteral("Stampa Fallita !"), vbExclamation, QStringLiteral("Stampa"));
    });
    connect(cmdCloseDue, &QPushButton::clicked, this, [this] { reject(); });
}

frmPrenotazioniValorizzate::~frmPrenotazioniValorizzate() = default;

bool frmPrenotazioniValorizzate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtCliente)
        ClienteSearch(false);
    return FinestraDialogo::eventFilter(watched, event);
}

void frmPrenotazioniValorizzate::Caricamento()
{
    txtTitolo->setText(QStringLiteral("Tutti"));
    lvwPrenotazioni->clear();
    lvwPrenotazioni->show();
    frameLoad->hide();
    cmdPrint->setEnabled(false);
    LblRecordCount->clear();
    ItemSelect(lvwPrenotazioni->currentItem());
    cmdSelectAll->setEnabled(IDCliente != 0);
}

void frmPrenotazioniValorizzate::Chiusura()
{
    IDCliente = 0;
    txtCliente->setText(QStringLiteral("Selezionare un Cliente..."));
}

void frmPrenotazioniValorizzate::ClienteSearch(bool tasto)
{
    if (mCercando)
        return;
    const int prima = IDCliente;
    const QString testo = txtCliente->text();
    SoggettoSearch(SoggettiElenco{}, txtCliente, IDCliente, true, QStringLiteral("CL"));
    const bool scelto = IDCliente != prima || txtCliente->text() != testo;
    if (tasto && scelto) {
        cmdSelectAll->setEnabled(IDCliente != 0);
        cmdFindDue->setFocus(Qt::OtherFocusReason);
    }
}

bool frmPrenotazioniValorizzate::TitoloSearch()
{
    if (mCercando)
        return false;
    return Procedura("TitoloSearch", false, [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"),
                                           {{"Sorgente", QStringLiteral("PrenotazioniAperte")}, {"IDCliente", IDCliente}});
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        txtTitolo->setText(QStringLiteral("Tutti"));
        return true;
    });
}

void frmPrenotazioniValorizzate::PrenotazioniFind()
{
    // One search at a time: the rows run the window's events, and with them its buttons.
    if (mCercando)
        return;
    mCercando = true;
    lvwPrenotazioni->clear();
    mRicerca = PrenotazioniUsciteRicerca(IDCliente, IDUscita, IDProd);
    PannelloCaricamento::Righe righe;
    Procedura("PrenotazioniFind", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, mRicerca.sql(QStringLiteral("vPrenotazioniUscite"), QStringLiteral("IDPrenotazioneUscita")), mRicerca.valori);
        q.execOrThrow();
        while (q.next())
            righe.append({ColonnaIntero(q.value(QStringLiteral("IDPrenotazioneUscita"))), testiRiga(q)});
    });
    if (righe.isEmpty())
        MsgBox(QStringLiteral("Nessuna Prenotazione Trovata !"), vbExclamation, ProgramTitle());
    frameLoad->Riempi(lvwPrenotazioni, righe, {cData, cPrenotate, cDataEvasione, cPrezzo});
    for (int i = 0; i < lvwPrenotazioni->topLevelItemCount(); ++i)
        lvwPrenotazioni->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    RicercaConclusa(lvwPrenotazioni, LblRecordCount, cmdPrint);
    mCercando = false;
    ItemSelect(lvwPrenotazioni->currentItem());
}

void frmPrenotazioniValorizzate::ItemSelect(QTreeWidgetItem* riga)
{
    IDPrenotazioneUscita = riga ? ListaReportChiave(riga).toInt() : 0;
    for (QPushButton* b : {cmdModify, CmdVendi, cmdDelete, cmdVenditaRapida})
        b->setEnabled(riga != nullptr);
}

void frmPrenotazioniValorizzate::cmdSelectAll_Click()
{
    const bool spunta = cmdSelectAll->toolTip() == kSeleziona;
    cmdSelectAll->setToolTip(spunta ? kDeseleziona : kSeleziona);
    PrenotazioniSelectAll(spunta);
}

void frmPrenotazioniValorizzate::PrenotazioniSelectAll(bool spunta)
{
    if (IDCliente <= 0)
        return;
    for (int i = 0; i < lvwPrenotazioni->topLevelItemCount(); ++i)
        lvwPrenotazioni->topLevelItem(i)->setCheckState(0, spunta ? Qt::Checked : Qt::Unchecked);
}

QList<QTreeWidgetItem*> frmPrenotazioniValorizzate::spuntate() const
{
    QList<QTreeWidgetItem*> r;
    for (int i = 0; i < lvwPrenotazioni->topLevelItemCount(); ++i)
        if (lvwPrenotazioni->topLevelItem(i)->checkState(0) == Qt::Checked)
            r << lvwPrenotazioni->topLevelItem(i);
    return r;
}

void frmPrenotazioniValorizzate::PrenotazioneModify()
{
    if (mCercando || IDPrenotazioneUscita == 0)
        return;
    const bool ret = Procedura("PrenotazioneModify", false, [&] {
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmPrenotazione"), {{"IDPrenotazione", IDPrenotazioneUscita},
                                                                                {"flgNuovoNumero", false},
                                                                                {"flgValorizzata", true},
                                                                                {"OnlyView", true}});
        return Finestre::ModaleRet(editor);
    });
    if (ret)
        PrenotazioniFind();
}

bool frmPrenotazioniValorizzate::PrenotazioniDeleteDue()
{
    if (mCercando)
        return false;
    if (MsgBox(QStringLiteral("Sicuro di voler eliminare le prenotazioni spuntate?"), vbYesNo | vbExclamation) != vbYes)
        return true;
    QList<int> chiavi;
    for (QTreeWidgetItem* i : spuntate())
        chiavi << ListaReportChiave(i).toInt();
    return PrenotazioniUsciteDelete(chiavi) >= 0;
}

void frmPrenotazioniValorizzate::PrenotazioniSellPrepare()
{
    if (lvwPrenotazioni->topLevelItemCount() == 0) {
        MsgBox(QStringLiteral("Selezionare almeno una prenotazione"), vbExclamation);
        return;
    }
    gRsPrenotazioni.clear();
    for (QTreeWidgetItem* i : spuntate())
        gRsPrenotazioni << ListaReportChiave(i).toInt();
    if (gRsPrenotazioni.isEmpty()) {
        MsgBox(QStringLiteral("Selezionare una Prenotazione"));
        return;
    }
    if (QWidget* principale = WindowRegistry::existing(QStringLiteral("frmNevariMain")))
        principale->setProperty("FlagPrenotazioni", true);
    accept();
}

void frmPrenotazioniValorizzate::cmdVenditaRapida_Click()
{
    if (mCercando)
        return;
    if (MsgBox(QStringLiteral("Sicuro di voler vendere in veloce le prenotazioni spuntate?\r\n\r\n"
                              "Vendendole in veloce si andranno a generare dei documenti per ogni cliente \r\n"
                              "senza passare per la vendita."),
               vbYesNo | vbExclamation) != vbYes)
        return;
    QList<RigaVenditaRapida> righe;
    for (QTreeWidgetItem* i : spuntate())
        righe.append({ListaReportChiave(i).toInt(), i->text(cIDCliente).toInt(), i->text(cIDUscita).toInt(), i->text(cPrenotate).toInt()});
    if (righe.isEmpty()) {
        MsgBox(QStringLiteral("Nessuna prenotazione selezionata!"), vbExclamation, QStringLiteral("Attenzione"));
        return;
    }
    gDocumentiCreatiCount = 0;
    gDocumentiCreati.clear();
    const EsitoVenditaRapida esito = VenditaRapida(righe, operatore());
    gDocumentiCreati = esito.documenti;
    gDocumentiCreatiCount = int(esito.documenti.size());
    PrenotazioniFind();
    if (!esito.completata) {
        // The customer whose document failed, and those after it, are left as they were.
        MsgBox(QStringLiteral("Vendita rapida interrotta da un errore: le prenotazioni non vendute restano da evadere."), vbExclamation,
               QStringLiteral("Attenzione"));
        if (gDocumentiCreatiCount == 0)
            return;
    }
    const QString testo = esito.completata ? QStringLiteral("Operazione completata correttamente\r\n\r\nVuoi controllare i documenti creati ?")
                                           : QStringLiteral("Vuoi controllare i documenti creati ?");
    if (MsgBox(testo, vbYesNo | vbInformation, QString()) == vbYes)
        Procedura("cmdVenditaRapida_Click", [&] { Finestre::ModaleApri(QStringLiteral("frmSelezioneDocumenti"), {}, this); });
}

bool frmPrenotazioniValorizzate::PrenotazioniValorizzatePrint()
{
    return PrenotazioniStampa("PrenotazioniValorizzatePrint", mRicerca, QStringLiteral("vPrenotazioniValorizzatePrint"),
                              QStringLiteral("ReportPrenotazioniValorizzate.rpt"), QStringLiteral("PrenotazioniValorizzate.ttx"),
                              QStringLiteral("Prenotazioni Valorizzate"), mStampa);
}
