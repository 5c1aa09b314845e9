/*
 * Lists the reservations of the view vPrenotazioni by customer and title, and starts the editor,
 * the deletion and the print from that list. A search stores its filters in mRicerca, reads the
 * rows, then fills the list; the print reuses mRicerca, so it follows the last search and not the
 * fields on screen. Selecting a row sets IDPrenotazione, which viewing and deleting act on. While
 * a search runs, mCercando makes the pickers, the editor calls, the deletion and a second search
 * return at once.
 */
#include "reservations/frmPrenotazioni.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "reservations/ListePrenotazioni.h"
#include "reservations/PannelloCaricamento.h"
#include "reservations/PrenotazioniStampa.h"

namespace {

constexpr int kTipoQuotidiano = 2;

// The list's texts of one row of vPrenotazioni.
QStringList testiRiga(const Query& q)
{
    QString uscita;
    // A row tied to an issue shows its cover number and date. Without one, a product of type
    // kTipoQuotidiano with a day set shows that day's name, and the rest show "prossima": IDUscita
    // 0, type 2 and day 3 give "martedì", while the same row with day 0 gives "prossima".
    if (ColonnaIntero(q.value(QStringLiteral("IDUscita"))) != 0)
        uscita = ColonnaTesto(q.value(QStringLiteral("NumeroCopertina"))) + QStringLiteral(" - - ") +
                 DataTesto(q.value(QStringLiteral("DataUscita")), QString());
    else if (const int giorno = ColonnaIntero(q.value(QStringLiteral("GiornoSettimana")));
             ColonnaIntero(q.value(QStringLiteral("IDTipoProdotto"))) == kTipoQuotidiano && giorno != 0)
        uscita = frmPrenotazioni::GetDays(giorno);
    else
        uscita = QStringLiteral("prossima");
    const QVariant numero = q.value(QStringLiteral("NumeroUScite"));
    // The order must match the headings given to ListaReportCrea in the constructor, since columns
    // are addressed by number. IDUscita has to stay at index 7, where PrenotazioneModify reads it
    // back. A null or zero number of issues shows as dashes.
    return {ColonnaTesto(q.value(QStringLiteral("RagioneSociale"))),
            ColonnaTesto(q.value(QStringLiteral("Testata"))),
            uscita,
            DataTesto(q.value(QStringLiteral("DataOrdine")), QStringLiteral("01/10/1900")),
            ColonnaTesto(q.value(QStringLiteral("CopiePrenotate"))),
            numero.isNull() || ColonnaIntero(numero) == 0 ? QStringLiteral("--------") : ColonnaTesto(numero),
            ColonnaTesto(q.value(QStringLiteral("CopieEvase"))),
            ColonnaTesto(q.value(QStringLiteral("IDUscita")))};
}

}  // namespace

frmPrenotazioni::frmPrenotazioni(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPrenotazioni"));
    setWindowTitle(QStringLiteral("Prenotazioni"));
    setModal(true);
    const RicercaParti ricerca = RicercaCrea(this, "FrameRicerca", "cmdFind");
    FrameRicerca = ricerca.frame;
    txtCliente = ricerca.cliente;
    txtTitolo = ricerca.titolo;
    cmdFind = ricerca.cerca;

    lvwPrenotazioni = ListaReportCrea(this,
                                      {QStringLiteral("Cliente"), QStringLiteral("Testata"), QStringLiteral("Uscita"), QStringLiteral("DataOrdine"),
                                       QStringLiteral("Prenotate"), QStringLiteral("Numero Uscite"), QStringLiteral("Evase"), QStringLiteral("IDUscita")},
                                      {1500, 2500, 2000, 1300, 900, 1300, 0, 0});
    lvwPrenotazioni->setObjectName(QStringLiteral("lvwPrenotazioni"));
    // "Evase" and "IDUscita" are kept with the row, not shown.
    for (int c : {6, 7})
        lvwPrenotazioni->setColumnHidden(c, true);
    for (int c : {3, 4, 5})
        lvwPrenotazioni->headerItem()->setTextAlignment(c, Qt::AlignRight);
    LblRecordCount = new QLabel(this);
    LblRecordCount->setObjectName(QStringLiteral("LblRecordCount"));
    frameLoad = new PannelloCaricamento(QStringLiteral("Caricamento Prenotazioni in Corso..."), this);
    CmdNew = PulsanteCrea(this, QStringLiteral("Prenotazione &Nuovo Numero"), "CmdNew");
    CmdNewold = PulsanteCrea(this, QStringLiteral("Prenota&zione Vecchio Numero"), "CmdNewold");
    cmdModify = PulsanteCrea(this, QStringLiteral("&Visualizza"), "cmdModify");
    cmdDelete = PulsanteCrea(this, QStringLiteral("&Elimina"), "cmdDelete");
    cmdPrint = PulsanteCrea(this, QStringLiteral("&Stampa"), "cmdPrint");
    CmdClose = PulsanteCrea(this, QStringLiteral("Chiudi"), "CmdClose");

    ListaImpagina(this, FrameRicerca, lvwPrenotazioni, frameLoad, LblRecordCount, {CmdNew, CmdNewold, cmdModify, cmdDelete, cmdPrint}, CmdClose);
    resize(900, 560);

    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, [this] { ClienteSearch(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { TitoloSearch(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { HelpTopic(0); });
    // The button drops the title filter, so its search goes by customer alone; only TitoloSearch
    // sets IDProd to a title.
    connect(cmdFind, &QPushButton::clicked, this, [this] {
        IDProd = 0;
        PrenotazioniFind();
    });
    connect(lvwPrenotazioni, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { ItemSelect(i); });
    connect(CmdNew, &QPushButton::clicked, this, [this] { PrenotazioneNew(true); });
    connect(CmdNewold, &QPushButton::clicked, this, [this] { PrenotazioneNew(false); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { PrenotazioneModify(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { PrenotazioneDelete(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrenotazioniPrint(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here because mStampa is a unique_ptr to ReportEngine, which the header only
// forward-declares; destroying it needs the complete type.
frmPrenotazioni::~frmPrenotazioni() = default;

// A double click on either filter field opens its picker, like F8 and F6. The event still goes on
// to the base class afterwards.
bool frmPrenotazioni::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtCliente)
        ClienteSearch();
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtTitolo)
        TitoloSearch();
    return FinestraDialogo::eventFilter(watched, event);
}

// Starts with an empty list and runs no search. Print stays disabled until a search has ended, and
// ItemSelect(nullptr) clears the key and disables the buttons that need a row.
void frmPrenotazioni::Caricamento()
{
    txtTitolo->setText(QStringLiteral("Tutti"));
    lvwPrenotazioni->clear();
    lvwPrenotazioni->show();
    frameLoad->hide();
    cmdPrint->setEnabled(false);
    LblRecordCount->clear();
    ItemSelect(nullptr);
}

// Resets the customer filter and its text together, so that the field can't name a customer who is
// no longer filtered on.
void frmPrenotazioni::Chiusura()
{
    IDCliente = 0;
    txtCliente->setText(QStringLiteral("Selezionare un Cliente..."));
}

// Counts days from 30 December 1899, a Saturday, so 1 is Sunday, 2 Monday and 7 Saturday. For 3
// the date is 2 January 1900, which gives "martedì". The locale is fixed, so the name is Italian
// whatever the system language.
QString frmPrenotazioni::GetDays(int giorno)
{
    return QLocale(QLocale::Italian, QLocale::Italy).dayName(QDate(1899, 12, 30).addDays(giorno).dayOfWeek(), QLocale::LongFormat);
}

// Choosing a customer doesn't search by itself: the focus moves to cmdFind, which starts the
// search.
void frmPrenotazioni::ClienteSearch()
{
    if (mCercando)
        return;
    SoggettoSearch(SoggettiElenco{}, txtCliente, IDCliente, true, QStringLiteral("CL"));
    cmdFind->setFocus(Qt::OtherFocusReason);
}

// Returns true only if a title was picked and the search was started. IDProd is zeroed before the
// picker opens, so leaving it without a choice also removes an earlier title filter.
bool frmPrenotazioni::TitoloSearch()
{
    if (mCercando)
        return false;
    IDProd = 0;
    const bool scelto = Procedura("TitoloSearch", false, [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"),
                                           {{"Sorgente", QStringLiteral("Prenotazioni")}, {"IDCliente", IDCliente}});
        // The picker's ret and IDProd are read only after the modal showing has returned, when the
        // choice has been made.
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        return true;
    });
    if (!scelto)
        return false;
    txtTitolo->setText(QStringLiteral("Tutti"));
    PrenotazioniFind();
    lvwPrenotazioni->setFocus(Qt::OtherFocusReason);
    return true;
}

// The rows are first collected in righe and the connection is closed at the end of the lambda;
// only then is the list filled. The query is thus finished before the filling lets the window's
// events run.
void frmPrenotazioni::PrenotazioniFind()
{
    // One search at a time: the rows run the window's events, and with them its buttons.
    if (mCercando)
        return;
    mCercando = true;
    lvwPrenotazioni->clear();
    mRicerca = PrenotazioniRicerca(IDCliente, IDProd);
    PannelloCaricamento::Righe righe;
    Procedura("PrenotazioniFind", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, mRicerca.sql(QStringLiteral("vPrenotazioni"), QStringLiteral("IDPrenotazione")), mRicerca.valori);
        q.execOrThrow();
        while (q.next())
            righe.append({ColonnaIntero(q.value(QStringLiteral("IDPrenotazione"))), testiRiga(q)});
    });
    // The numbers are the date, copies and issue-count columns, the same ones whose headings the
    // constructor aligns right. A filling that was stopped before its first row leaves the list
    // empty too, so fermata keeps the "none found" message for a real empty result.
    const bool fermata = !frameLoad->Riempi(lvwPrenotazioni, righe, {3, 4, 5});
    RicercaConclusa(lvwPrenotazioni, LblRecordCount, cmdPrint);
    if (lvwPrenotazioni->topLevelItemCount() == 0 && !fermata)
        MsgBox(QStringLiteral("Nessuna Prenotazione Trovata !"), vbExclamation, ProgramTitle());
    // Released only after the message box, whose own event loop could otherwise let another search
    // in. ItemSelect then takes the current row, or null for an empty list, which disables the row
    // buttons.
    mCercando = false;
    ItemSelect(lvwPrenotazioni->currentItem());
}

// A key of 0 stands for no selection; PrenotazioneModify and PrenotazioneDelete test for it before
// acting.
void frmPrenotazioni::ItemSelect(QTreeWidgetItem* riga)
{
    IDPrenotazione = riga ? ListaReportChiave(riga).toInt() : 0;
    cmdModify->setEnabled(riga != nullptr);
    cmdDelete->setEnabled(riga != nullptr);
}

// The names passed are the editor's Q_PROPERTY names. IDPrenotazione 0 marks a new record, and the
// customer of the current filter goes along. The list is searched again only when the editor's ret
// is true.
void frmPrenotazioni::PrenotazioneNew(bool nuovoNumero)
{
    if (mCercando)
        return;
    const bool ret = Procedura("PrenotazioneNew", false, [&] {
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmPrenotazione"), {{"IDPrenotazione", 0},
                                                                                {"flgNuovoNumero", nuovoNumero},
                                                                                {"flgValorizzata", false},
                                                                                {"IDCliente", IDCliente},
                                                                                {"OnlyView", false}});
        return Finestre::ModaleRet(editor);
    });
    if (ret)
        PrenotazioniFind();
}

// The list is disabled while the editor is open, so the selection can't move under it, and enabled
// again afterwards. No new search follows.
void frmPrenotazioni::PrenotazioneModify()
{
    QTreeWidgetItem* riga = lvwPrenotazioni->currentItem();
    if (mCercando || IDPrenotazione == 0 || !riga)
        return;
    lvwPrenotazioni->setEnabled(false);
    Procedura("PrenotazioneModify", [&] {
        // The kind of reservation comes from the hidden IDUscita column: "0" or an empty text
        // converts to 0 and opens a new-number reservation, "1520" a back-issue one.
        QWidget* editor = Finestre::Prepara(QStringLiteral("frmPrenotazione"), {{"flgNuovoNumero", riga->text(7).toInt() == 0},
                                                                                {"IDPrenotazione", IDPrenotazione},
                                                                                {"flgValorizzata", false},
                                                                                {"OnlyView", true}});
        Finestre::ModaleMostra(editor, this);
    });
    lvwPrenotazioni->setEnabled(true);
}

// Answering no skips the deletion but still refreshes the list and returns true; false means that
// nothing was selected, a search was running or the deletion failed. The leading :: picks the free
// function, which this method's own name would otherwise hide.
bool frmPrenotazioni::PrenotazioneDelete()
{
    if (mCercando || IDPrenotazione == 0)
        return false;
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation,
               QStringLiteral("Elimina prenotazione")) == vbYes &&
        !::PrenotazioneDelete(IDPrenotazione))
        return false;
    PrenotazioniFind();
    return true;
}

// Prints with the filters kept in mRicerca by the last PrenotazioniFind. The report stays in
// mStampa, where Stampa() finds it.
bool frmPrenotazioni::PrenotazioniPrint()
{
    return PrenotazioniStampa("PrenotazioniPrint", mRicerca, QStringLiteral("vPrenotazioniPrint"), QStringLiteral("ReportPrenotazioni.rpt"),
                              QStringLiteral("Prenotazioni.ttx"), QStringLiteral("Prenotazioni"), mStampa);
}
