/*
 * Assembles the main window around the sale panel: menu bar, touch menu, status bar and a timer
 * for the event warning. Menu bar and touch buttons both run openers registered by name, so the
 * constructor registers them first and adds those of the sale once the panel exists. Form_Load
 * then brings the window into its starting state and must run after the constructor. The sale's
 * data stays in the panel, and the methods at the end only pass calls on to it. Closing the window
 * unloads the other windows, deletes the global application object and ends the program.
 */
#include "shell/frmNevariMain.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/Registratori.h"
#include "core/Schermo.h"
#include "core/Versione.h"
#include "core/WindowRegistry.h"
#include "shell/AggiornamentoServer.h"
#include "core/Finestre.h"
#include "shell/MainMenu.h"
#include "shell/Openers.h"
#include "shell/TouchMenu.h"
#include "shell/frmLogin.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "sales/VenditaPanel.h"

frmNevariMain::frmNevariMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmNevariMain"));
    setWindowTitle(ProgramTitle());
    resize(kFinestraLarghezzaMassima, 700);
    HelpContextSet(this, 0);

    // The openers come before the menus and touch buttons, because touchAbilitato asks whether an
    // entry's opener is available while the buttons are being built.
    Openers::Register(this);
    const MainMenu::Built built = MainMenu::build(menuBar());
    MainMenu::TastieraAbilita(menuBar());
    menus = built.menus;
    actions = built.actions;
    // value() gives nullptr for a name that the menu does not contain, which is why these pointers
    // are tested before each use.
    mnuConfig = menus.value(QStringLiteral("mnuConfig"));
    mnuTastoDx = menus.value(QStringLiteral("mnuTastoDx"));
    mnuHlpAbout = actions.value(QStringLiteral("mnuHlpAbout"));
    mnuHlpWeb = actions.value(QStringLiteral("mnuHlpWeb"));
    mnuVendiUltimaUscita = actions.value(QStringLiteral("mnuVendiUltimaUscita"));
    if (QAction* help = actions.value(QStringLiteral("mnuHlpHelp")))
        help->setShortcut(QKeySequence(Qt::Key_F1));
    // Form_Load copies the checked state of this entry into gVendiUltimaUscita.
    if (mnuVendiUltimaUscita)
        mnuVendiUltimaUscita->setCheckable(true);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    PicMenu = new QWidget(central);
    PicMenu->setObjectName(QStringLiteral("PicMenu"));
    layout->addWidget(PicMenu);
    auto* body = new QHBoxLayout;
    PicSottoMenu = new QStackedWidget(central);
    PicSottoMenu->setObjectName(QStringLiteral("PicSottoMenu"));
    body->addWidget(PicSottoMenu);
    picVendita = new VenditaPanel(central);
    body->addWidget(picVendita, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    // Needs PicMenu and PicSottoMenu, and installs event filters that use picVendita, so all three
    // must exist by now.
    touchMenuBuild();

    stbInfo = new QLabel(statusBar());
    stbInfo->setObjectName(QStringLiteral("Info"));
    stbUtente = new QLabel(statusBar());
    stbUtente->setObjectName(QStringLiteral("Utente"));
    picEvent = new QLabel(statusBar());
    picEvent->setObjectName(QStringLiteral("picEvent"));
    picEvent->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    picEvent->hide();
    picTick = new QLabel(statusBar());
    picTick->setObjectName(QStringLiteral("picTick"));
    picTick->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    picTick->hide();
    statusBar()->addWidget(stbInfo);
    statusBar()->addWidget(stbUtente, 1);
    statusBar()->addPermanentWidget(picEvent);
    statusBar()->addPermanentWidget(picTick);

    tmrEvent = new QTimer(this);
    tmrEvent->setInterval(200);
    connect(tmrEvent, &QTimer::timeout, this, [this] { tmrEvent_Timer(); });

    // The sale's serial port: the cash register dispatch and its configuration use this one.
    MSCSerial = picVendita->MSCSerial;
    // The panel's end button goes through close(), so it meets the same question and cleanup in
    // closeEvent as any other way of closing the window.
    connect(picVendita->cmdEnd, &QPushButton::clicked, this, [this] { close(); });
    // The sale list's menu, on a selected row.
    connect(picVendita, &VenditaPanel::MenuRiga, this, [this](const QPoint& dove) {
        if (mnuTastoDx)
            mnuTastoDx->popup(dove);
    });
    // The registered openers can outlive the panel. The guarded pointer becomes null when the
    // panel is destroyed, and the openers then do nothing instead of calling into a deleted
    // object.
    const QPointer<VenditaPanel> vendita(picVendita);
    MainMenu::openerAdd(QStringLiteral("DocumentoVenditaRigaDelete"), [vendita] {
        if (vendita)
            vendita->DocumentoVenditaRigaDelete();
    });
    MainMenu::openerAdd(QStringLiteral("Rigabarcode"), [vendita] {
        if (vendita)
            vendita->Rigabarcode();
    }, {QStringLiteral("frmBarcode")});
    MainMenu::openerAdd(QStringLiteral("PrenotazioniSell"), [vendita] {
        if (vendita)
            vendita->PrenotazioniSell();
    }, {QStringLiteral("frmPrenotazioniValorizzate")});
    MainMenu::openerAdd(QStringLiteral("SmsPrenotazioni"), [vendita] {
        if (vendita)
            vendita->SmsPrenotazioni();
    }, {QStringLiteral("frmSmsprenotazioni")});

}

// Builds one checkable button and one stacked page for each group. The group number g is at once
// the position in OptM, fraMenu and OptSM, the page of PicSottoMenu and the id in the button
// group, so each pass must append exactly one element to every list.
void frmNevariMain::touchMenuBuild()
{
    auto* strip = new QHBoxLayout(PicMenu);
    strip->setContentsMargins(2, 2, 2, 2);
    // A QButtonGroup is exclusive by default, so checking one group button releases the previous
    // one.
    auto* groups = new QButtonGroup(this);
    for (int g = 0; g < TouchMenu::gruppiCount; ++g) {
        auto* b = new QPushButton(QString::fromUtf8(TouchMenu::gruppi[g].caption), PicMenu);
        b->setObjectName(QStringLiteral("OptM%1").arg(g));
        b->setCheckable(true);
        b->setMinimumHeight(40);
        b->installEventFilter(this);
        groups->addButton(b, g);
        strip->addWidget(b);
        OptM.append(b);
        connect(b, &QPushButton::clicked, this, [this, g] { OptM_Click(g); });

        auto* frame = new QWidget(PicSottoMenu);
        frame->setObjectName(QStringLiteral("fraMenu%1").arg(g));
        auto* column = new QVBoxLayout(frame);
        PicSottoMenu->addWidget(frame);
        fraMenu.append(frame);
        OptSM.append(QHash<int, QAbstractButton*>());
        for (int i = 0; i < TouchMenu::vociCount; ++i) {
            const TouchVoce& v = TouchMenu::voci[i];
            if (v.gruppo != g)
                continue;
            // Option buttons used as push buttons: pressed while the action runs, then released.
            auto* sb = new QPushButton(QString::fromUtf8(v.caption), frame);
            sb->setObjectName(QStringLiteral("OptSM%1_%2").arg(g).arg(v.indice));
            sb->setCheckable(true);
            sb->setMinimumHeight(36);
            // This first state is provisional: the sale's openers, such as "PrenotazioniSell", are
            // registered after this method. SottoMenuArrange works it out again when the group is
            // chosen.
            sb->setEnabled(touchAbilitato(g, v.indice));
            // Only the first group is watched, since eventFilter reacts to the loss of focus of
            // that group's buttons alone.
            if (g == 0)
                sb->installEventFilter(this);
            column->addWidget(sb);
            OptSM.last().insert(v.indice, sb);
            const int indice = v.indice;
            connect(sb, &QPushButton::clicked, this, [this, g, indice] { OptSM_Click(g, indice); });
        }
        column->addStretch(1);
    }
    strip->addStretch(1);
}

// Decides whether a touch entry can be used. An unknown pair such as (0, 3) gives false; entry (0,
// 0) is master-only and gives false on the other workstations even when its opener is available.
// An entry without an opener counts as usable.
bool frmNevariMain::touchAbilitato(int gruppo, int indice) const
{
    const TouchVoce* v = TouchMenu::voce(gruppo, indice);
    if (!v)
        return false;
    if (v->regola == RegolaVoce::SoloMaster && !gInfoRivMaster)
        return false;
    return !v->opener || MainMenu::openerDisponibile(QString::fromLatin1(v->opener));
}

bool frmNevariMain::eventFilter(QObject* watched, QEvent* event)
{
    // The cast gives nullptr for watched objects that are not buttons, and these go straight to
    // the base class. The handled events are passed on as well, so the buttons keep their normal
    // focus behaviour.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && event->type() == QEvent::FocusIn && OptM.contains(button)) {
        // A touch on a group button leaves the scanner typing into the sale.
        picVendita->txtBarcode->setFocus();
    } else if (button && event->type() == QEvent::FocusOut && !OptSM.isEmpty() &&
               OptSM[0].values().contains(button)) {
        // The bar starts afresh once the distributor-data group has been used.
        if (WindowRegistry::has(QStringLiteral("frmNevariBar"))) {
            // This happens at each loss of focus in the group, also when the focus moves from one
            // of its buttons to another.
            Procedura("OptSM0_LostFocus", [&] {
                Finestre::CampoSet(Finestre::Prepara(QStringLiteral("frmNevariBar")), "primavolta", false);
            });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmNevariMain::OptM_Click(int index)
{
    // A group is opened only while its button is checked, so code that calls this method directly
    // must check the button first, as Form_Load does.
    if (index < 0 || index >= fraMenu.size() || !OptM[index]->isChecked())
        return;
    SottoMenuArrange(index);
    // Disabling a page disables its buttons whatever their own state, so only those of the chosen
    // group can respond. A button works when both it and its page are enabled.
    for (QWidget* f : fraMenu)
        f->setEnabled(false);
    fraMenu[index]->setEnabled(true);
    PicSottoMenu->setCurrentIndex(index);
    // SottoMenuArrange has already disabled button 0 through its master-only rule. The two menu
    // bar entries have no row in the touch table, so they are disabled here.
    if (index == 0 && !gInfoRivMaster) {
        if (QAbstractButton* b = OptSM.value(0).value(0))
            b->setEnabled(false);
        for (const char* name : {"mnuDatiRiceviRicaricaDatiDL", "mnuEventi"})
            if (QAction* a = actions.value(QLatin1String(name)))
                a->setEnabled(false);
    }
}

// Resets a group's buttons each time it is opened: visible, released, and enabled according to the
// openers registered at that moment.
void frmNevariMain::SottoMenuArrange(int gruppo)
{
    const QHash<int, QAbstractButton*> buttons = OptSM.value(gruppo);
    QList<int> indices = buttons.keys();
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        QAbstractButton* b = buttons.value(i);
        b->setVisible(true);
        b->setChecked(false);
        b->setEnabled(touchAbilitato(gruppo, i));
    }
}

void frmNevariMain::OptSM_Click(int gruppo, int indice)
{
    // The button is looked up apart from its table row, so it is released at the end even if no
    // row is found.
    QAbstractButton* button = OptSM.value(gruppo).value(indice);
    if (const TouchVoce* v = TouchMenu::voce(gruppo, indice)) {
        // The hourglass is set on this window only and is removed once the opener has returned.
        if (v->clessidra)
            setCursor(Qt::WaitCursor);
        MainMenu::esegui(v->permesso, v->opener);
        if (v->clessidra)
            unsetCursor();
    }
    if (button)
        button->setChecked(false);
}

void frmNevariMain::Form_Load()
{
    Procedura("Form_Load", [&] {
        gTipoPagamentoScontrino = 0;
        InfoRefresh();
        // Without an application object the touch menu is hidden too. The buttons still exist, so
        // the code below can work on them in either case.
        if (!(gApp && gApp->ToolbarShow())) {
            PicMenu->setFixedHeight(0);
            PicMenu->hide();
            PicSottoMenu->setFixedWidth(0);
            PicSottoMenu->hide();
        }
        picVendita->LvwVenditeInitialize();
        if (!OptM.isEmpty()) {
            // setChecked does not emit clicked, so the handler is called by hand, and only after
            // the check, because OptM_Click ignores a button that is not checked.
            OptM[0]->setChecked(true);
            OptM_Click(0);
        }
        gVendiUltimaUscita = mnuVendiUltimaUscita && mnuVendiUltimaUscita->isChecked();
        // Entries whose window is not built are disabled; master-only ones on the other workstations.
        MainMenu::statoAggiorna(MainMenu::Built{menus, actions});
        if (!gInfoRivMaster) {
            if (QAbstractButton* b = OptSM.value(0).value(0))
                b->setEnabled(false);
        }
        // The port is configured only when a cash register is in use; otherwise its button is
        // hidden and the port is left as it is. MSCSerial is the panel's own object, not a copy.
        if (ControlloRegistratori()) {
            picVendita->cmdRegistratore->show();
            SerialPortSetup(*MSCSerial, gRegistratorePorta, gRegistratoreSettings, gRegistratoreHandshaking);
        } else {
            picVendita->cmdRegistratore->hide();
        }
        tmrEvent->start();
    });
}

// Rewrites everything that depends on the program's title, the database and the user. It runs at
// loading and after every LogOff that showed the login window, so the texts and the configuration
// menu follow the current user.
void frmNevariMain::InfoRefresh()
{
    const QString title = ProgramTitle();
    setWindowTitle(gTerminal.toUpper() + QStringLiteral(" - ") + title + QLatin1Char(' ') + VersioneGet());
    if (mnuHlpAbout)
        mnuHlpAbout->setText(QStringLiteral("Informazioni su ") + title + QStringLiteral("..."));
    if (mnuHlpWeb)
        mnuHlpWeb->setText(title + QStringLiteral(" sul web..."));
    stbInfo->setText(QStringLiteral("Pronto"));
    // With no user the profile shown is OPERATORE and the configuration menu stays hidden.
    const bool admin = gApp && gApp->User && gApp->User->Admin();
    const QString user = (gApp && gApp->User) ? gApp->User->Name() : QString();
    stbUtente->setText(QStringLiteral("Server:") + gDBServerName + QLatin1Char(' ') + QStringLiteral("Database:") +
                       (gApp ? gApp->Name : QString()) + QLatin1Char(' ') + QStringLiteral("Utente:") + user + QLatin1Char(' ') +
                       QStringLiteral("Profilo:") + (admin ? QStringLiteral("AMMINISTRATORE") : QStringLiteral("OPERATORE")) +
                       QLatin1Char(' ') + QStringLiteral("Terminale: ") + gTerminal);
    if (mnuConfig)
        mnuConfig->menuAction()->setVisible(admin);
    // This menu is used only as the popup of the sale list, so its entry in the menu bar is
    // hidden.
    if (mnuTastoDx)
        mnuTastoDx->menuAction()->setVisible(false);
}

// Lets another user log in without closing the program. gApp must exist. The current name and user
// are saved first because the login window changes gApp->Name as soon as a database is selected:
// with "A" open, choosing "B" and then cancelling would otherwise leave the session on "B". If the
// login window cannot be prepared, nothing changes.
void frmNevariMain::LogOff()
{
    const QString name = gApp->Name;
    const auto user = gApp->User;
    auto* login = Finestre::PreparaSegnalando<frmLogin>("LogOff", QStringLiteral("frmLogin"));
    if (!login)
        return;
    // The window may be reused and still hold true from an earlier login, so the flag is cleared
    // before it is shown.
    login->LoginSucceeded = false;
    login->exec();
    if (!login->LoginSucceeded) {
        gApp->Name = name;
        gApp->User = user;
    }
    InfoRefresh();
}

void frmNevariMain::tmrEvent_Timer()
{
    // Event warnings belong to the master workstation; elsewhere the timer stops itself at its
    // first tick.
    if (!gInfoRivMaster) {
        tmrEvent->stop();
        return;
    }
    const CEvent* due = nullptr;
    if (gApp) {
        for (const auto& e : gApp->Events) {
            // An event is announced while it has not expired and Elapsed lies strictly between 0
            // and 10: 9 shows the warning, 10 and 0 do not. The first match in list order wins,
            // even if a later one is closer.
            if (!e->Scaduto && e->Elapsed > 0 && e->Elapsed < 10) {
                due = e.get();
                break;
            }
        }
    }
    // due points into the event list and is used only within this tick. When nothing is due the
    // warning disappears, so it goes away without any action by the user.
    if (due) {
        picEvent->setToolTip(due->Descrizione + QLatin1Char(' ') + QString::number(due->Elapsed) + QStringLiteral(" min."));
        picEvent->show();
    } else {
        picEvent->setToolTip(QString());
        picEvent->hide();
    }
    picTick->show();
}

void frmNevariMain::closeEvent(QCloseEvent* event)
{
    // After an update has been started the program closes without asking.
    bool reset = AggiornamentoAvviato();
    // The update window is asked for only if it is registered, and its ResetNevari property can
    // also skip the question.
    if (!reset && WindowRegistry::has(QStringLiteral("frmUpdates")))
        if (QWidget* updates = WindowRegistry::get(QStringLiteral("frmUpdates")))
            reset = updates->property("ResetNevari").toBool();
    if (!reset) {
        const int answer = MsgBox(QStringLiteral("Sei sicuro voler uscire da ") + ProgramTitle() + QStringLiteral(" ?"),
                                  vbYesNo | vbExclamation, ProgramTitle());
        if (answer != vbYes) {
            // A refusal leaves before anything has been stopped or released, so the program goes
            // on as it was.
            event->ignore();
            return;
        }
    }
    // The order matters: the timer stops first, then the windows are unloaded and the log entry is
    // written while gApp still exists. Setting the pointer to null afterwards lets the tests on
    // gApp elsewhere in this class see that it is gone.
    tmrEvent->stop();
    WindowRegistry::unloadAll(this);
    OperazioneLogAdd(QStringLiteral("LOGOFF"), QString());
    delete gApp;
    gApp = nullptr;
    event->accept();
    QCoreApplication::quit();
}

// From here on the methods give other windows access to the sale through the main window. No value
// is copied into this class, so a read always shows the panel's current document.
int frmNevariMain::IDDocumento() const
{
    return picVendita->IDDocumento;
}

void frmNevariMain::IDDocumentoSet(int id)
{
    picVendita->IDDocumento = id;
}

bool frmNevariMain::FlagPrenotazioni() const
{
    return picVendita->FlagPrenotazioni;
}

// Writes directly into the panel's field, so the panel and FlagPrenotazioni() see the new value at
// once.
void frmNevariMain::FlagPrenotazioniSet(bool flag)
{
    picVendita->FlagPrenotazioni = flag;
}

// The panel's result is returned unchanged, as in the other forwarding methods that return a
// value.
bool frmNevariMain::CaricaProdotto(int IDUscita)
{
    return picVendita->CaricaProdotto(IDUscita);
}

void frmNevariMain::DocumentoVenditaRigaAdd()
{
    picVendita->DocumentoVenditaRigaAdd();
}

bool frmNevariMain::DocumentoRigheLoad()
{
    return picVendita->DocumentoRigheLoad();
}

int frmNevariMain::DocumentoRigheCount() const
{
    return picVendita->DocumentoRigheCount();
}

void frmNevariMain::VenditaChiudi()
{
    picVendita->VenditaChiudi();
}

void frmNevariMain::MascheraVenditaClear(bool ClearTitle)
{
    picVendita->MascheraVenditaClear(ClearTitle);
}

int frmNevariMain::UscitaFind(const QString& codice)
{
    return picVendita->UscitaFind(codice);
}

bool frmNevariMain::RegistratoreInvioDati()
{
    return picVendita->RegistratoreInvioDati();
}
