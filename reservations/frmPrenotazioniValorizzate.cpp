/*
 * Adds selling, deleting, viewing and printing to the list of open reserved issues that
 * ListaUsciteAperte searches and shows. Viewing works on the selected row through
 * IDPrenotazioneUscita, while the sales and the deletion work on the ticked rows returned by
 * spuntate(). The counter sale only leaves the keys in gRsPrenotazioni and closes the window; the
 * quick sale creates the documents at once and leaves them in gDocumentiCreati for the selection
 * window. Both globals are cleared before they are filled, so nothing of an earlier run is carried
 * over.
 */
#include "reservations/frmPrenotazioniValorizzate.h"

#include <QPushButton>
#include <QTreeWidget>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"
#include "reservations/ListePrenotazioni.h"
#include "reservations/PannelloCaricamento.h"
#include "reservations/PrenotazioniStampa.h"
#include "sales/VenditaPanel.h"
#include "sales/frmSelezioneDocumenti.h"

namespace {

constexpr int kTopicPrenotazioni = 241;

// Gives 0 when there is no application object or no user, so the quick sale can ask for the
// operator without testing the pointers itself.
int operatore()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}

}  // namespace

// The two empty lists mean that this window adds no columns of its own to the base's list. The
// filter frame, the list and the select-all and close buttons come from the base, so only the
// action buttons are created before the layout.
frmPrenotazioniValorizzate::frmPrenotazioniValorizzate(QWidget* parent) : ListaUsciteAperte(kTopicPrenotazioni, {}, {}, parent)
{
    setObjectName(QStringLiteral("frmPrenotazioniValorizzate"));
    setWindowTitle(QStringLiteral("Scarico Prenotazioni "));
    setModal(true);
    cmdModify = PulsanteCrea(this, QStringLiteral("&Visualizza"), "cmdModify");
    CmdVendi = PulsanteCrea(this, QStringLiteral("V&endi"), "CmdVendi");
    cmdVenditaRapida = PulsanteCrea(this, QStringLiteral("Vendita &Rapida"), "cmdVenditaRapida");
    cmdDelete = PulsanteCrea(this, QStringLiteral("&Elimina"), "cmdDelete");
    cmdPrint = PulsanteCrea(this, QStringLiteral("&Stampa"), "cmdPrint");

    ListaImpagina(this, FrameRicerca1, lvwPrenotazioni, frameLoad, LblRecordCount, {cmdSelectAll, cmdModify, CmdVendi, cmdVenditaRapida, cmdDelete, cmdPrint}, cmdCloseDue);
    resize(960, 560);

    connect(cmdModify, &QPushButton::clicked, this, [this] { PrenotazioneModify(); });
    connect(CmdVendi, &QPushButton::clicked, this, [this] { PrenotazioniSellPrepare(); });
    connect(cmdVenditaRapida, &QPushButton::clicked, this, [this] { cmdVenditaRapida_Click(); });
    // PrenotazioniDeleteDue also returns true when the user answers no, so the list is searched
    // again in that case too.
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        if (PrenotazioniDeleteDue())
            PrenotazioniFind();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        if (!PrenotazioniValorizzatePrint())
            MsgBox(QStringLiteral("Stampa Fallita !"), vbExclamation, QStringLiteral("Stampa"));
    });
}

// Defined where ReportEngine is a complete type, as the unique_ptr in mStampa requires.
frmPrenotazioniValorizzate::~frmPrenotazioniValorizzate() = default;

// The base prepares the list first; print then stays disabled until RicercaFinita.
void frmPrenotazioniValorizzate::Caricamento()
{
    ListaUsciteAperte::Caricamento();
    cmdPrint->setEnabled(false);
}

void frmPrenotazioniValorizzate::RicercaFinita(int)
{
    RicercaConclusa(lvwPrenotazioni, LblRecordCount, cmdPrint);
}

// The sales and the deletion use the ticked rows, yet their buttons also need a current row: with
// none, all four are disabled even if rows are ticked.
void frmPrenotazioniValorizzate::ItemSelect(QTreeWidgetItem* riga)
{
    ListaUsciteAperte::ItemSelect(riga);
    for (QPushButton* b : {cmdModify, CmdVendi, cmdDelete, cmdVenditaRapida})
        b->setEnabled(riga != nullptr);
}

// With IDCliente at 0 or below the call does nothing, for unticking as well as for ticking.
void frmPrenotazioniValorizzate::PrenotazioniSelectAll(bool spunta)
{
    if (IDCliente <= 0)
        return;
    ListaUsciteAperte::PrenotazioniSelectAll(spunta);
}

// The key passed as IDPrenotazione is that of the reserved issue, not of the reservation;
// flgValorizzata true tells the editor so.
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

// False means a running search or a negative result from the deletion. A result of 0 still counts
// as success.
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

// Without a ticked row the window stays open and gRsPrenotazioni is left empty.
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
    // The flag is set before accept(), so it is already in place when closing the window gives
    // control back to the opener.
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
    // Customer, issue and copies are taken from the list's columns as text, so the sale uses the
    // values shown by the last search. They are copied into righe, which doesn't depend on the
    // items once the list is refilled.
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
    // Searched again even after an interrupted run, since customers handled before the error may
    // already have their documents.
    PrenotazioniFind();
    if (!esito.completata) {
        // The customer whose document failed, and those after it, are left as they were.
        MsgBox(QStringLiteral("Vendita rapida interrotta da un errore: le prenotazioni non vendute restano da evadere."), vbExclamation,
               QStringLiteral("Attenzione"));
        // With no document created there is nothing to check. If the first of three customers was
        // sold and the second failed, the count is 1: the warning is followed by the question,
        // without the text that reports success.
        if (gDocumentiCreatiCount == 0)
            return;
    }
    const QString testo = esito.completata ? QStringLiteral("Operazione completata correttamente\r\n\r\nVuoi controllare i documenti creati ?")
                                           : QStringLiteral("Vuoi controllare i documenti creati ?");
    if (MsgBox(testo, vbYesNo | vbInformation, QString()) == vbYes)
        Procedura("cmdVenditaRapida_Click", [&] { Finestre::ModaleApri(QStringLiteral("frmSelezioneDocumenti"), {}, this); });
}

// The filters are those of the last search, held in mRicerca; the report is kept in mStampa.
bool frmPrenotazioniValorizzate::PrenotazioniValorizzatePrint()
{
    return PrenotazioniStampa("PrenotazioniValorizzatePrint", mRicerca, QStringLiteral("vPrenotazioniValorizzatePrint"),
                              QStringLiteral("ReportPrenotazioniValorizzate.rpt"), QStringLiteral("PrenotazioniValorizzate.ttx"),
                              QStringLiteral("Prenotazioni Valorizzate"), mStampa);
}
