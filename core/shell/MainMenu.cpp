/*
 * Builds the application's menu bar from a constant table and runs what the user picks. Other code
 * registers callbacks under the opener names used in the table; build then walks the rows in
 * order, creates menus, separators and actions, and connects the actions to run. At a click, run
 * checks the row's permission and looks the callback up by name. Registration has to come before
 * build, because an action is enabled or disabled there once, according to the callbacks known at
 * that moment.
 */
#include "core/shell/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "core/Permessi.h"

namespace MainMenu {

// Rows come in three shapes. One with menuCaption and no name opens a top-level menu, or a
// directly clickable item if it also has an opener, as mnuAltroTask does. One named "-" is a
// separator. The rest are entries, tied to their menu by the first column. A menu's opening row
// must stand above its entries, since build drops entries whose menu it has not met yet. Row order
// is the order on screen. An entry with a null opener is created disabled.
const MenuVoce voci[] = {
    {"mnuFile", "File", nullptr, nullptr, nullptr, nullptr},
    {"mnuFile", nullptr, "mnuFileLogOff", "Cambia utente...", nullptr, "LogOff"},
    {"mnuFile", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuFile", nullptr, "mnuFileExit", "Esci", nullptr, nullptr},
    {"mnuConfig", "Configurazione", nullptr, nullptr, nullptr, nullptr},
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
    {"mnuDati", nullptr, "mnuDatiRiceviRicaricaDatiDL", "Invia/Ricevi...", "Iinvia/Ricevi", "InviaRiceviOpen"},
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
    {"mnuUtilita", nullptr, "mnuEventi", "Eventi...", nullptr, "frmEventi"},
    {"mnuUtilita", nullptr, "mnuCompattaFU", "Marca Titoli Fornito Zero...", nullptr, "frmCompattaFU"},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuInvioSms", "InvioSMS", nullptr, "frmInvioSMS"},
    {"mnuUtilita", nullptr, "mnuEsportaProdotti", "Esporta prodotti", nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuScaricaVenditaTerminale", "Scarica Vendita Terminale", nullptr, "frmScaricaVenditaTerminale"},
    {"mnuUtilita", nullptr, "mnuVendiUltimaUscita", "Vendi Ultima Uscita", nullptr, nullptr},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuControlloChiavi", "Controllo Chiavi di Registro", nullptr, "ControllaChiaviRegistro"},
    {"mnuUtilita", nullptr, "mnuStampaTessernoCliente", "Stampa Tesserno cliente", nullptr, "frmStampaTesserino"},
    {"mnuUtilita", nullptr, "mnuEtichetteIndirizzi", "Etichette Indirizzi", nullptr, "frmEtichetteIndirizzi"},
    {"mnuUtilita", nullptr, "mnuinventario", "Inventario Prodotti Alternativi", nullptr, "frmInventario"},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuAggiornamenti", "Aggiornamenti", nullptr, nullptr},
    {"mnuUtilita", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuUtilita", nullptr, "mnuUtilitaCalcolatrice", "Calcolatrice", nullptr, "CalcolatriceShow"},
    {"mnuHlp", "?", nullptr, nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpHelp", "Help", nullptr, "HelpTopic"},
    {"mnuHlp", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpSupport", "Richesta assistenza...", nullptr, "SupportRequestOpen"},
    {"mnuHlp", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpWeb", "", nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpSupportWeb", "Supporto via Web...", nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpUpdate", "Aggiornamento via Web...", nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuForumEdicole", "Forum Edicole", nullptr, nullptr},
    {"mnuHlp", nullptr, "-", nullptr, nullptr, nullptr},
    {"mnuHlp", nullptr, "mnuHlpAbout", "Informazioni su ", nullptr, "AboutOpen"},
};
// Counts all rows, opening rows and separators included. It is exported because the header
// declares the array without a size, so sizeof cannot be applied to it elsewhere.
const int vociCount = int(sizeof(voci) / sizeof(voci[0]));

namespace {
// Holds the callbacks by name. As a local static it is created on first use, so openerAdd works
// even when called from the initialisation of a static object in another source file.
QHash<QString, Opener>& openers()
{
    static QHash<QString, Opener> o;
    return o;
}
}  // namespace

// Registering a name again replaces the earlier callback. Actions already built pick up the
// replacement, because run looks the name up at each click; one that was built disabled stays so.
void openerAdd(const QString& name, Opener opener)
{
    openers().insert(name, std::move(opener));
}

// Tells whether a name is registered; build uses it to decide if an action can be clicked.
bool openerHas(const QString& name)
{
    return openers().contains(name);
}

// Leaves built menus as they are: their actions keep their enabled state, but a click then finds
// no callback and does nothing.
void openersClear()
{
    openers().clear();
}

// Does nothing, without an error, when the permission is refused, the row has no opener or the
// name is not registered. For mnuVendite it checks "Documenti" and then calls what is registered
// as "ElencoDocumentiOpen".
void run(const MenuVoce& voce)
{
    // A null permission means no check at all, as for LogOff. The text is handed to PermessoCheck
    // exactly as the table spells it, so changing it there changes which permission is asked for,
    // even where it resembles a caption.
    if (voce.permesso && !PermessoCheck(QString::fromUtf8(voce.permesso)))
        return;
    if (!voce.opener)
        return;
    const auto it = openers().constFind(QString::fromLatin1(voce.opener));
    // The name may be absent even for an enabled action if openersClear has run since the menu was
    // built, hence the test before the call.
    if (it != openers().constEnd())
        it.value()();
}

// Adds to whatever the bar already holds, so a second call on the same bar would repeat the menus.
// The returned maps give access by table name to the menus and actions; the pointers belong to
// Qt's objects and are valid only as long as those exist.
Built build(QMenuBar* bar)
{
    Built b;
    for (int i = 0; i < vociCount; ++i) {
        const MenuVoce& v = voci[i];
        // Opening rows and entries derive the key in the same way, which is what makes the lookup
        // in b.menus succeed.
        const QString menuName = QString::fromLatin1(v.menu);
        // Only opening rows pass: entries and separators have a name and no menuCaption.
        if (v.menuCaption && !v.name) {
            // The opener decides between an item that acts on click and a menu that unfolds. The
            // first kind is not stored in b.menus, so entries placed under its name would be
            // skipped.
            if (v.opener) {
                // A top-level entry that runs at once.
                QAction* a = bar->addAction(QString::fromUtf8(v.menuCaption));
                a->setObjectName(menuName);
                a->setEnabled(openerHas(QString::fromLatin1(v.opener)));
                // Capturing by reference is sound here because v refers to an element of voci,
                // which lives as long as the program, not to a copy local to the loop. Passing the
                // action as context ends the connection when the action is destroyed.
                QObject::connect(a, &QAction::triggered, a, [&v] { run(v); });
                b.actions.insert(menuName, a);
            } else {
                QMenu* m = bar->addMenu(QString::fromUtf8(v.menuCaption));
                m->setObjectName(menuName);
                b.menus.insert(menuName, m);
            }
            continue;
        }
        // Gives null for a menu not opened so far; the row is then passed over instead of being
        // attached elsewhere.
        QMenu* m = b.menus.value(menuName);
        if (!m)
            continue;
        // Separators share one name, so they are not put in b.actions, where they would overwrite
        // one another.
        if (qstrcmp(v.name, "-") == 0) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(QString::fromUtf8(v.caption));
        a->setObjectName(QString::fromLatin1(v.name));
        // The null test comes first so that rows without an opener, such as mnuFileExit, do not
        // reach the lookup. They start disabled, and a caller that wants to use them can find them
        // in the returned actions.
        a->setEnabled(v.opener && openerHas(QString::fromLatin1(v.opener)));
        // Connected even when the action is disabled. If a caller registers the opener later and
        // enables the action, the click works without building the menu again.
        QObject::connect(a, &QAction::triggered, a, [&v] { run(v); });
        // Keyed by the entry's name alone, without its menu, so names have to be unique across the
        // whole table; a repeated one would hide the earlier action from the caller.
        b.actions.insert(QString::fromLatin1(v.name), a);
    }
    return b;
}

}  // namespace MainMenu
