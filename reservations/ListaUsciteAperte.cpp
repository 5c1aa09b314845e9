/*
 * Searches the open reservations by customer, issue and title and shows them in a list with ticks,
 * as a base for windows that act on the ticked rows. The three keys IDCliente, IDUscita and IDProd
 * are the filters; PrenotazioniFind turns them into a query, collects the rows and then fills the
 * list. Derived windows join in through AltreColonne, RicercaFinita, ItemSelect and
 * PrenotazioniSelectAll, and read the result with spuntate. While mCercando is set, a new search
 * and both pickers are refused.
 */
#include "reservations/ListaUsciteAperte.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>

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
#include "reservations/ListePrenotazioni.h"
#include "reservations/PannelloCaricamento.h"

namespace {

// These two texts are more than tooltips: the one showing on cmdSelectAll decides what its next
// click does.
const QString kSeleziona = QStringLiteral("Seleziona Tutti");
const QString kDeseleziona = QStringLiteral("Deseleziona Tutti");

// Shows a null amount as "0" instead of leaving it to ColonnaTesto.
QString oZero(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("0") : ColonnaTesto(v);
}

// The list's texts of one row of vPrenotazioniUscite.
QStringList testiRiga(const Query& q)
{
    const QVariant numero = q.value(QStringLiteral("NumeroCopertina"));
    // The order must follow the Colonne enum and the headings given in the constructor, since the
    // list matches texts to columns by position. An issue without a cover number shows dashes and
    // no date; number 12 shows "12 -- " and its date.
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

}  // namespace

ListaUsciteAperte::ListaUsciteAperte(int topicAiuto, const QStringList& altreColonne, const QList<int>& altreLarghezze, QWidget* parent)
    : FinestraDialogo(parent)
{
    const RicercaParti ricerca = RicercaCrea(this, "FrameRicerca1", "cmdFindDue");
    FrameRicerca1 = ricerca.frame;
    txtCliente = ricerca.cliente;
    txtTitolo = ricerca.titolo;
    cmdFindDue = ricerca.cerca;

    // The price and the three keys get width 0: they are there for code to read from the row.
    // altreColonne and altreLarghezze extend the two lists in parallel, so they need the same
    // length.
    lvwPrenotazioni = ListaReportCrea(this,
                                      QStringList{QStringLiteral("Cliente"), QStringLiteral("Testata"), QStringLiteral("Uscita"), QStringLiteral("Data"),
                                                  QStringLiteral("Prenotate"), QStringLiteral("DataEvasione"), QStringLiteral("Prezzo"),
                                                  QStringLiteral("IDCliente"), QStringLiteral("IDUscita"), QStringLiteral("IDProd")}
                                          + altreColonne,
                                      QList<int>{2500, 2500, 2000, 1200, 900, 1200, 0, 0, 0, 0} + altreLarghezze);
    lvwPrenotazioni->setObjectName(QStringLiteral("lvwPrenotazioni"));
    LblRecordCount = new QLabel(this);
    LblRecordCount->setObjectName(QStringLiteral("LblRecordCount"));
    frameLoad = new PannelloCaricamento(QStringLiteral("Caricamento Prenotazioni in Corso..."), this);
    cmdSelectAll = PulsanteCrea(this, QString(), "cmdSelectAll");
    cmdSelectAll->setToolTip(kSeleziona);
    cmdSelectAll->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cmdCloseDue = PulsanteCrea(this, QStringLiteral("Chiudi"), "cmdCloseDue");

    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, [this] { ClienteSearch(true); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] {
        // Cleared before the picker opens, so an issue filter left from before does not narrow the
        // search by title. It stays cleared even when the picker is cancelled.
        IDUscita = 0;
        if (TitoloSearch()) {
            PrenotazioniFind();
            // The title counts for this one search; left set, it would silently narrow the next
            // search from cmdFindDue.
            IDProd = 0;
            lvwPrenotazioni->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [topicAiuto] { HelpTopic(topicAiuto); });
    connect(cmdFindDue, &QPushButton::clicked, this, [this] {
        // Drops the issue filter but keeps the customer, so the button lists all open reservations
        // of that customer, or of everyone when IDCliente is 0.
        IDUscita = 0;
        PrenotazioniFind();
    });
    connect(lvwPrenotazioni, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { ItemSelect(i); });
    // A double click anywhere on the row flips its tick, which lives in column 0.
    connect(lvwPrenotazioni, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* i) {
        i->setCheckState(0, i->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdCloseDue, &QPushButton::clicked, this, [this] { reject(); });
}

bool ListaUsciteAperte::eventFilter(QObject* watched, QEvent* event)
{
    // The double click opens the customer picker, and the event still goes on to the base class.
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtCliente)
        ClienteSearch(false);
    return FinestraDialogo::eventFilter(watched, event);
}

// Leaves IDCliente and IDUscita alone, so filters set beforehand hold for the first search.
void ListaUsciteAperte::Caricamento()
{
    txtTitolo->setText(QStringLiteral("Tutti"));
    lvwPrenotazioni->clear();
    lvwPrenotazioni->show();
    frameLoad->hide();
    LblRecordCount->clear();
    // The list has just been emptied, so this passes null and resets the current key to 0, through
    // the virtual method so that a derived window follows.
    ItemSelect(lvwPrenotazioni->currentItem());
    cmdSelectAll->setEnabled(IDCliente != 0);
}

// Key and text are reset together: searches read only IDCliente, and the box would otherwise name
// a customer who no longer filters.
void ListaUsciteAperte::Chiusura()
{
    IDCliente = 0;
    txtCliente->setText(QStringLiteral("Selezionare un Cliente..."));
}

void ListaUsciteAperte::ClienteSearch(bool tasto)
{
    if (mCercando)
        return;
    const int prima = IDCliente;
    const QString testo = txtCliente->text();
    SoggettoSearch(SoggettiElenco{}, txtCliente, IDCliente, true, QStringLiteral("CL"));
    // SoggettoSearch reports through the box and IDCliente, so a choice is recognised by a change
    // in either; picking the same customer again counts as none.
    const bool scelto = IDCliente != prima || txtCliente->text() != testo;
    // Only the F8 path updates the button and moves the focus; after a double click the new
    // customer is kept without either.
    if (tasto && scelto) {
        cmdSelectAll->setEnabled(IDCliente != 0);
        cmdFindDue->setFocus(Qt::OtherFocusReason);
    }
}

bool ListaUsciteAperte::TitoloSearch()
{
    if (mCercando)
        return false;
    return Procedura("TitoloSearch", false, [&] {
        // The picker is reached by name, and its parameters and results travel as named fields, so
        // these strings must match the fields it has.
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"),
                                           {{"Sorgente", QStringLiteral("PrenotazioniAperte")}, {"IDCliente", IDCliente}});
        Finestre::ModaleMostra(cerca, this);
        // Without a confirmed choice IDProd keeps its value, and the caller starts no search.
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        // The box returns to "Tutti" because the title filters one search only; PrenotazioniFind
        // reads IDProd, not this text.
        txtTitolo->setText(QStringLiteral("Tutti"));
        return true;
    });
}

// An override returns one text per added column, in the order of altreColonne, because they are
// appended straight after the fixed ones.
QStringList ListaUsciteAperte::AltreColonne(const Query&) const
{
    return {};
}

void ListaUsciteAperte::RicercaFinita(int) {}

void ListaUsciteAperte::PrenotazioniFind()
{
    // One search at a time: the rows run the window's events, and with them its buttons.
    if (mCercando)
        return;
    mCercando = true;
    lvwPrenotazioni->clear();
    // Kept in a member, so the search behind the rows on show stays available to derived windows
    // even after the filter keys change.
    mRicerca = PrenotazioniUsciteRicerca(IDCliente, IDUscita, IDProd);
    PannelloCaricamento::Righe righe;
    // The rows are gathered in memory and the connection ends with this block, before the slower
    // filling of the list, during which the window handles events.
    Procedura("PrenotazioniFind", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, mRicerca.sql(QStringLiteral("vPrenotazioniUscite"), QStringLiteral("IDPrenotazioneUscita")), mRicerca.valori);
        q.execOrThrow();
        while (q.next())
            righe.append({ColonnaIntero(q.value(QStringLiteral("IDPrenotazioneUscita"))), testiRiga(q) + AltreColonne(q)});
    });
    if (righe.isEmpty())
        MsgBox(QStringLiteral("Nessuna Prenotazione Trovata !"), vbExclamation, ProgramTitle());
    frameLoad->Riempi(lvwPrenotazioni, righe, {cData, cPrenotate, cDataEvasione, cPrezzo});
    // A tree item shows a check box only once it has a check state, so setting Unchecked is what
    // makes the boxes appear.
    for (int i = 0; i < lvwPrenotazioni->topLevelItemCount(); ++i)
        lvwPrenotazioni->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    // Runs with mCercando still set, so a search started from an override returns at once.
    RicercaFinita(lvwPrenotazioni->topLevelItemCount());
    // Cleared before ItemSelect, so an override that reacts to the selection finds the window
    // ready again.
    mCercando = false;
    ItemSelect(lvwPrenotazioni->currentItem());
}

void ListaUsciteAperte::ItemSelect(QTreeWidgetItem* riga)
{
    // 0 stands for no row, so code that uses the key must test for it.
    IDPrenotazioneUscita = riga ? ListaReportChiave(riga).toInt() : 0;
}

void ListaUsciteAperte::cmdSelectAll_Click()
{
    // The tooltip is read before it is swapped: "Seleziona Tutti" means this click ticks the rows
    // and the next one unticks them.
    const bool spunta = cmdSelectAll->toolTip() == kSeleziona;
    cmdSelectAll->setToolTip(spunta ? kDeseleziona : kSeleziona);
    PrenotazioniSelectAll(spunta);
}

// Virtual, so a derived window can choose which rows the button ticks.
void ListaUsciteAperte::PrenotazioniSelectAll(bool spunta)
{
    for (int i = 0; i < lvwPrenotazioni->topLevelItemCount(); ++i)
        lvwPrenotazioni->topLevelItem(i)->setCheckState(0, spunta ? Qt::Checked : Qt::Unchecked);
}

// The items still belong to the list and are deleted when the next search clears it, so use them
// before searching again.
QList<QTreeWidgetItem*> ListaUsciteAperte::spuntate() const
{
    QList<QTreeWidgetItem*> r;
    for (int i = 0; i < lvwPrenotazioni->topLevelItemCount(); ++i)
        if (lvwPrenotazioni->topLevelItem(i)->checkState(0) == Qt::Checked)
            r << lvwPrenotazioni->topLevelItem(i);
    return r;
}
