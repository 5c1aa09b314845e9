/*
 * Drives the main window's menus and touch buttons from end to end: right checked, opener run,
 * fields handed over, window shown. SetUp logs an ordinary user into a test database and registers
 * the real windows; many tests then put substitutes under the same names, whose openings are
 * recorded and compared as text such as frmSoggetti{Initialize=CL}. kMenu and kTouch state what
 * entries must check and open, apart from the program's own tables, so that the two can disagree.
 * Openings, messages, registry, openers and globals are shared state, which the tests clear or set
 * around the steps that read them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "core/CNevari.h"
#include "core/DirittiFinestre.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/PasswordHash.h"
#include "core/WindowRegistry.h"
#include "shell/AggiornamentoServer.h"
#include "shell/Impostazioni.h"
#include "shell/MainMenu.h"
#include "shell/TouchMenu.h"
#include "shell/frmLogin.h"
#include "shell/frmNevariMain.h"
#include "shell/modNevari.h"
#include "shell/tests/Sostituti.h"
#include "maintenance/MaintenanceWindows.h"
#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

namespace {

// Every window the menus open, as the subsystems that build them will register them.
const QStringList kFinestre = {
    "frmAppConfig", "frmConfigRegistratori", "frmUtenti", "frmUtenteConfig", "frmInfoRivFSInitialize", "frmSoggetti",
    "frmSoggetto", "frmNumerazioneDocumenti", "frmBackUpRestore", "frmClearData", "frmOperazioniLog", "frmInfoRiv",
    "frmBolle", "frmControlloBolla", "frmConfermaResa", "frmResaRiscontrata", "frmVariazioniServizio",
    "frmMancanzeEccedenze", "frmRifornimenti", "frmMessaggi", "frmRilevamenti", "frmDocumenti", "frmRegistroGiornaliero",
    "frmRegistroAnnuale", "frmTitoli", "frmUscite", "frmProdotti", "frmBarcodeAlternativi", "frmTitoliStampa",
    "frmAbbinaBanded", "frmPrenotazioni", "frmEstrattiConto", "frmPagamenti", "frmFattureDifferite",
    "frmEstrattoContoContabileCliente", "frmTipiPagamento", "frmAliquoteIVA", "frmTipiProdotti", "frmEventi",
    "frmCompattaFU", "frmInvioSMS", "frmScaricaVenditaTerminale", "frmStampaTesserino", "frmEtichetteIndirizzi",
    "frmInventario", "frmUpdates", "frmSupportRequest", "frmAbout", "frmEtichetteProdotti", "frmEstrattoContoEdicola",
    "frmNevariBar",
};

// The same text is expected from a refused menu entry and from a window that refuses to open, and
// it is compared whole.
const QString kDisabilitata = "QUESTA PROCEDURA E' STATA DISABILITATA DALL'AMMINISTRATORE";

// One entry, the permission it must check (exactly as the users' screen spells it) and what it opens.
struct Caso {
    const char* voce;
    // Null for an entry that asks for no right; permessoProva then skips the refused run.
    const char* permesso;
    // The openings in order, separated by a space, each with the fields it was given. A chain
    // lists the picker first and then the window it leads to.
    const char* apre;
};

// The texts are compared letter for letter, so the uneven spelling of the rights is part of what
// is checked. In the chains, IDBolla=7 and IDDL=3 after frmBolle come from the substitute picker,
// which proves that the opener passes on what was chosen there.
const Caso kMenu[] = {
    {"mnuConfigFile", nullptr, "frmAppConfig{}"},
    {"mnuConfigReg", nullptr, "frmConfigRegistratori{}"},
    {"mnuUtenti", nullptr, "frmUtenti{}"},
    {"mnuLivUtente", nullptr, "frmUtenteConfig{}"},
    {"mnuInizializzadaDL", nullptr, "frmInfoRivFSInitialize{}"},
    {"mnuDistributori", nullptr, "frmSoggetti{Initialize=DL}"},
    {"mnuConcessionari", nullptr, "frmSoggetti{Initialize=CC}"},
    {"mnuNumerazioneDocumenti", nullptr, "frmNumerazioneDocumenti{}"},
    {"mnuConfigRestore", nullptr, "frmBackUpRestore{flgInteractive=true,flgBackUp=false}"},
    {"mnuConfigDatabaseClone", nullptr, "frmBackUpRestore{flgInteractive=true,flgBackUp=true}"},
    {"mnuConfigClearDatabase", nullptr, "frmClearData{}"},
    {"mnuConfigOperazioniLog", nullptr, "frmOperazioniLog{}"},
    {"mnuDatiRiceviRicaricaDatiDL", "Iinvia/Ricevi", "frmInfoRiv{}"},
    {"mnuDatiControlloBolla", "Controllo Bolla", "frmBolle{TipoBolla=1} frmControlloBolla{IDBolla=7,DescBolla=Bolla 7}"},
    {"mnuVarServizio", "Variazioni di Servizio", "frmVariazioniServizio{}"},
    {"mnuDatiIntroduzioneResa", "Conferma Resa", "frmBolle{TipoBolla=2} frmConfermaResa{IDDL=3,IDBolla=7,DescBolla=Bolla 7}"},
    {"mnuMancanze", "Manc\\Ecc...", "frmMancanzeEccedenze{IDDocumento=0}"},
    {"mnuRifornimenti", "Rifornimenti", "frmRifornimenti{}"},
    {"mnuGestMessaggi", "Messaggi", "frmMessaggi{}"},
    {"mnuGestRilevamenti", "Rilevamenti", "frmRilevamenti{}"},
    {"mnuVendite", "Documenti", "frmDocumenti{Mode=0,IDTipoSoggetto=}"},
    {"mnuVenditaRegistroGiornaliero", "Registro Vendite Giornaliero", "frmRegistroGiornaliero{}"},
    {"mnuVenditaRegistroAnnuale", "Registro Vendite Annuale", "frmRegistroAnnuale{}"},
    {"mnuTitoliAnagrafica", "Anagrafica Titoli", "frmTitoli{}"},
    {"mnuUsciteAnagrafica", "Anagrafica Uscite", "frmUscite{}"},
    {"mnuProdottiIva", "Altri Prodotti", "frmProdotti{}"},
    {"mnuTitoliCodiciABarre", "BArcode Alternativi", "frmBarcodeAlternativi{}"},
    {"mnuProdottiStampe", "Stampa Prodotti", "frmTitoliStampa{}"},
    {"mnuAbbinaBanded", "Abbina BAnded", "frmBolle{TipoBolla=1} frmAbbinaBanded{IDDL=3,IDBolla=7}"},
    {"mnuClientiPrenotazioni", "Prenotazioni", "frmPrenotazioni{}"},
    {"mnuEstrattoConto", "Estratto Conto DL", "frmEstrattiConto{}"},
    {"mnuPagamenti", "Pagamenti", "frmPagamenti{}"},
    {"mnuReseRiscontrate", "Rese Riscontrate", "frmBolle{TipoBolla=3} frmResaRiscontrata{IDDocumento=7}"},
    {"mnuSchedaCliente", "Scheda Cliente",
     "frmDocumenti{IDTipoSoggetto=CL,IDOperatore=0,Mode=1,ValorizzazioneMagazzino=-}"},
    {"mnuFatturazioneDifferita", "Fatturazine Differita", "frmFattureDifferite{}"},
    {"mnuEstrattoContoContabileCliente", "Estratto Conto Cont.", "frmEstrattoContoContabileCliente{}"},
    {"mnuClientiAnagrafica", "Clienti", "frmSoggetti{Initialize=CL}"},
    {"mnuFornitoriAnagrafica", "Fornitori", "frmSoggetti{Initialize=FO}"},
    {"mnuEditoreAnagrafica", "Editori", "frmSoggetti{Initialize=ET}"},
    {"mnuTipipagamento", nullptr, "frmTipiPagamento{}"},
    {"mnuConfigIVA", nullptr, "frmAliquoteIVA{}"},
    {"mnuConfigTipiProdotto", nullptr, "frmTipiProdotti{}"},
    {"mnuEdicole", nullptr, "frmSoggetto{Initialize=5,ED}"},
    {"mnuUtilitaBackUp", nullptr, "frmBackUpRestore{flgInteractive=true,flgBackUp=true}"},
    {"mnuEventi", nullptr, "frmEventi{}"},
    {"mnuCompattaFU", nullptr, "frmCompattaFU{}"},
    {"mnuInvioSms", nullptr, "frmInvioSMS{}(non modale)"},
    {"mnuScaricaVenditaTerminale", nullptr, "frmScaricaVenditaTerminale{}"},
    {"mnuStampaTessernoCliente", nullptr, "frmStampaTesserino{}"},
    {"mnuEtichetteIndirizzi", nullptr, "frmEtichetteIndirizzi{}"},
    {"mnuinventario", nullptr, "frmInventario{}"},
    {"mnuAggiornamenti", nullptr, "frmUpdates{}"},  // on the master workstation
    {"mnuHlpSupport", nullptr, "frmSupportRequest{}"},
    {"mnuHlpAbout", nullptr, "frmAbout{}"},
};

// Entries whose procedure belongs to windows and screens not built yet: they stay disabled.
const QStringList kNonDisponibili = {"mnuDatiSmistamentoPrenotazioni", "mnuInvioSmsPrenotazioni", "mnucodbarcode",
                                     "mnuPrenota"};

// Entries that open no window of the registry; tested on their own below.
const QStringList kAltre = {"mnuFileLogOff", "mnuFileExit", "mnuApplicationLog", "mnuAltroTask",
                            "mnuEsportaProdotti", "mnuVendiUltimaUscita", "mnuUtilitaCalcolatrice",
                            "mnuHlpHelp", "mnuHlpWeb", "mnuHlpSupportWeb", "mnuHlpUpdate", "mnuForumEdicole",
                            "mnuelimina",  // the sale row's deletion: a procedure of the sale panel
                            "mnuControlloChiavi", "mnuPulisciTabellaSoggetti"};

// gruppo is the place of the group button in OptM and indice the key in OptSM[gruppo]. The keys
// have gaps, 0/3 and 0/8 for example, so a button is looked up by key and not by position.
struct CasoTouch {
    int gruppo;
    int indice;
    const char* permesso;
    const char* apre;
    // Whether the wait cursor must be on at the moment the window opens.
    bool clessidra;
};

// Where the menu offers the same window, right and fields match those in kMenu. Four buttons have
// no counterpart there: 0/10, 2/6, 4/4 and 6/6.
const CasoTouch kTouch[] = {
    {0, 0, "Iinvia/Ricevi", "frmInfoRiv{}", false},
    {0, 1, "Controllo Bolla", "frmBolle{TipoBolla=1} frmControlloBolla{IDBolla=7,DescBolla=Bolla 7}", false},
    {0, 2, "Variazioni di Servizio", "frmVariazioniServizio{}", false},
    {0, 4, "Conferma Resa", "frmBolle{TipoBolla=2} frmConfermaResa{IDDL=3,IDBolla=7,DescBolla=Bolla 7}", false},
    {0, 5, "Manc\\Ecc...", "frmMancanzeEccedenze{IDDocumento=0}", false},
    {0, 6, "Messaggi", "frmMessaggi{}", false},
    {0, 7, "Rilevamenti", "frmRilevamenti{}", false},
    {0, 9, "Rifornimenti", "frmRifornimenti{}", false},
    {0, 10, nullptr, "frmNevariBar{}", false},
    {1, 0, "Documenti", "frmDocumenti{Mode=0,IDTipoSoggetto=}", false},
    {1, 2, "Registro Vendite Giornaliero", "frmRegistroGiornaliero{}", false},
    {1, 3, "Registro Vendite Annuale", "frmRegistroAnnuale{}", false},
    {2, 0, "Anagrafica Titoli", "frmTitoli{}", true},
    {2, 1, "Anagrafica Uscite", "frmUscite{}", true},
    {2, 2, "Altri Prodotti", "frmProdotti{}", true},
    {2, 3, "Stampa Prodotti", "frmTitoliStampa{}", false},
    {2, 4, "BArcode Alternativi", "frmBarcodeAlternativi{}", false},
    {2, 6, "Stampa Etichette", "frmEtichetteProdotti{}", false},
    {2, 7, "Abbina BAnded", "frmBolle{TipoBolla=1} frmAbbinaBanded{IDDL=3,IDBolla=7}", false},
    {3, 0, "Prenotazioni", "frmPrenotazioni{}", false},
    {4, 0, "Estratto Conto DL", "frmEstrattiConto{}", false},
    {4, 2, "Pagamenti", "frmPagamenti{}", false},
    {4, 3, "Rese Riscontrate", "frmBolle{TipoBolla=3} frmResaRiscontrata{IDDocumento=7}", false},
    {4, 4, "Estratto Conto Edicola", "frmEstrattoContoEdicola{}", false},
    {5, 0, "Scheda Cliente", "frmDocumenti{IDTipoSoggetto=CL,IDOperatore=0,Mode=1,ValorizzazioneMagazzino=-}", false},
    {5, 1, "Fatturazine Differita", "frmFattureDifferite{}", false},
    {5, 2, "Estratto Conto Cont.", "frmEstrattoContoContabileCliente{}", false},
    {6, 0, "Clienti", "frmSoggetti{Initialize=CL}", false},
    {6, 2, "Fornitori", "frmSoggetti{Initialize=FO}", false},
    {6, 5, "Editori", "frmSoggetti{Initialize=ET}", false},
    {6, 6, "Vettori", "frmSoggetti{Initialize=VE}", false},
};

// Searches the program's own table and passes over rows without a name. Null means that the entry
// is not in the table, which the caller must check before reading the row.
const MenuVoce* voceMenu(const QString& name)
{
    for (int i = 0; i < MainMenu::vociCount; ++i)
        if (MainMenu::voci[i].name && name == QLatin1String(MainMenu::voci[i].name))
            return &MainMenu::voci[i];
    return nullptr;
}

}  // namespace

// Every test starts as Mario, key 10, without administrator rights, on the master workstation and
// with the touch menu on. A test that needs another state changes it and calls principale() again.
class MenuTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Without this, a choice left in SceltaBolla by one test would decide what the delivery
        // note picker answers in the next.
        SostitutiReset();
        AggiornamentoAvviatoReset();
        // The real windows are registered here, before the test body. A later SostitutiRegistra or
        // WindowRegistry::add under the same name takes their place.
        MaintenanceWindowsRegister();
        SalesWindowsRegister();
        modNevari::ShellWindowsRegister();
        {
            Connection cn(db->admin());
            // The table holds the hash, while the login below gives the plain password, so a user
            // that can log in also proves that the two fit together.
            ExecOrThrow(cn, "INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore) "
                            "VALUES (10, 'Mario', ?, '', false)",
                        {PasswordHashMake("segreta")});
            // mnuEdicole opens frmSoggetto on this row: its key and type are the Initialize=5,ED
            // expected in kMenu.
            ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (5, 'ED', 'Edicola')");
        }
        ASSERT_TRUE(gApp->Login("Mario", "segreta"));
        // Entries such as mnuEventi are enabled on the master alone, so the walk over all the
        // entries needs this value.
        gInfoRivMaster = true;
        gToolbarShow = true;
    }
    void TearDown() override
    {
        // Windows and openers go before the base fixture takes its database down, so no window
        // outlives the data it works on.
        WindowRegistry::clear();
        MainMenu::openersClear();
        AggiornamentoAvviatoReset();
        DbTest::TearDown();
    }

    // Form_Load is called by hand, so the window is ready without being shown. A new call after a
    // change of user or of gInfoRivMaster brings menus and buttons up to date.
    frmNevariMain* principale()
    {
        auto* w = WindowRegistry::get<frmNevariMain>("frmNevariMain");
        w->Form_Load();
        return w;
    }

    // The first call for a right inserts its row and later ones overwrite abilitato, so a right
    // can be switched back and forth. There is no new login afterwards: the tests rely on the
    // program reading the right at the moment of each action.
    void permessoSet(const char* nome, bool abilitato)
    {
        Connection cn(db->admin());
        ExecOrThrow(cn, "INSERT INTO UtentiLivelli (IDUtenteLiv, NomePermesso, abilitato) VALUES (10, ?, ?) "
                        "ON CONFLICT (IDUtenteLiv, NomePermesso) DO UPDATE SET abilitato = EXCLUDED.abilitato",
                    {QString::fromUtf8(nome), abilitato ? 1 : 0});
    }

    // Runs an action twice: refused while its permission is disabled, then allowed.
    void permessoProva(const char* permesso, const QString& etichetta, const std::function<void()>& azione,
                       const QString& apre)
    {
        if (permesso) {
            permessoSet(permesso, false);
            // Openings and messages are both cleared before each run, so that what is compared
            // belongs to this run alone.
            Aperture().clear();
            MsgBoxScript::clearShown();
            azione();
            EXPECT_EQ(ApertureTesto(), "") << etichetta.toStdString();
            ASSERT_EQ(MsgBoxScript::shown().size(), 1) << etichetta.toStdString();
            EXPECT_EQ(MsgBoxScript::shown()[0].text, kDisabilitata);
            permessoSet(permesso, true);
        }
        // Entries without a right come straight here. The allowed run must open exactly what is
        // expected and show no message.
        Aperture().clear();
        MsgBoxScript::clearShown();
        azione();
        EXPECT_EQ(ApertureTesto(), apre) << etichetta.toStdString();
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty()) << etichetta.toStdString();
    }

};

TEST_F(MenuTest, EveryMenuEntryChecksItsPermissionAndOpensItsWindowWithItsFields)
{
    // The substitutes come before the main window: the walk triggers actions without opening their
    // menus, and an entry whose windows were missing at load time would still be disabled.
    SostitutiRegistra(kFinestre);
    frmNevariMain* w = principale();

    // Collects the names dealt with, for the comparison with the program's table at the end.
    QStringList coperte;
    for (const Caso& c : kMenu) {
        const MenuVoce* v = voceMenu(c.voce);
        ASSERT_NE(v, nullptr) << c.voce;
        coperte << c.voce;
        // The permission is written exactly as the users' permission screen spells it.
        EXPECT_EQ(QString::fromUtf8(v->permesso ? v->permesso : ""), QString::fromUtf8(c.permesso ? c.permesso : ""))
            << c.voce;
        QAction* a = w->actions.value(c.voce);
        ASSERT_NE(a, nullptr) << c.voce;
        EXPECT_TRUE(a->isEnabled()) << c.voce;
        permessoProva(c.permesso, c.voce, [a] { a->trigger(); }, c.apre);
    }
    for (const QString& name : kNonDisponibili) {
        coperte << name;
        ASSERT_NE(w->actions.value(name), nullptr) << name.toStdString();
        EXPECT_FALSE(w->actions.value(name)->isEnabled()) << name.toStdString();
    }
    // No entry of the menu escapes this walk.
    coperte << kAltre;
    // An entry added to MainMenu::voci fails here until it is listed in kMenu, kNonDisponibili or
    // kAltre. Rows without a name and those named "-" are not entries and are passed over.
    for (int i = 0; i < MainMenu::vociCount; ++i) {
        const MenuVoce& v = MainMenu::voci[i];
        if (v.name && qstrcmp(v.name, "-") != 0) {
            EXPECT_TRUE(coperte.contains(QString::fromLatin1(v.name))) << v.name;
        }
    }
    EXPECT_TRUE(ErrorLogText().isEmpty()) << ErrorLogText().toStdString();

    // The free SMS window, chosen again, is the same window brought up again.
    w->actions.value("mnuInvioSms")->trigger();
    // The walk above has already opened this window once, so a count of 1 after a second trigger
    // means that no new one was made.
    EXPECT_EQ(SostitutoCreazioni("frmInvioSMS"), 1);
    EXPECT_TRUE(WindowRegistry::existing("frmInvioSMS")->isVisible());
}

TEST_F(MenuTest, EveryTouchButtonChecksItsPermissionRunsItsOpenerAndIsReleased)
{
    SostitutiRegistra(kFinestre);
    frmNevariMain* w = principale();
    int coperti = 0;
    for (const CasoTouch& c : kTouch) {
        const TouchVoce* v = TouchMenu::voce(c.gruppo, c.indice);
        ASSERT_NE(v, nullptr) << c.gruppo << "/" << c.indice;
        ++coperti;
        const QString etichetta = QStringLiteral("%1/%2").arg(c.gruppo).arg(c.indice);
        EXPECT_EQ(QString::fromUtf8(v->permesso ? v->permesso : ""), QString::fromUtf8(c.permesso ? c.permesso : ""))
            << etichetta.toStdString();
        // The group has to be chosen first: the frames of the other groups are disabled, and the
        // buttons in them with their frame.
        w->OptM[c.gruppo]->click();
        QAbstractButton* b = w->OptSM[c.gruppo].value(c.indice);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << etichetta.toStdString();
        permessoProva(c.permesso, etichetta, [b] { b->click(); }, c.apre);
        // A push button again: released, and it may be pressed once more.
        EXPECT_FALSE(b->isChecked()) << etichetta.toStdString();
        ASSERT_FALSE(Aperture().isEmpty());
        // The cursor is the one noted while the last window of the chain was opening. The main
        // window must be back to the arrow afterwards, whether or not the wait cursor was used.
        EXPECT_EQ(Aperture().last().cursore == Qt::WaitCursor, c.clessidra) << etichetta.toStdString();
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    }
    // The reservation buttons of the counter sale wait for it.
    w->OptM[3]->click();
    EXPECT_FALSE(w->OptSM[3].value(1)->isEnabled());
    EXPECT_FALSE(w->OptSM[3].value(2)->isEnabled());
    // The 2 are buttons 3/1 and 3/2, which have no row in kTouch. A button added to the program's
    // table breaks this sum until it is covered here.
    EXPECT_EQ(coperti + 2, TouchMenu::vociCount);

    // The same button twice runs twice; the bar belongs to the main window.
    w->OptM[0]->click();
    Aperture().clear();
    w->OptSM[0].value(10)->click();
    w->OptSM[0].value(10)->click();
    ASSERT_EQ(Aperture().size(), 2);
    EXPECT_EQ(Aperture()[1].owner, w);
}

// Every opener of a window that asks for a right, run without the menu's own check, and every
// window of the rights table opened by name as another window's button opens it: a user without
// the right is told and the window does not show.
TEST_F(MenuTest, EveryOpenerAndButtonOfAWindowWithARightRefusesAUserWithoutIt)
{
    SostitutiRegistra(kFinestre);
    principale();
    // The picker answers at once with a chosen note, so that the chains get past frmBolle to the
    // window that needs the right.
    SceltaBolla() = [](Sostituto* bolle) {
        bolle->valori["ret"] = true;
        bolle->valori["IDBolla"] = 7;
        bolle->valori["IDDL"] = 3;
        bolle->valori["DescrizioneBolla"] = "Bolla 7";
    };
    // Tells whether the rights table ties this window to this very right. A chain may show a
    // window that the right does not cover before it is refused, so an opening counts against the
    // test only when this is true.
    const auto guardata = [](const QString& finestra, const char* permesso) {
        for (const DirittoFinestra& d : DirittiFinestre())
            if (finestra == QLatin1String(d.finestra) && qstrcmp(d.permesso, permesso) == 0)
                return true;
        return false;
    };
    // Exactly one message: a refusal told twice, by the opener and again by the window, would fail
    // too.
    const auto rifiutato = [] {
        return MsgBoxScript::shown().size() == 1 && MsgBoxScript::shown()[0].text == kDisabilitata;
    };
    int aperture = 0;
    for (int i = 0; i < MainMenu::vociCount; ++i) {
        const MenuVoce& v = MainMenu::voci[i];
        // Left out are rows without a right, rows without an opener, and openers whose windows are
        // not registered.
        if (!v.permesso || !v.opener || !MainMenu::openerDisponibile(QString::fromLatin1(v.opener)))
            continue;
        SCOPED_TRACE(v.opener);
        permessoSet(v.permesso, false);
        Aperture().clear();
        MsgBoxScript::clearShown();
        // The opener is run by name and not through its QAction, so the refusal has to come from
        // the opening of the window itself.
        MainMenu::esegui(nullptr, v.opener);
        for (const Apertura& a : Aperture())
            EXPECT_FALSE(guardata(a.finestra, v.permesso)) << a.finestra.toStdString();
        EXPECT_TRUE(rifiutato()) << ApertureTesto().toStdString();
        // Given back before the next row, so that another opener is not refused because of a right
        // switched off here.
        permessoSet(v.permesso, true);
        ++aperture;
    }
    // A floor on the count: if the conditions above skipped every row, the loop would pass without
    // having checked anything.
    EXPECT_GE(aperture, 25);

    int finestre = 0;
    for (const DirittoFinestra& d : DirittiFinestre()) {
        // The rights table may name windows that nobody has registered in this test; they cannot
        // be prepared and are passed over.
        if (!WindowRegistry::has(QString::fromLatin1(d.finestra)))
            continue;
        SCOPED_TRACE(std::string(d.finestra) + " " + d.permesso);
        CampiFinestra campi;
        // A right can hold for one value of a field only. That value is set before the opening, or
        // the guard would not meet the case this row describes.
        if (d.campo)
            campi << CampoFinestra{d.campo, QString::fromLatin1(d.valore)};
        QWidget* f = Finestre::Prepara(QString::fromLatin1(d.finestra), campi);
        // Set to true beforehand to prove that a refusal turns it back to false. An opener that
        // reads ret afterwards must not take a refused window for a confirmed one.
        f->setProperty("ret", true);
        permessoSet(d.permesso, false);
        Aperture().clear();
        MsgBoxScript::clearShown();
        Finestre::ModaleMostra(f);
        EXPECT_EQ(ApertureTesto(), "");
        EXPECT_TRUE(rifiutato());
        EXPECT_FALSE(f->property("ret").toBool());
        // With the right, the same opening shows it.
        permessoSet(d.permesso, true);
        MsgBoxScript::clearShown();
        Finestre::ModaleMostra(f);
        // Only the start is compared, since the fields that follow the name differ from window to
        // window.
        EXPECT_TRUE(ApertureTesto().startsWith(QString::fromLatin1(d.finestra))) << ApertureTesto().toStdString();
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
        ++finestre;
    }
    EXPECT_GE(finestre, 25);
    EXPECT_TRUE(ErrorLogText().isEmpty()) << ErrorLogText().toStdString();
}

TEST_F(MenuTest, EntriesStayDisabledUntilTheirWindowsAreRegistered)
{
    // No substitutes yet: what is enabled now depends on the windows registered by SetUp.
    frmNevariMain* w = principale();
    // Only the about window is the shell's own; the register configuration, the terminal sales
    // and the sales registers come with the sale's windows, the events list, the data clean-up,
    // the marking of titles, the support request, the backup and restore window and the updates
    // with the maintenance windows, registered above.
    const QStringList registrate = {"mnuHlpAbout", "mnuConfigReg", "mnuScaricaVenditaTerminale", "mnuVenditaRegistroGiornaliero",
                                    "mnuVenditaRegistroAnnuale", "mnuEventi", "mnuConfigClearDatabase", "mnuCompattaFU",
                                    "mnuHlpSupport", "mnuConfigRestore", "mnuConfigDatabaseClone", "mnuUtilitaBackUp",
                                    "mnuAggiornamenti"};
    // Checks both directions: an entry in the list must be enabled, and one outside it must not
    // be.
    for (const Caso& c : kMenu)
        EXPECT_EQ(w->actions.value(c.voce)->isEnabled(), registrate.contains(QLatin1String(c.voce))) << c.voce;
    for (const CasoTouch& c : kTouch) {
        w->OptM[c.gruppo]->click();
        // Among the touch buttons, 1/2 and 1/3 alone have their windows already: the two sales
        // registers.
        const bool registro = c.gruppo == 1 && (c.indice == 2 || c.indice == 3);
        EXPECT_EQ(w->OptSM[c.gruppo].value(c.indice)->isEnabled(), registro) << c.gruppo << "/" << c.indice;
    }
    QAction* controllo = w->actions.value("mnuDatiControlloBolla");
    // Triggering a disabled action has no effect, so not even the picker at the head of the chain
    // shows.
    controllo->trigger();
    EXPECT_EQ(ApertureTesto(), "");

    // A chain needs both its windows; a menu offers what was registered since it was built.
    SostitutiRegistra({"frmBolle"});
    // Emitted by hand, as Qt does just before a menu appears; this is the moment at which the
    // entries are checked against the registry again.
    emit w->menus.value("mnuDati")->aboutToShow();
    EXPECT_FALSE(controllo->isEnabled());
    SostitutiRegistra({"frmControlloBolla"});
    emit w->menus.value("mnuDati")->aboutToShow();
    EXPECT_TRUE(controllo->isEnabled());
    // For the touch buttons the new check comes with the choice of their group, not with the menu.
    w->OptM[0]->click();
    EXPECT_TRUE(w->OptSM[0].value(1)->isEnabled());
    // Entries with nothing to open work from the start; one with no action at all never does.
    EXPECT_FALSE(w->actions.value("mnuHlpUpdate")->isEnabled());
    emit w->menus.value("mnuHlp")->aboutToShow();
    EXPECT_FALSE(w->actions.value("mnuHlpUpdate")->isEnabled());
    EXPECT_TRUE(w->actions.value("mnuFileLogOff")->isEnabled());
    EXPECT_TRUE(w->actions.value("mnuAltroTask")->isEnabled());
    // The counter's reserved issues open once the reservation windows are there.
    QAction* scarico = w->actions.value("mnuDatiSmistamentoPrenotazioni");
    // frmPrenotazioniValorizzate is not in kFinestre, which is why the walk over all the entries
    // also finds this one disabled.
    EXPECT_FALSE(scarico->isEnabled());
    SostitutiRegistra({"frmPrenotazioniValorizzate"});
    emit w->menus.value("mnuPrenotazioni")->aboutToShow();
    EXPECT_TRUE(scarico->isEnabled());
    Aperture().clear();
    scarico->trigger();
    EXPECT_EQ(ApertureTesto(), "frmPrenotazioniValorizzate{}");
    // The pick-up SMS window is not waited for.
    QAction* sms = w->actions.value("mnuInvioSmsPrenotazioni");
    // The same holds for frmSmsprenotazioni: the entry waits for a window that kFinestre does not
    // have.
    EXPECT_FALSE(sms->isEnabled());
    SostitutiRegistra({"frmSmsprenotazioni"});
    emit w->menus.value("mnuPrenotazioni")->aboutToShow();
    EXPECT_TRUE(sms->isEnabled());
    Aperture().clear();
    sms->trigger();
    EXPECT_EQ(ApertureTesto(), "frmSmsprenotazioni{}(non modale)");
}

TEST_F(MenuTest, MasterOnlyEntriesAndTheAdministratorsMenu)
{
    SostitutiRegistra(kFinestre);
    struct Stato { bool master; bool admin; };
    // All four combinations, so that a rule that mixed up the two flags would show in at least one
    // of them.
    for (const Stato s : {Stato{false, false}, Stato{true, false}, Stato{false, true}, Stato{true, true}}) {
        gInfoRivMaster = s.master;
        {
            Connection cn(db->admin());
            // The flag is changed in the database, and the login that follows loads the user again
            // with the new value.
            ExecOrThrow(cn, "UPDATE Utenti SET Amministratore = ? WHERE IDUtente = 10", {s.admin});
        }
        ASSERT_TRUE(gApp->Login("Mario", "segreta"));
        frmNevariMain* w = principale();
        const std::string caso = "master " + std::to_string(s.master) + " admin " + std::to_string(s.admin);
        EXPECT_EQ(w->actions.value("mnuDatiRiceviRicaricaDatiDL")->isEnabled(), s.master) << caso;
        EXPECT_EQ(w->actions.value("mnuEventi")->isEnabled(), s.master) << caso;
        EXPECT_EQ(w->OptSM[0].value(0)->isEnabled(), s.master) << caso;
        // Depends on the administrator flag alone, while the three checks before it depend on the
        // master flag alone. The whole menu disappears here; it is not just disabled.
        EXPECT_EQ(w->mnuConfig->menuAction()->isVisible(), s.admin) << caso;
        // This menu stays out of the bar in all four cases.
        EXPECT_FALSE(w->mnuTastoDx->menuAction()->isVisible());
        // Choosing the group again, or opening the menu, keeps the rule.
        w->OptM[2]->click();
        // Going to group 2 and back, like opening the menus below, repeats the check against the
        // registry. frmInfoRiv and frmEventi are registered, so a check of registration alone
        // would wrongly enable them away from the master.
        w->OptM[0]->click();
        emit w->menus.value("mnuDati")->aboutToShow();
        emit w->menus.value("mnuUtilita")->aboutToShow();
        EXPECT_EQ(w->OptSM[0].value(0)->isEnabled(), s.master) << caso;
        EXPECT_EQ(w->actions.value("mnuDatiRiceviRicaricaDatiDL")->isEnabled(), s.master) << caso;
        EXPECT_EQ(w->actions.value("mnuEventi")->isEnabled(), s.master) << caso;
        // A disabled entry does nothing.
        Aperture().clear();
        w->actions.value("mnuEventi")->trigger();
        EXPECT_EQ(ApertureTesto(), s.master ? "frmEventi{}" : "") << caso;
    }
}

TEST_F(MenuTest, DeliveryNoteChainsStopWhenNothingIsChosen)
{
    SostitutiRegistra(kFinestre);
    frmNevariMain* w = principale();
    // The two ways of choosing nothing: {false, 7} is a picker not confirmed although it has a
    // key, {true, 0} one confirmed without a key. Either must end the chain, apart from the last
    // row.
    struct Scelta { bool ret; int id; };
    struct Caso { const char* voce; Scelta scelta; const char* apre; };
    const Caso casi[] = {
        {"mnuDatiControlloBolla", {false, 7}, "frmBolle{TipoBolla=1}"},
        {"mnuDatiControlloBolla", {true, 0}, "frmBolle{TipoBolla=1}"},
        {"mnuDatiIntroduzioneResa", {false, 7}, "frmBolle{TipoBolla=2}"},
        {"mnuDatiIntroduzioneResa", {true, 0}, "frmBolle{TipoBolla=2}"},
        {"mnuReseRiscontrate", {false, 7}, "frmBolle{TipoBolla=3}"},
        {"mnuReseRiscontrate", {true, 0}, "frmBolle{TipoBolla=3}"},
        {"mnuAbbinaBanded", {false, 7}, "frmBolle{TipoBolla=1}"},
        // Banded issues go on whatever key the picker gives once a note is chosen.
        {"mnuAbbinaBanded", {true, 0}, "frmBolle{TipoBolla=1} frmAbbinaBanded{IDDL=3,IDBolla=0}"},
    };
    for (const Caso& c : casi) {
        // c is copied into the function, because SceltaBolla keeps it beyond this turn of the
        // loop.
        SceltaBolla() = [c](Sostituto* bolle) {
            bolle->valori["ret"] = c.scelta.ret;
            bolle->valori["IDBolla"] = c.scelta.id;
            bolle->valori["IDDL"] = 3;
            bolle->valori["DescrizioneBolla"] = "Bolla";
        };
        Aperture().clear();
        w->actions.value(c.voce)->trigger();
        EXPECT_EQ(ApertureTesto(), c.apre) << c.voce << " " << c.scelta.ret << " " << c.scelta.id;
    }
    // Only the banded-issue matching shows the picker's order box.
    Aperture().clear();
    auto* bolle = WindowRegistry::get<Sostituto>("frmBolle");
    // Hidden beforehand, so that finding it visible at the opening proves that the opener showed
    // it. The state is the one recorded while the picker was up.
    bolle->CheckOrdine->hide();
    w->actions.value("mnuAbbinaBanded")->trigger();
    ASSERT_FALSE(Aperture().isEmpty());
    EXPECT_TRUE(Aperture()[0].checkOrdine);
}

TEST_F(MenuTest, EachReturnsNoteGetsAWindowOfItsOwn)
{
    SostitutiRegistra(kFinestre);
    frmNevariMain* w = principale();
    QPointer<QWidget> prima;
    auto* bolle = WindowRegistry::get<Sostituto>("frmBolle");
    // Runs while the picker is up. On the second trigger it therefore looks for the first
    // frmConfermaResa just before the second one is made, and null says that the first has already
    // gone.
    bolle->azione = [&prima](Sostituto*) { prima = WindowRegistry::existing("frmConfermaResa"); };
    w->actions.value("mnuDatiIntroduzioneResa")->trigger();
    w->actions.value("mnuDatiIntroduzioneResa")->trigger();
    EXPECT_EQ(SostitutoCreazioni("frmConfermaResa"), 2);
    EXPECT_EQ(prima, nullptr);  // the first was released when it closed
    EXPECT_EQ(WindowRegistry::existing("frmConfermaResa"), nullptr);
    // The picker is the one instance all along and keeps its fields.
    EXPECT_EQ(SostitutoCreazioni("frmBolle"), 1);
}

TEST_F(MenuTest, AWindowWithoutTheFieldsItsOpenerSetsIsNotOpened)
{
    SostitutiRegistra(kFinestre);
    // These two come after SostitutiRegistra, so as to replace the substitutes just registered
    // under the same names with windows that declare no fields.
    WindowRegistry::add("frmDocumenti", [] { return new SostitutoSenzaCampi; });
    WindowRegistry::add("frmSoggetti", [] { return new SostitutoSenzaCampi; });
    frmNevariMain* w = principale();
    for (const char* voce : {"mnuVendite", "mnuClientiAnagrafica"}) {
        Aperture().clear();
        w->actions.value(voce)->trigger();
        EXPECT_EQ(ApertureTesto(), "") << voce;
    }
    // The log is the only trace of the failure: no window opens and no message is shown. The line
    // carries the opener's name and the first field that the window does not know.
    const QString errori = ErrorLogText();
    EXPECT_TRUE(errori.contains("Sorgente:ElencoDocumentiOpen")) << errori.toStdString();
    EXPECT_TRUE(errori.contains("frmDocumenti: Mode non supportato")) << errori.toStdString();
    EXPECT_TRUE(errori.contains("frmSoggetti: Initialize non supportato")) << errori.toStdString();
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TEST_F(MenuTest, TheBarStartsAfreshOnceTheDataGroupLosesTheFocus)
{
    SostitutiRegistra(kFinestre);
    frmNevariMain* w = principale();
    w->show();
    w->activateWindow();
    // Focus moves between widgets only while their window is active, so the steps below would do
    // nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(WindowRegistry::existing("frmNevariBar"), nullptr);
    w->OptSM[0].value(1)->setFocus();
    // Taking the focus away from button 0/1 is what sets the bar going, even though it moves to a
    // neighbour in the same group. The effect is a bar with primavolta set to false.
    w->OptSM[0].value(2)->setFocus();
    auto* bar = qobject_cast<Sostituto*>(WindowRegistry::existing("frmNevariBar"));
    ASSERT_NE(bar, nullptr);  // created for this, not shown
    EXPECT_EQ(bar->valori.value("primavolta"), QVariant(false));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Aperture().isEmpty());

    // Whatever group button is touched, the scanner goes on typing into the sale.
    for (int g : {2, 0, 6}) {
        // The focus is first put elsewhere, so that finding it in txtBarcode proves that the click
        // sent it there.
        w->picVendita->cmdEnd->setFocus();
        QTest::mouseClick(w->OptM[g], Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), w->picVendita->txtBarcode) << g;
        EXPECT_TRUE(w->OptM[g]->isChecked());
        EXPECT_TRUE(w->fraMenu[g]->isEnabled());
        // One group at a time: choosing g must also disable the frame of the group chosen before
        // it.
        for (int other = 0; other < w->fraMenu.size(); ++other)
            if (other != g) {
                EXPECT_FALSE(w->fraMenu[other]->isEnabled());
            }
    }
    // The answer for the exit question that closing the window asks.
    MsgBoxScript::install({vbYes});
    w->close();
}

TEST_F(MenuTest, TouchMenuIsHiddenWhenTheConfigurationSaysSo)
{
    struct Caso { bool toolbar; };
    for (const Caso c : {Caso{false}, Caso{true}}) {
        gToolbarShow = c.toolbar;
        frmNevariMain* w = principale();
        // isHidden and not isVisible: the main window is not shown in this test, so isVisible
        // would be false in both cases.
        EXPECT_EQ(w->PicMenu->isHidden(), !c.toolbar);
        EXPECT_EQ(w->PicSottoMenu->isHidden(), !c.toolbar);
        if (!c.toolbar) {
            EXPECT_EQ(w->PicMenu->maximumHeight(), 0);
            EXPECT_EQ(w->PicSottoMenu->maximumWidth(), 0);
        }
        delete w;  // a fresh window for the next case, without the exit question
    }
}

TEST_F(MenuTest, ProgramsOfTheProgramFolderStartWithoutAShell)
{
    frmNevariMain* w = principale();
    struct Caso { const char* voce; const char* programma; };
    for (const Caso c : {Caso{"mnuAltroTask", "Nevari"}, Caso{"mnuEsportaProdotti", "EsportaNevari"}}) {
        const QString marcatore = folder() + "/" + c.programma + ".avviato";
        QAction* a = w->actions.value(c.voce);
        ASSERT_NE(a, nullptr) << c.voce;
        // Missing: an error line under the opener's name, and the user is told.
        MsgBoxScript::clearShown();
        a->trigger();
        // The line names the full path that was tried, while the message to the user gives the
        // program's name and where it should be installed.
        EXPECT_TRUE(ErrorLogText().contains(QString("Impossibile avviare ") + folder() + "/" + c.programma)) << c.voce;
        ASSERT_EQ(MsgBoxScript::shown().size(), 1) << c.voce;
        EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains(QString("Il programma %1 non è installato nella cartella del programma")
                                                                .arg(c.programma)))
            << MsgBoxScript::shown()[0].text.toStdString();
        MsgBoxScript::clearShown();
        // The script leaves in marcatore the folder it was run in, a bar, and then each argument
        // followed by a bar. It runs as a process of its own, so the result has to be waited for
        // and not read at once.
        ScriptMarcatoreScrivi(folder() + "/" + c.programma, marcatore);
        a->trigger();
        // Started in the program folder, with no arguments.
        EXPECT_EQ(MarcatoreAttendi(marcatore), folder() + "|") << c.voce;
    }
}

TEST_F(MenuTest, WebEntriesOpenOnlyWebAddressesFromTheSettings)
{
    frmNevariMain* w = principale();
    struct Caso { const char* voce; const char* chiave; const char* valore; const char* aperto; const char* messaggio; };
    // An empty aperto means that nothing may open, an empty messaggio that nothing is said. Each
    // message gives first what could not be opened and then the reason: a scheme other than http
    // and https, quoted with the address, or no address set, with the name of the entry to fill
    // in.
    const Caso casi[] = {
        {"mnuHlpWeb", "Web/Sito", "https://www.esempio.it/", "https://www.esempio.it/", ""},
        {"mnuHlpSupportWeb", "Web/Supporto", "http://www.esempio.it/supporto?a=1", "http://www.esempio.it/supporto?a=1", ""},
        {"mnuForumEdicole", "Web/Forum", "https://forum.esempio.it/edicole", "https://forum.esempio.it/edicole", ""},
        {"mnuHlpWeb", "Web/Sito", "file:///etc/passwd", "",
         "Impossibile aprire il sito web.\nL'indirizzo non è un indirizzo web (http o https): file:///etc/passwd"},
        {"mnuHlpSupportWeb", "Web/Supporto", "ftp://ftp.esempio.it/", "",
         "Impossibile aprire la pagina del supporto.\nL'indirizzo non è un indirizzo web (http o https): ftp://ftp.esempio.it/"},
        {"mnuForumEdicole", "Web/Forum", "javascript:alert(1)", "",
         "Impossibile aprire il forum delle edicole.\nL'indirizzo non è un indirizzo web (http o https): javascript:alert(1)"},
        {"mnuHlpWeb", "Web/Sito", "", "",
         "Impossibile aprire il sito web.\nL'indirizzo non è impostato: va scritto alla voce Web/Sito di Nevari.ini."},
    };
    for (const Caso& c : casi) {
        {
            // The block ends the QSettings object, so the value is in the file before the trigger.
            // The window was built before the loop, so the address has to be read when the entry
            // is chosen.
            QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
            s.setValue(c.chiave, c.valore);
        }
        UrlAperti aperti;
        MsgBoxScript::clearShown();
        w->actions.value(c.voce)->trigger();
        const QString aperto = aperti.urls.isEmpty() ? QString() : aperti.urls[0].toString();
        EXPECT_EQ(aperto, c.aperto) << c.voce << " " << c.valore;
        EXPECT_LE(aperti.urls.size(), 1);
        const QString messaggio = MsgBoxScript::shown().isEmpty() ? QString() : MsgBoxScript::shown()[0].text;
        EXPECT_EQ(messaggio, QString::fromUtf8(c.messaggio)) << c.voce << " " << c.valore;
    }
    // "Aggiornamento via Web..." has no action: it stands disabled.
    EXPECT_FALSE(w->actions.value("mnuHlpUpdate")->isEnabled());
}

TEST_F(MenuTest, CalculatorIsTheConfiguredProgramOrNotAvailable)
{
    frmNevariMain* w = principale();
    QAction* a = w->actions.value("mnuUtilitaCalcolatrice");
    const QString marcatore = folder() + "/calcolatrice.avviato";
    {
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        // A path where no file exists. The message then points to the setting, unlike the case
        // further down where nothing is set.
        s.setValue("Programmi/Calcolatrice", folder() + "/manca");
    }
    a->trigger();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "La calcolatrice non è attualmente disponibile.\nIl programma impostato alla voce "
                                             "Programmi/Calcolatrice di Nevari.ini non si avvia.");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nevari");
    // Without a setting the desktop's calculator, and without one either the reason.
    {
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        s.remove("Programmi/Calcolatrice");
    }
    // The search path is narrowed to the program folder, so that a calculator installed on the
    // machine running the tests is not found. It is put back right after the trigger, before an
    // ASSERT could leave the test with the wrong value for those that follow.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder().toUtf8());
    MsgBoxScript::clearShown();
    a->trigger();
    qputenv("PATH", path);
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "La calcolatrice non è attualmente disponibile.\n"
                                             "Su questo computer non è installata nessuna calcolatrice.");

    ScriptMarcatoreScrivi(folder() + "/calc", marcatore);
    {
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        s.setValue("Programmi/Calcolatrice", folder() + "/calc");
        // Stored as a list, so the second argument stays one piece in spite of its spaces and
        // semicolon; a shell would have split it into several words and two commands.
        s.setValue("Programmi/CalcolatriceArgomenti", QStringList{"--modo", "base; rm -rf /"});
    }
    MsgBoxScript::clearShown();
    a->trigger();
    // Each argument reaches the program as it stands: nothing is read by a shell.
    EXPECT_EQ(MarcatoreAttendi(marcatore), folder() + "|--modo|base; rm -rf /|");
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
}

TEST_F(MenuTest, LatestIssueSwitchFollowsItsCheckMark)
{
    frmNevariMain* w = principale();
    EXPECT_FALSE(gVendiUltimaUscita);
    w->mnuVendiUltimaUscita->trigger();
    EXPECT_TRUE(w->mnuVendiUltimaUscita->isChecked());
    EXPECT_TRUE(gVendiUltimaUscita);
    // Apart from testing the way back, this leaves the global as it was found for the tests that
    // follow in the same process.
    w->mnuVendiUltimaUscita->trigger();
    EXPECT_FALSE(gVendiUltimaUscita);
}

TEST_F(MenuTest, ApplicationLogAndChangeOfUser)
{
    frmNevariMain* w = principale();
    {
        UrlAperti aperti;
        MsgBoxScript::clearShown();
        w->actions.value("mnuApplicationLog")->trigger();
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "Impossibile aprire il log dell'applicazione.\n"
                                                 "Il log di oggi non esiste ancora: oggi non è stato registrato nulla.");
        // Writing one line creates today's log, and the same entry now has a file to open.
        LogAppWrite("riga");
        w->actions.value("mnuApplicationLog")->trigger();
        ASSERT_EQ(aperti.urls.size(), 1);  // today's log, once it exists
        EXPECT_EQ(aperti.urls[0].toLocalFile(), LogAppPathGet());
        // Still 1, the message of the first attempt: the successful one said nothing.
        EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    }
    // "Cambia utente..." shows the login; cancelled, the user stays.
    bool mostrato = false;
    // Queued first, because the trigger below does not return while the login is up. The timer
    // fires during that wait, notes that the login shows and cancels it.
    QTimer::singleShot(0, [&mostrato] {
        auto* login = WindowRegistry::get<frmLogin>("frmLogin");
        mostrato = login->isVisible();
        login->cmdCancel->click();
    });
    w->actions.value("mnuFileLogOff")->trigger();
    EXPECT_TRUE(mostrato);
    ASSERT_TRUE(gApp->User);
    EXPECT_EQ(gApp->User->Name(), "Mario");
}

TEST_F(MenuTest, TheMenuBarIsReachedWithAloneAltWhileF10ClosesTheSale)
{
    frmNevariMain* w = principale();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Keys are sent where a user's would go, to the widget with the focus, or to the window if
    // there is none. It is read again after F10, which may have moved the focus.
    QWidget* campo = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QMenu* file = w->menus.value("mnuFile");
    ASSERT_NE(file, nullptr);
    // In the main window F10 belongs to the counter sale.
    QTest::keyClick(campo, Qt::Key_F10);
    EXPECT_FALSE(file->isVisible());
    EXPECT_FALSE(QApplication::activePopupWidget());

    // Alt pressed and let go alone opens the bar; Alt with a letter is a shortcut, not the bar.
    campo = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    // Alt goes down first and comes up last with A in between, the order a real shortcut has. The
    // release of Alt alone would look the same at its end, so the key pressed meanwhile has to be
    // remembered.
    QTest::keyPress(campo, Qt::Key_Alt);
    QTest::keyPress(campo, Qt::Key_A, Qt::AltModifier);
    QTest::keyRelease(campo, Qt::Key_A, Qt::AltModifier);
    QTest::keyRelease(campo, Qt::Key_Alt);
    EXPECT_FALSE(QApplication::activePopupWidget());
    QTest::keyPress(campo, Qt::Key_Alt);
    QTest::keyRelease(campo, Qt::Key_Alt);
    // Waited for and not checked at once, so the menu may also open in a later turn of the event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
    EXPECT_EQ(w->menuBar()->activeAction(), file->menuAction());
    // The arrows go on along the bar: the next menu that a user sees.
    QTest::keyClick(file, Qt::Key_Right);
    EXPECT_NE(w->menuBar()->activeAction(), file->menuAction());
    // The first Escape closes the open menu, the second takes the bar out of keyboard mode, so
    // that neither holds the keys when the test ends.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(w->menuBar(), Qt::Key_Escape);
}

TEST_F(MenuTest, ExitEntryAsksBeforeClosing)
{
    frmNevariMain* w = principale();
    w->show();
    // The answer must be in place before the trigger, since the question is asked and answered
    // inside it.
    MsgBoxScript::install({vbNo});
    w->actions.value("mnuFileExit")->trigger();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Sei sicuro voler uscire da Nevari ?");
    MsgBoxScript::install({vbYes});
    w->actions.value("mnuFileExit")->trigger();
    EXPECT_FALSE(w->isVisible());
}

// The two repair tools run their own procedures, each guarded by its own question.
TEST_F(MenuTest, TheKeyToolsAskFirst)
{
    frmNevariMain* w = principale();
    MsgBoxScript::install({vbNo});
    // An answer is ready for a password box, so that one asked for by mistake would not block the
    // test; the count of inputs below shows that none was.
    MsgBoxScript::installInput({""});
    for (const char* voce : {"mnuControlloChiavi", "mnuPulisciTabellaSoggetti"}) {
        ASSERT_TRUE(w->actions.value(voce)->isEnabled()) << voce;
        w->actions.value(voce)->trigger();
    }
    // One box for each tool, in the order of the loop: first the question of mnuControlloChiavi,
    // answered with no, then the notice of mnuPulisciTabellaSoggetti.
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Attenzione!");
    // No clean-up password in this program folder: the tool says so before asking for one.
    EXPECT_EQ(MsgBoxScript::inputsShown().size(), 0);
    EXPECT_TRUE(MsgBoxScript::shown()[1].text.startsWith("La password della pulizia dei soggetti non è impostata"));
}

TEST_F(MenuTest, UpdateOnTheMasterClosesOnlyWhenTheUpdateWindowStartedOne)
{
    SostitutiRegistra(kFinestre);
    gInfoRivMaster = true;
    for (const bool avviato : {false, true}) {
        frmNevariMain* w = principale();
        w->show();
        auto* updates = WindowRegistry::get<Sostituto>("frmUpdates");
        // Plays the part of the update window: through ResetNevari it tells the entry, once it has
        // closed, whether an update was started.
        updates->azione = [avviato](Sostituto* u) { u->valori["ResetNevari"] = avviato; };
        // Chosen so that an exit question asked by mistake would show: answered with no, it would
        // keep the window open and fail the check for the started update.
        MsgBoxScript::install({vbNo});
        w->actions.value("mnuAggiornamenti")->trigger();
        // Closing after a started update asks nothing.
        EXPECT_EQ(w->isVisible(), !avviato);
        EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    }
}

TEST_F(MenuTest, UpdateOnAnotherWorkstationEndsTheProgramOrSaysItFailed)
{
    gInfoRivMaster = false;
    const QString share = folder() + "/server";
    QDir().mkpath(share + "/Rpt");
    {
        QSettings s(ImpostazioniPathGet(), QSettings::IniFormat);
        // A workstation that is not the master takes its updates from this folder. At first it
        // holds nothing but an empty Rpt.
        s.setValue("Aggiornamenti/CartellaServer", share);
    }
    frmNevariMain* w = principale();
    w->show();
    QAction* a = w->actions.value("mnuAggiornamenti");
    ASSERT_TRUE(a->isEnabled());  // no update window needed here

    // The share lacks everything: the failure is said and the program goes on.
    a->trigger();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, "Aggiornamento Fallito!");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "ATTENZIONE!");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, vbCritical);
    EXPECT_TRUE(w->isVisible());

    // A complete share: the updater starts and the window closes without the exit question.
    auto scrivi = [&](const QString& nome, const QByteArray& dati) {
        QFile f(share + "/" + nome);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(dati);
    };
    const QString marcatore = folder() + "/updater.avviato";
    // This script is the updater of the share. It is written before the sums are computed, because
    // its own content is among those summed.
    ScriptMarcatoreScrivi(share + "/NevariUpdate", marcatore);
    scrivi("Nevari", "programma");
    scrivi("Rpt/Report.rpt", "report");
    scrivi("VERSIONE", "2.0.1\n");
    // One line per file: the SHA-256 digest in hexadecimal, two spaces, and the path relative to
    // the share. The digests are taken from the files as they lie there, so all three must be
    // written by now. VERSIONE and SHA256SUMS itself are not listed.
    QByteArray somme;
    for (const char* nome : {"Nevari", "NevariUpdate", "Rpt/Report.rpt"}) {
        QFile f(share + "/" + nome);
        f.open(QIODevice::ReadOnly);
        somme += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() + "  " + nome + "\n";
    }
    scrivi("SHA256SUMS", somme);
    // As on the master, a no would keep the window open if the exit question were asked.
    MsgBoxScript::install({vbNo});
    MsgBoxScript::clearShown();
    a->trigger();
    // The updater lies on the share but must run in the program folder, and without arguments.
    EXPECT_EQ(MarcatoreAttendi(marcatore), folder() + "|");
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(MsgBoxScript::shown().isEmpty());
    Connection cn(db->admin());
    // Ending for an update is recorded like a change of user or an exit would be looked for here:
    // one LOGOFF row, neither missing nor written twice.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'LOGOFF'").toInt(), 1);
}
