/*
 * Turns one constant table into the menu bar and runs what the user picks from it. Openers are
 * registered by name in a shared hash; build walks the table in order and wires each action to
 * run, which goes through the permission and the availability check to the opener. Enabled states
 * are worked out again from that hash by statoAggiorna and at each opening of a menu, so openers
 * may be registered after build. The administrators' menus are hidden by statoAggiorna alone, so
 * it has to follow build and a change of user. An application-wide event filter opens the bar from
 * the keyboard.
 */
#include "shell/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Permessi.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "platform/Failure.h"

namespace MainMenu {

// "Aggiornamento via Web..." has no action: it stands disabled. "#" in a caption stands for the program title.
const MenuVoce voci[] = {
    {"mnuFile", "File", nullptr, nullptr, nullptr, nullptr},
    {"mnuFile", nullptr, "mnuFileLogOff", "Cambia utente...", nullptr, "LogOff"},
    {"mnuFile", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuFile", nullptr, "mnuFileExit", "Esci", nullptr, "Esci"},
    {"mnuConfig", "Configurazione", nullptr, nullptr, nullptr, nullptr, RegolaVoce::SoloAmministratori},
    {"mnuConfig", nullptr, "mnuConfigFile", "Configurazione Applicazione...", nullptr, "AppConfigOpen"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuConfigReg", "Configurazione Registratore di Cassa", nullptr, "frmConfigRegistratori"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuUtenti", "Gestione utenti...", nullptr, "frmUtenti"},
    {"mnuConfig", nullptr, "mnuLivUtente", "Configura utente", nullptr, "frmUtenteConfig"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuInizializzadaDL", "Inizializzazione da DL...", nullptr, "frmInfoRivFSInitialize"},
    {"mnuConfig", nullptr, "mnuDistributori", "Distributori...", nullptr, "DistributoriOpen"},
    {"mnuConfig", nullptr, "mnuConcessionari", "Concessionari...", nullptr, "ConcessionariOpen"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuNumerazioneDocumenti", "Numerazione Documenti...", nullptr, "frmNumerazioneDocumenti"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuConfigRestore", "Restore DataBase...", nullptr, "RestoreOpen"},
    {"mnuConfig", nullptr, "mnuConfigDatabaseClone", "Gestione Database...", nullptr, "DatabaseManagerOpen"},
    {"mnuConfig", nullptr, "mnuConfigClearDatabase", "Manutenzione dati...", nullptr, "ManutenzioneDatiOpen"},
    {"mnuConfig", nullptr, "mnuPulisciTabellaSoggetti", "Pulisci Tabella Soggetti...", nullptr, "PulisciTabellaSoggetti"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuConfigOperazioniLog", "Operazioni Log...", nullptr, "OperazioniLogOpen"},
    {"mnuConfig", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuConfig", nullptr, "mnuApplicationLog", "Log Applicazione...", nullptr, "LogAppShow"},
    {"mnuDati", "Dati", nullptr, nullptr, nullptr, nullptr},
    {"mnuDati", nullptr, "mnuDatiRiceviRicaricaDatiDL", "Invia/Ricevi...", "Iinvia/Ricevi", "InviaRiceviOpen", RegolaVoce::SoloMaster},
    {"mnuDati", nullptr, "mnuDatiControlloBolla", "Controllo bolla...", "Controllo Bolla", "ControlloBollaOpen"},
    {"mnuDati", nullptr, "mnuVarServizio", "Variazioni di Servizio...", "Variazioni di Servizio", "VariazioniOpen"},
    {"mnuDati", nullptr, "mnuDatiIntroduzioneResa", "Conferma resa...", "Conferma Resa", "ConfermaResaOpen"},
    {"mnuDati", nullptr, "mnuMancanze", "Mancanze/Eccedenze...", "Manc\\Ecc...", "MancanzeEccedenzeOpen"},
    {"mnuDati", nullptr, "mnuRifornimenti", "Rifornimenti..", "Rifornimenti", "RifornimentiOpen"},
    {"mnuDati", nullptr, "mnuGestMessaggi", "Messaggi...", "Messaggi", "MessaggiOpen"},
    {"mnuDati", nullptr, "mnuGestRilevamenti", "Rilevamenti...", "Rilevamenti", "RilevamentiOpen"},
    {"mnuVendita", "Documenti", nullptr, nullptr, nullptr, nullptr},
    {"mnuVendita", nullptr, "mnuVendite", "Documenti...", "Documenti", "ElencoDocumentiOpen"},
    {"mnuVendita", nullptr, "mnuVenditaRegistroGiornaliero", "Registro vendita giornaliero..", "Registro Vendite Giornaliero", "RegistroGiornalieroOpen"},
    {"mnuVendita", nullptr, "mnuVenditaRegistroAnnuale", "Registro vendita annuale...", "Registro Vendite Annuale", "RegistroAnnualeOpen"},
    {"mnuTitoli", "Prodotti", nullptr, nullptr, nullptr, nullptr},
    {"mnuTitoli", nullptr, "mnuTitoliAnagrafica", "Anagrafica Titoli...", "Anagrafica Titoli", "TitoliOpen"},
    {"mnuTitoli", nullptr, "mnuUsciteAnagrafica", "Anagrafica Uscite...", "Anagrafica Uscite", "UsciteOpen"},
    {"mnuTitoli", nullptr, "mnuProdottiIva", "Prodotti con IVA...", "Altri Prodotti", "ProdottiOpen"},
    {"mnuTitoli", nullptr, "mnuTitoliCodiciABarre", "Barcode alternativi...", "BArcode Alternativi", "BarcodeAlternativiOpen"},
    {"mnuTitoli", nullptr, "mnuProdottiStampe", "Stampe prodotti...", "Stampa Prodotti", "TitoliStampaOpen"},
    {"mnuTitoli", nullptr, "mnuAbbinaBanded", "Abbina Banded...", "Abbina BAnded", "AbbinaBandedOpen"},
    {"mnuPrenotazioni", "Prenotazioni", nullptr, nullptr, nullptr, nullptr},
    {"mnuPrenotazioni", nullptr, "mnuClientiPrenotazioni", "Prenotazioni...", "Prenotazioni", "PrenotazioniOpen"},
    {"mnuPrenotazioni", nullptr, "mnuDatiSmistamentoPrenotazioni", "Scarico Prenotazioni", "Scarica Prenotazioni", "PrenotazioniSell"},
    {"mnuPrenotazioni", nullptr, "mnuInvioSmsPrenotazioni", "Invio SMS Prenotazioni", nullptr, "SmsPrenotazioni"},
    {"mnuContabilità", "Contabilità DL", nullptr, nullptr, nullptr, nullptr},
    {"mnuContabilità", nullptr, "mnuEstrattoConto", "Estratti Conto...", "Estratto Conto DL", "EstrattoContoOpen"},
    {"mnuContabilità", nullptr, "mnuPagamenti", "Pagamenti...", "Pagamenti", "PagamentiOpen"},
    {"mnuContabilità", nullptr, "mnuReseRiscontrate", "Rese Riscontrate...", "Rese Riscontrate", "OpenReseRiscontrate"},
    {"mnuContabilitàEdicola", "Contabilità Edicola", nullptr, nullptr, nullptr, nullptr},
    {"mnuContabilitàEdicola", nullptr, "mnuSchedaCliente", "Scheda Cliente...", "Scheda Cliente", "ClienteContabilitaClientiOpen"},
    {"mnuContabilitàEdicola", nullptr, "mnuFatturazioneDifferita", "Fatturazione differita...", "Fatturazine Differita", "FatturazioneDifferitaOpen"},
    {"mnuContabilitàEdicola", nullptr, "mnuEstrattoContoContabileCliente", "Estratto Conto Contabile...", "Estratto Conto Cont.", "ClienteEstrattoContoContabileOpen"},
    {"mnuAnagrafiche", "Anagrafiche", nullptr, nullptr, nullptr, nullptr},
    {"mnuAnagrafiche", nullptr, "mnuClientiAnagrafica", "Clienti...", "Clienti", "ClientiOpen"},
    {"mnuAnagrafiche", nullptr, "mnuFornitoriAnagrafica", "Fornitori...", "Fornitori", "FornitoriOpen"},
    {"mnuAnagrafiche", nullptr, "mnuEditoreAnagrafica", "Editori...", "Editori", "EditoriOpen"},
    {"mnuTabelle", "Tabelle", nullptr, nullptr, nullptr, nullptr},
    {"mnuTabelle", nullptr, "mnuTipipagamento", "Tipi Pagamento...", nullptr, "TipiPagamentoOpen"},
    {"mnuTabelle", nullptr, "mnuConfigIVA", "Aliquote IVA...", nullptr, "AliquoteIVAOpen"},
    {"mnuTabelle", nullptr, "mnuConfigTipiProdotto", "Tipi Prodotti...", nullptr, "TipiProdottoShow"},
    {"mnuTabelle", nullptr, "mnuEdicole", "Edicola...", nullptr, "EdicolaOpen"},
    {"mnuAltroTask", "Avvia Nevari", nullptr, nullptr, nullptr, "AltroTaskOpen"},
    {"mnuUtilita", "Utilità", nullptr, nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuUtilitaBackUp", "BackUp DataBase...", nullptr, "BackUpOpen"},
    {"mnuUtilita", nullptr, "mnuEventi", "Eventi...", nullptr, "frmEventi", RegolaVoce::SoloMaster},
    {"mnuUtilita", nullptr, "mnuCompattaFU", "Marca Titoli Fornito Zero...", nullptr, "frmCompattaFU"},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuInvioSms", "InvioSMS", nullptr, "frmInvioSMS"},
    {"mnuUtilita", nullptr, "mnuEsportaProdotti", "Esporta prodotti", nullptr, "EsportaProdotti"},
    {"mnuUtilita", nullptr, "mnuScaricaVenditaTerminale", "Scarica Vendita Terminale", nullptr, "frmScaricaVenditaTerminale"},
    {"mnuUtilita", nullptr, "mnuVendiUltimaUscita", "Vendi Ultima Uscita", nullptr, "VendiUltimaUscita"},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuControlloChiavi", "Controllo Chiavi di Registro", nullptr, "ControllaChiaviRegistro"},
    {"mnuUtilita", nullptr, "mnuStampaTessernoCliente", "Stampa Tesserno cliente", nullptr, "frmStampaTesserino"},
    {"mnuUtilita", nullptr, "mnuEtichetteIndirizzi", "Etichette Indirizzi", nullptr, "frmEtichetteIndirizzi"},
    {"mnuUtilita", nullptr, "mnuinventario", "Inventario Prodotti Alternativi", nullptr, "frmInventario"},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuAggiornamenti", "Aggiornamenti", nullptr, "Aggiornamenti"},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuUtilitaCalcolatrice", "Calcolatrice", nullptr, "CalcolatriceShow"},
    {"mnuHlp", "?", nullptr, nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpHelp", "Help", nullptr, "HelpTopic"},
    {"mnuHlp", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpSupport", "Richesta assistenza...", nullptr, "SupportRequestOpen"},
    {"mnuHlp", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpWeb", "# sul web...", nullptr, "WebSito"},
    {"mnuHlp", nullptr, "mnuHlpSupportWeb", "Supporto via Web...", nullptr, "WebSupporto"},
    {"mnuHlp", nullptr, "mnuHlpUpdate", "Aggiornamento via Web...", nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuForumEdicole", "Forum Edicole", nullptr, "ForumEdicole"},
    {"mnuHlp", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpAbout", "Informazioni su #...", nullptr, "AboutOpen"},
    {"mnuTastoDx", "TastoDx", nullptr, nullptr, nullptr, nullptr, RegolaVoce::Nascosta},
    {"mnuTastoDx", nullptr, "mnucodbarcode", "Condifica Barcode", nullptr, "Rigabarcode"},
    {"mnuTastoDx", nullptr, "mnuelimina", "EliminaVendita", nullptr, "DocumentoVenditaRigaDelete"},
    {"mnuTastoDx", nullptr, "mnuPrenota", "Prenota", nullptr, "PrenotazioneDaRigaCreate"},
};
// Other files see voci as an extern array without a length, so the row count has to be taken here,
// where the initializer is. A row added to the table is counted by itself.
const int vociCount = int(sizeof(voci) / sizeof(voci[0]));

namespace {
// What is kept under an opener's name: the action and the question whether it can run now.
struct Registrato {
    Opener opener;
    // May be empty, which openerDisponibile takes as available.
    Disponibile disponibile;
};

// The one registration table behind openerAdd, openerHas, openerDisponibile and openersClear.
// Being local to the function, it is built at the first call, so an opener may be registered even
// while other static objects are still being set up.
QHash<QString, Registrato>& openers()
{
    static QHash<QString, Registrato> o;
    return o;
}

// With no application object or no user logged on the answer is false, so the administrators'
// menus stay hidden until an administrator is known.
bool amministratore()
{
    return gApp && gApp->User && gApp->User->Admin();
}

// Of the rules only SoloMaster disables an entry; SoloAmministratori and Nascosta act on the
// visibility of a whole menu and are not looked at here. The permission is not asked either: an
// entry the user may not use can stand enabled and is refused in esegui.
bool abilitata(const MenuVoce& v)
{
    if (v.regola == RegolaVoce::SoloMaster && !gInfoRivMaster)
        return false;
    // An entry with no action stays disabled until its window is built.
    return v.opener && openerDisponibile(QString::fromLatin1(v.opener));
}

// The entries of one top-level menu, by their rows.
void menuStatoAggiorna(QMenu* menu, const QString& menuName)
{
    // Goes through the whole table because a menu's rows are found by name, not by position. Both
    // menuName and v.menu are decoded as Latin-1, so a name with an accent, such as
    // "mnuContabilità", still compares equal to itself; decoding one side as UTF-8 would break the
    // match.
    for (int i = 0; i < vociCount; ++i) {
        const MenuVoce& v = voci[i];
        if (!v.name || qstrcmp(v.name, "-") == 0 || menuName != QLatin1String(v.menu))
            continue;
        // The action is found by the object name build gave it, among the menu's own children.
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(v.name), Qt::FindDirectChildrenOnly))
            a->setEnabled(abilitata(v));
    }
}
// F10 and a lone Alt for the menu bar. The filter sits on the application, since the key goes
// to whichever control of the window has the focus.
class TastieraMenu : public QObject {
public:
    // The bar is the parent, so the filter is destroyed with it and Qt drops it from the
    // application. The object name is the mark TastieraAbilita looks for to see that a filter is
    // already there.
    explicit TastieraMenu(QMenuBar* bar) : QObject(bar), bar_(bar) { setObjectName(QStringLiteral("nevariTastieraMenu")); }

    // A lone Alt takes two events: its press sets altSolo_, and its release opens the menu if
    // nothing cleared the flag in between. True is returned, and the key consumed, only when apri
    // has opened a menu; in the other cases the event goes on to its control.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress) {
            // A click made while Alt is held uses Alt as a modifier, so the release that follows
            // must not open the menu.
            altSolo_ = false;
            return false;
        }
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        // Any other key with Alt (a shortcut takes its press before any filter) is no lone Alt.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt && t != QEvent::KeyPress)
            altSolo_ = false;
        if (t == QEvent::ShortcutOverride)
            return false;
        // The key reaches the window's QWindow and then the widget: only the widget counts.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Keys typed in another window are left alone, and so are those pressed while a popup or a
        // modal window is up, since these handle their own keyboard.
        if (!widget || !bar_ || widget->window() != bar_->window() || QApplication::activePopupWidget() ||
            QApplication::activeModalWidget())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (t == QEvent::KeyPress) {
            // The modifiers must be exactly none, so Shift+F10 passes on to the control.
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
                altSolo_ = false;
                return apri();
            }
            // Each press decides the flag anew. The event for Alt itself may already carry the Alt
            // modifier, which is why that one is masked out; Shift or Ctrl held together with it
            // gives false.
            altSolo_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
            return false;
        }
        // Some platforms send releases while a key is held down; those are marked as auto-repeat
        // and skipped, so the menu opens only when Alt is really let go.
        if (key->key() == Qt::Key_Alt && altSolo_ && !key->isAutoRepeat()) {
            altSolo_ = false;
            return apri();
        }
        return false;
    }

private:
    // Takes the first action that is visible, enabled and has a menu, so a hidden administrators'
    // menu or a top-level entry that runs at once is passed over. With none left it returns false
    // and the key is not consumed.
    bool apri()
    {
        for (QAction* a : bar_->actions()) {
            if (a->isVisible() && a->isEnabled() && a->menu()) {
                bar_->setActiveAction(a);
                return true;
            }
        }
        return false;
    }

    // Becomes null when the bar is destroyed; eventFilter tests it before use.
    QPointer<QMenuBar> bar_;
    // True from a press of Alt by itself until its release, or until another key or a click comes
    // in between.
    bool altSolo_ = false;
};

}  // namespace

// May be called again for the same bar: the filter already among its children is found by name and
// no second one is installed. Without a bar or an application object nothing happens.
void TastieraAbilita(QMenuBar* bar)
{
    if (!bar || !qApp || bar->findChild<QObject*>(QStringLiteral("nevariTastieraMenu"), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new TastieraMenu(bar));
}

// Turns the list of windows into a question asked each time, not once at registration, so a window
// registered later makes the opener available.
void openerAdd(const QString& name, Opener opener, const QStringList& finestre)
{
    openerAdd(name, std::move(opener), [finestre] {
        for (const QString& f : finestre)
            if (!WindowRegistry::has(f))
                return false;
        // An empty list falls through the loop to here, which makes such an opener available at
        // all times.
        return true;
    });
}

// Registering a name again replaces both the opener and its availability test.
void openerAdd(const QString& name, Opener opener, Disponibile disponibile)
{
    openers().insert(name, {std::move(opener), std::move(disponibile)});
}

// Tells only that the name is registered; openerDisponibile also asks whether it can run.
bool openerHas(const QString& name)
{
    return openers().contains(name);
}

// An unknown name gives false, as does a test that answers no.
bool openerDisponibile(const QString& name)
{
    const auto it = openers().constFind(name);
    return it != openers().constEnd() && (!it->disponibile || it->disponibile());
}

// Existing menus keep their actions, but the next state update disables them and esegui does
// nothing for any name until openers are registered again.
void openersClear()
{
    openers().clear();
}

// The permission comes first, so the user is asked for it even if the opener then turns out to be
// missing or unavailable. Null for the permission means no check.
void esegui(const char* permesso, const char* opener)
{
    if (permesso && !PermessoCheck(QString::fromUtf8(permesso)))
        return;
    if (!opener)
        return;
    const QString name = QString::fromLatin1(opener);
    // Asked again although the menu disables such entries: the action's state dates from the last
    // update, and esegui can also be called directly with any name.
    if (!openerDisponibile(name))
        return;
    // A copy: the opener may replace the registrations while it runs.
    const Opener run = openers().value(name).opener;
    Procedura(name, [&] {
        run();
    });
}

// The way every action made by build comes in, with the row's own permission and opener.
void run(const MenuVoce& voce)
{
    esegui(voce.permesso, voce.opener);
}

// Table order matters: a menu's heading row must come before its entries, which look the menu up
// in the part already built. The returned pointers belong to the bar and its menus and are not to
// be deleted through Built.
Built build(QMenuBar* bar)
{
    Built b;
    for (int i = 0; i < vociCount; ++i) {
        const MenuVoce& v = voci[i];
        const QString menuName = QString::fromLatin1(v.menu);
        // A heading row has a menu caption and no entry name. Its opener decides the form:
        // "mnuAltroTask" has one and becomes a plain action on the bar, "mnuFile" has none and
        // becomes a menu.
        if (v.menuCaption && !v.name) {
            if (v.opener) {
                // A top-level entry that runs at once.
                QAction* a = bar->addAction(QString::fromUtf8(v.menuCaption));
                a->setObjectName(menuName);
                a->setEnabled(abilitata(v));
                // Capturing the row by reference is sound because the table is a constant that
                // lives as long as the program.
                QObject::connect(a, &QAction::triggered, a, [&v] { run(v); });
                b.actions.insert(menuName, a);
            } else {
                QMenu* m = bar->addMenu(QString::fromUtf8(v.menuCaption));
                m->setObjectName(menuName);
                // Windows registered after the menu was built are offered from the next opening.
                QObject::connect(m, &QMenu::aboutToShow, m, [m, menuName] { menuStatoAggiorna(m, menuName); });
                // The menu is hidden on the bar but still built and returned in menus, so it can
                // be popped up from elsewhere with its actions wired as usual.
                if (v.regola == RegolaVoce::Nascosta)
                    m->menuAction()->setVisible(false);
                b.menus.insert(menuName, m);
            }
            continue;
        }
        QMenu* m = b.menus.value(menuName);
        // An entry whose heading has not been seen yet, or whose heading is a plain action, is
        // left out.
        if (!m)
            continue;
        if (qstrcmp(v.name, "-") == 0) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(QString::fromUtf8(v.caption));
        // The same name serves as object name for menuStatoAggiorna and as key in actions for
        // statoAggiorna.
        a->setObjectName(QString::fromLatin1(v.name));
        a->setEnabled(abilitata(v));
        QObject::connect(a, &QAction::triggered, a, [&v] { run(v); });
        b.actions.insert(QString::fromLatin1(v.name), a);
    }
    return b;
}

// Walks the same table as build and looks each row up in what build returned; a name that is not
// there gives null and is skipped, so an empty Built changes nothing.
void statoAggiorna(const Built& built)
{
    for (int i = 0; i < vociCount; ++i) {
        const MenuVoce& v = voci[i];
        const QString menuName = QString::fromLatin1(v.menu);
        if (v.menuCaption && !v.name) {
            if (QMenu* m = built.menus.value(menuName)) {
                // Set in both directions, so the menu comes back when an administrator logs on
                // after another user.
                if (v.regola == RegolaVoce::SoloAmministratori)
                    m->menuAction()->setVisible(amministratore());
                else if (v.regola == RegolaVoce::Nascosta)
                    m->menuAction()->setVisible(false);
            } else if (QAction* a = built.actions.value(menuName)) {
                // An entry on the bar itself has no menu whose opening would refresh it, so after
                // build its state changes only here.
                a->setEnabled(abilitata(v));
            }
            continue;
        }
        if (!v.name || qstrcmp(v.name, "-") == 0)
            continue;
        if (QAction* a = built.actions.value(QString::fromLatin1(v.name)))
            a->setEnabled(abilitata(v));
    }
}

}  // namespace MainMenu
