/*
 * Connects the menu's opener names with the windows and programs they start. Register is called
 * with the main window and hands each name to MainMenu with the windows it needs, taking the plain
 * cases from two tables and the rest from the functions here. Most windows are prepared by name,
 * given their fields, then shown modally, and results are read from the fields once the modal call
 * has returned. The openers for distributor documents first run a shared picker and stop if
 * nothing was chosen. Where an external program, a web page or the log cannot be opened, the user
 * gets a message with the reason.
 */
#include "shell/Openers.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "admin/ChiaviRegistro.h"
#include "core/AppConfigOpen.h"
#include "core/CNevari.h"
#include "core/ConfigFile.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/WindowRegistry.h"
#include "shell/AggiornamentoServer.h"
#include "core/Finestre.h"
#include "shell/Impostazioni.h"
#include "shell/MainMenu.h"
#include "shell/ProgrammiEsterni.h"
#include "shell/frmNevariMain.h"
#include "platform/Connection.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

namespace {

// Openers that take the window's one instance, set its fields in this order and show it modally.
struct Apertura {
    const char* opener;
    // The window to show, and also the one whose registration Register asks for before the entry
    // is enabled.
    const char* finestra;
    // Values written into the window before it is shown; an empty list leaves its fields as they
    // are.
    CampiFinestra campi;
};

// Built once at the first call. A window shared by several rows keeps its fields from one opening
// to the next, so BackUpOpen and RestoreOpen both write flgBackUp, each with its own value,
// instead of relying on a default.
const QList<Apertura>& aperture()
{
    static const QList<Apertura> tabella = {
        // Entries that show their window directly.
        {"frmConfigRegistratori", "frmConfigRegistratori", {}},
        {"frmUtenti", "frmUtenti", {}},
        {"frmUtenteConfig", "frmUtenteConfig", {}},
        {"frmInfoRivFSInitialize", "frmInfoRivFSInitialize", {}},
        {"frmNumerazioneDocumenti", "frmNumerazioneDocumenti", {}},
        {"frmEventi", "frmEventi", {}},
        {"frmCompattaFU", "frmCompattaFU", {}},
        {"frmStampaTesserino", "frmStampaTesserino", {}},
        {"frmEtichetteIndirizzi", "frmEtichetteIndirizzi", {}},
        {"frmInventario", "frmInventario", {}},
        {"frmScaricaVenditaTerminale", "frmScaricaVenditaTerminale", {}},
        // Openers.
        {"InviaRiceviOpen", "frmInfoRiv", {}},
        {"VariazioniOpen", "frmVariazioniServizio", {}},
        {"MancanzeEccedenzeOpen", "frmMancanzeEccedenze", {{"IDDocumento", 0}}},
        {"RifornimentiOpen", "frmRifornimenti", {}},
        {"MessaggiOpen", "frmMessaggi", {}},
        {"RilevamentiOpen", "frmRilevamenti", {}},
        {"ElencoDocumentiOpen", "frmDocumenti", {{"Mode", 0}, {"IDTipoSoggetto", QString()}}},
        {"ClienteContabilitaClientiOpen", "frmDocumenti",
         {{"IDTipoSoggetto", QStringLiteral("CL")}, {"IDOperatore", 0}, {"Mode", 1}, {"ValorizzazioneMagazzino", QStringLiteral("-")}}},
        {"FatturazioneDifferitaOpen", "frmFattureDifferite", {}},
        {"ClienteEstrattoContoContabileOpen", "frmEstrattoContoContabileCliente", {}},
        {"RegistroGiornalieroOpen", "frmRegistroGiornaliero", {}},
        {"RegistroAnnualeOpen", "frmRegistroAnnuale", {}},
        {"TitoliOpen", "frmTitoli", {}},
        {"UsciteOpen", "frmUscite", {}},
        {"ProdottiOpen", "frmProdotti", {}},
        {"BarcodeAlternativiOpen", "frmBarcodeAlternativi", {}},
        {"TipiProdottoShow", "frmTipiProdotti", {}},
        {"TitoliStampaOpen", "frmTitoliStampa", {}},
        {"EtichetteOpen", "frmEtichetteProdotti", {}},
        {"PrenotazioniOpen", "frmPrenotazioni", {}},
        {"EstrattoContoOpen", "frmEstrattiConto", {}},
        {"PagamentiOpen", "frmPagamenti", {}},
        {"EstrattoContoEdicolaOpen", "frmEstrattoContoEdicola", {}},
        {"TipiPagamentoOpen", "frmTipiPagamento", {}},
        {"AliquoteIVAOpen", "frmAliquoteIVA", {}},
        {"BackUpOpen", "frmBackUpRestore", {{"flgInteractive", true}, {"flgBackUp", true}}},
        {"RestoreOpen", "frmBackUpRestore", {{"flgInteractive", true}, {"flgBackUp", false}}},
        // Interactive too: a scheduled backup may have left the flag False, which would start a
        // backup by itself.
        {"DatabaseManagerOpen", "frmBackUpRestore", {{"flgInteractive", true}, {"flgBackUp", true}}},
        {"ManutenzioneDatiOpen", "frmClearData", {}},
        {"OperazioniLogOpen", "frmOperazioniLog", {}},
        {"SupportRequestOpen", "frmSupportRequest", {}},
        {"AboutOpen", "frmAbout", {}},
    };
    return tabella;
}

// The party list of one party type.
struct ElencoSoggetti {
    // One row per party type, all shown in the same frmSoggetti window; the type is handed over
    // through Inizializza, not as a field. A new row is registered by the loop in Register with no
    // other change.
    const char* opener;
    const char* tipo;
};
const ElencoSoggetti kSoggetti[] = {
    {"ClientiOpen", "CL"},        {"FornitoriOpen", "FO"},       {"EditoriOpen", "ET"},
    {"DistributoriOpen", "DL"},   {"ConcessionariOpen", "CC"},   {"VettoriOpen", "VE"},
};

// The picker's result, copied out of its window. The initial values mean that nothing was chosen,
// and callers test ret before they use the rest.
struct BollaScelta {
    bool ret = false;
    int IDBolla = 0;
    int IDDL = 0;
    QString DescrizioneBolla;
};

// The picker of a distributor document: 1 delivery notes, 2 returns to confirm,
// 3 returns acknowledged by the distributor.
BollaScelta BollaScegli(int tipoBolla, bool checkOrdine)
{
    // The picker's type is written at each call because the same window serves all three lists.
    QWidget* bolle = Finestre::Prepara(QStringLiteral("frmBolle"), {{"TipoBolla", tipoBolla}});
    if (checkOrdine) {
        QWidget* check = bolle->findChild<QWidget*>(QStringLiteral("CheckOrdine"));
        // The check box is looked up by object name. If it is missing the opener fails before the
        // picker appears, instead of showing it without the option.
        if (!check)
            throw Failure(QStringLiteral("438"), QStringLiteral("frmBolle: CheckOrdine non supportato"), QStringLiteral("frmBolle"));
        check->setVisible(true);
    }
    // Returns when the user has closed the picker; the window object is still there afterwards,
    // and its fields hold the choice.
    Finestre::ModaleMostra(bolle);
    BollaScelta scelta;
    scelta.ret = Finestre::CampoGet(bolle, "ret").toBool();
    scelta.IDBolla = Finestre::CampoGet(bolle, "IDBolla").toInt();
    scelta.IDDL = Finestre::CampoGet(bolle, "IDDL").toInt();
    scelta.DescrizioneBolla = Finestre::CampoGet(bolle, "DescrizioneBolla").toString();
    return scelta;
}

// An entry whose action cannot run here tells the user why, besides the error line.
void VoceNonEseguita(const QString& cosa, const QString& motivo)
{
    // What failed goes on the first line of the message and the reason on the second.
    MsgBox(cosa + QLatin1Char('\n') + motivo, vbExclamation, ProgramTitle());
}

// Starts a program that lies in the program folder, with that folder as working directory. A
// failure is both written as an error and shown to the user.
void ProgrammaDellaCartellaAvvia(const QString& nome, const QString& descrizione)
{
    const QString path = ProgramFolder() + QLatin1Char('/') + nome;
    if (ProgrammaAvvia(path, QStringList(), ProgramFolder()))
        return;
    // Looked at only after the start has failed, to tell a program that is there but does not
    // start from one that is not installed.
    const QString motivo = QFileInfo::exists(path) ? QStringLiteral("Il programma %1 non si avvia.").arg(path)
                                                   : QStringLiteral("Il programma %1 non è installato nella cartella del programma (%2).")
                                                         .arg(nome, ProgramFolder());
    ErrorReport(nome, QString(), Failure(QStringLiteral("53"), QStringLiteral("Impossibile avviare ") + path, nome));
    VoceNonEseguita(QStringLiteral("Impossibile avviare ") + descrizione + QLatin1Char('.'), motivo);
}

// Opens the address stored under the given setting, such as "Web/Sito". Web fills in the reason
// when it refuses.
void WebImpostazioneApri(const char* chiave, const QString& pagina)
{
    // Web opens http and https addresses only and reports anything else.
    const QString nome = QString::fromLatin1(chiave);
    QString motivo;
    if (Web(ImpostazioneGet(nome), QString(), &motivo))
        return;
    // For a setting left empty that reason is replaced by one the user can act on: it names the
    // entry to fill in and the settings file.
    if (ImpostazioneGet(nome).isEmpty())
        motivo = QStringLiteral("L'indirizzo non è impostato: va scritto alla voce %1 di %2.")
                     .arg(nome, QFileInfo(ImpostazioniPathGet()).fileName());
    VoceNonEseguita(QStringLiteral("Impossibile aprire ") + pagina + QLatin1Char('.'), motivo);
}

}  // namespace

namespace Openers {

// Picks a delivery note, then opens its check. Closing the picker without a choice, or with
// document 0, ends here without a message.
void ControlloBollaOpen()
{
    const BollaScelta scelta = BollaScegli(1, false);
    if (!scelta.ret || scelta.IDBolla == 0)
        return;
    Finestre::ModaleApri(QStringLiteral("frmControlloBolla"),
                         {{"IDBolla", scelta.IDBolla}, {"DescBolla", scelta.DescrizioneBolla}});
}

void ConfermaResaOpen()
{
    const BollaScelta scelta = BollaScegli(2, false);
    if (!scelta.ret || scelta.IDBolla == 0)
        return;
    // A window of its own for every returns note, released when it closes.
    const QString nome = QStringLiteral("frmConfermaResa");
    // An instance left over from an earlier note is removed so that Prepara starts from a new one.
    // One that is still visible is in use and must not be deleted under the user.
    if (QWidget* vecchia = WindowRegistry::existing(nome); vecchia && !vecchia->isVisible())
        delete vecchia;
    // The guarded pointer becomes null if the window is destroyed while it is shown, and the
    // delete below then does nothing.
    QPointer<QWidget> conferma = Finestre::Prepara(
        nome, {{"IDDL", scelta.IDDL}, {"IDBolla", scelta.IDBolla}, {"DescBolla", scelta.DescrizioneBolla}});
    Finestre::ModaleMostra(conferma);
    delete conferma.data();
}

void OpenReseRiscontrate()
{
    const BollaScelta scelta = BollaScegli(3, false);
    if (!scelta.ret || scelta.IDBolla == 0)
        return;
    // The document picked is passed on under the field name this window uses, IDDocumento.
    Finestre::ModaleApri(QStringLiteral("frmResaRiscontrata"), {{"IDDocumento", scelta.IDBolla}});
}

// The one opener that shows the picker's CheckOrdine box. Only ret is tested, so a confirmed
// choice with document 0 still opens the window, with the distributor in IDDL.
void AbbinaBandedOpen()
{
    const BollaScelta scelta = BollaScegli(1, true);
    if (!scelta.ret)
        return;
    Finestre::ModaleApri(QStringLiteral("frmAbbinaBanded"), {{"IDDL", scelta.IDDL}, {"IDBolla", scelta.IDBolla}});
}

void EdicolaOpen()
{
    // The number of the newsstand comes from the application object, so without it there is
    // nothing to open.
    if (!gApp)
        throw Failure(QStringLiteral("91"), QStringLiteral("Applicazione non inizializzata"), QStringLiteral("EdicolaOpen"));
    int edicola = 0;
    {
        // The connection lives only in this block, so it is not held for as long as the user keeps
        // the window open.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        edicola = gApp->Edicola(cn);
    }
    QWidget* soggetto = Finestre::Prepara(QStringLiteral("frmSoggetto"));
    // Has to come between preparing and showing: it tells the window which party to load, here of
    // type "ED".
    Finestre::Inizializza(soggetto, edicola, QStringLiteral("ED"));
    Finestre::ModaleMostra(soggetto);
}

// The leading "::" picks the global function; without it this one would call itself without end.
void AppConfigOpen()
{
    ::AppConfigOpen();
}

void BarOpen(frmNevariMain* main)
{
    // Lets pending events, such as the repaint after the menu closes, be handled before the modal
    // window takes over.
    QCoreApplication::processEvents();
    QWidget* bar = Finestre::Prepara(QStringLiteral("frmNevariBar"));
    Finestre::ModaleMostra(bar, main);
}

// On the master the update window does the work and its ResetNevari field tells whether the
// program must close; on other workstations the main window closes once the updater has started.
// The main window may be null: the update still runs and nothing is closed.
void AggiornamentiOpen(frmNevariMain* main)
{
    if (gInfoRivMaster) {
        QWidget* updates = Finestre::ModaleApri(QStringLiteral("frmUpdates"));
        if (Finestre::CampoGet(updates, "ResetNevari").toBool() && main)
            main->close();
        return;
    }
    if (AggiornamentoDaServer()) {
        if (main)
            main->close();
        return;
    }
    MsgBox(QStringLiteral("Aggiornamento Fallito!"), vbCritical, QStringLiteral("ATTENZIONE!"));
}

// Starts a second process of the program; this one goes on running.
void AltroTaskOpen()
{
    ProgrammaDellaCartellaAvvia(QStringLiteral("Nevari"), QStringLiteral("un'altra copia del programma"));
}

void EsportaProdottiOpen()
{
    ProgrammaDellaCartellaAvvia(QStringLiteral("EsportaNevari"), QStringLiteral("l'esportazione dei prodotti"));
}

// A configured calculator that does not start is reported, and the desktop's own is not tried in
// its place.
void CalcolatriceOpen()
{
    // The configured calculator; without one, the desktop's own.
    if (!ProgrammaConfigurato(QStringLiteral("Calcolatrice"))) {
        QString motivo;
        if (!CalcolatriceShow(0, &motivo))
            VoceNonEseguita(QStringLiteral("La calcolatrice non è attualmente disponibile."), motivo);
        return;
    }
    if (!ProgrammaConfiguratoAvvia(QStringLiteral("Calcolatrice")))
        VoceNonEseguita(QStringLiteral("La calcolatrice non è attualmente disponibile."),
                        QStringLiteral("Il programma impostato alla voce Programmi/Calcolatrice di %1 non si avvia.")
                            .arg(QFileInfo(ImpostazioniPathGet()).fileName()));
}

void LogApplicazioneOpen()
{
    QString motivo;
    if (!LogAppShow(&motivo))
        VoceNonEseguita(QStringLiteral("Impossibile aprire il log dell'applicazione."), motivo);
}

// Can be called again, since a name registered twice keeps the last opener.
void Register(frmNevariMain* main)
{
    using MainMenu::openerAdd;
    // The openers sit in a static table that can outlive the main window. The guarded pointer
    // turns null by then, and the entries that use the window test it when they run.
    const QPointer<frmNevariMain> w(main);

    for (const Apertura& a : aperture()) {
        const QString finestra = QString::fromLatin1(a.finestra);
        // The opener holds its own copies of the name and the fields, as it runs long after this
        // loop has ended.
        const CampiFinestra campi = a.campi;
        openerAdd(QString::fromLatin1(a.opener), [finestra, campi] { Finestre::ModaleApri(finestra, campi); }, {finestra});
    }
    // The free SMS window leaves the main window usable.
    openerAdd(QStringLiteral("frmInvioSMS"), [] { Finestre::NonModaleApri(QStringLiteral("frmInvioSMS")); },
              {QStringLiteral("frmInvioSMS")});
    for (const ElencoSoggetti& s : kSoggetti) {
        const QString tipo = QString::fromLatin1(s.tipo);
        // The type is set at each opening because the window may last have shown another one:
        // Clienti opened after Fornitori has to switch from "FO" to "CL".
        openerAdd(QString::fromLatin1(s.opener), [tipo] {
            QWidget* soggetti = Finestre::Prepara(QStringLiteral("frmSoggetti"));
            Finestre::Inizializza(soggetti, tipo);
            Finestre::ModaleMostra(soggetti);
        }, {QStringLiteral("frmSoggetti")});
    }

    // Both windows are listed here and in the next three, so the entry stays disabled if either
    // the picker or the window that follows it is not registered.
    openerAdd(QStringLiteral("ControlloBollaOpen"), ControlloBollaOpen,
              {QStringLiteral("frmBolle"), QStringLiteral("frmControlloBolla")});
    openerAdd(QStringLiteral("ConfermaResaOpen"), ConfermaResaOpen,
              {QStringLiteral("frmBolle"), QStringLiteral("frmConfermaResa")});
    openerAdd(QStringLiteral("OpenReseRiscontrate"), OpenReseRiscontrate,
              {QStringLiteral("frmBolle"), QStringLiteral("frmResaRiscontrata")});
    openerAdd(QStringLiteral("AbbinaBandedOpen"), AbbinaBandedOpen,
              {QStringLiteral("frmBolle"), QStringLiteral("frmAbbinaBanded")});
    openerAdd(QStringLiteral("EdicolaOpen"), EdicolaOpen, {QStringLiteral("frmSoggetto")});
    openerAdd(QStringLiteral("AppConfigOpen"), AppConfigOpen, {QStringLiteral("frmAppConfig")});
    // Registered without a window list, so it is available at all times.
    openerAdd(QStringLiteral("ControllaChiaviRegistro"), ControllaChiaviRegistro);
    openerAdd(QStringLiteral("PulisciTabellaSoggetti"), PulisciTabellaSoggetti);
    openerAdd(QStringLiteral("BarOpen"), [w] { BarOpen(w); }, {QStringLiteral("frmNevariBar")});
    // On the master the update window downloads; elsewhere the update comes from the server's share.
    openerAdd(QStringLiteral("Aggiornamenti"), [w] { AggiornamentiOpen(w); },
              MainMenu::Disponibile([] { return !gInfoRivMaster || WindowRegistry::has(QStringLiteral("frmUpdates")); }));

    openerAdd(QStringLiteral("LogOff"), [w] { if (w) w->LogOff(); });
    openerAdd(QStringLiteral("Esci"), [w] { if (w) w->close(); });
    openerAdd(QStringLiteral("LogAppShow"), LogApplicazioneOpen);
    openerAdd(QStringLiteral("AltroTaskOpen"), AltroTaskOpen);
    openerAdd(QStringLiteral("EsportaProdotti"), EsportaProdottiOpen);
    openerAdd(QStringLiteral("CalcolatriceShow"), CalcolatriceOpen);
    // Opens nothing: it copies the entry's check mark into the global setting. Qt switches a
    // checkable action before it emits triggered, so isChecked already gives the new state.
    openerAdd(QStringLiteral("VendiUltimaUscita"), [w] {
        if (w && w->mnuVendiUltimaUscita)
            gVendiUltimaUscita = w->mnuVendiUltimaUscita->isChecked();
    });
    openerAdd(QStringLiteral("HelpTopic"), [w] { HelpTopicMostra(HelpContextGet(w)); });
    openerAdd(QStringLiteral("WebSito"), [] { WebImpostazioneApri("Web/Sito", QStringLiteral("il sito web")); });
    openerAdd(QStringLiteral("WebSupporto"), [] { WebImpostazioneApri("Web/Supporto", QStringLiteral("la pagina del supporto")); });
    openerAdd(QStringLiteral("ForumEdicole"), [] { WebImpostazioneApri("Web/Forum", QStringLiteral("il forum delle edicole")); });
}

}  // namespace Openers
