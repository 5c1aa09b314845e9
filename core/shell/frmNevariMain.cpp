/*
 * Builds the main window and carries it from opening to shutdown. The constructor creates the
 * menus, touch columns, sale panel, status bar and timer; Form_Load has to follow, because it fits
 * them to the current settings and starts the timer. A group's number is its position in OptM,
 * fraMenu and OptSM alike, and that ties a button to its page. The session lives in the global
 * gApp, whose name and user LogOff restores after an unsuccessful login and which closeEvent
 * deletes.
 */
#include "core/shell/frmNevariMain.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSerialPort>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Registratori.h"
#include "core/Versione.h"
#include "core/WindowRegistry.h"
#include "core/shell/MainMenu.h"
#include "core/shell/TouchMenu.h"
#include "core/shell/frmLogin.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "sales/VenditaPanel.h"

frmNevariMain::frmNevariMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmNevariMain"));
    setWindowTitle(ProgramTitle());
    resize(1024, 700);

    const MainMenu::Built built = MainMenu::build(menuBar());
    menus = built.menus;
    actions = built.actions;
    // A name that is not in the table gives a null pointer, so these members are tested before
    // each use.
    mnuConfig = menus.value(QStringLiteral("mnuConfig"));
    mnuHlpAbout = actions.value(QStringLiteral("mnuHlpAbout"));
    mnuHlpWeb = actions.value(QStringLiteral("mnuHlpWeb"));
    mnuVendiUltimaUscita = actions.value(QStringLiteral("mnuVendiUltimaUscita"));
    if (QAction* help = actions.value(QStringLiteral("mnuHlpHelp")))
        help->setShortcut(QKeySequence(Qt::Key_F1));
    if (mnuVendiUltimaUscita) {
        mnuVendiUltimaUscita->setCheckable(true);
        mnuVendiUltimaUscita->setEnabled(true);
        // The signal comes only when the state changes, so Form_Load copies the initial state into
        // the global itself.
        connect(mnuVendiUltimaUscita, &QAction::toggled, this, [](bool on) { gVendiUltimaUscita = on; });
    }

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
    // Needs PicMenu and PicSottoMenu, which it fills. It also decides once whether each sub-button
    // is enabled, so an opener registered later does not enable one.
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
    // The timer is only prepared here; Form_Load starts it, and it then fires about five times a
    // second.
    connect(tmrEvent, &QTimer::timeout, this, [this] { tmrEvent_Timer(); });

    MSCSerial = new QSerialPort(this);
    connect(picVendita->cmdEnd, &QPushButton::clicked, this, [this] { close(); });

    // The registered function keeps this window's address, so it may run only while the window
    // exists.
    MainMenu::openerAdd(QStringLiteral("LogOff"), [this] { LogOff(); });
    MainMenu::openerAdd(QStringLiteral("LogAppShow"), [] { LogAppShow(); });
    if (QAction* a = actions.value(QStringLiteral("mnuFileLogOff")))
        a->setEnabled(true);
    if (QAction* a = actions.value(QStringLiteral("mnuApplicationLog")))
        a->setEnabled(true);
    if (QAction* a = actions.value(QStringLiteral("mnuFileExit"))) {
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this] { close(); });
    }
}

// For each group the whole voci table is scanned and the rows of that group are kept. Rows
// therefore need not be sorted by gruppo, but within a column the buttons follow table order, not
// indice.
void frmNevariMain::touchMenuBuild()
{
    auto* strip = new QHBoxLayout(PicMenu);
    strip->setContentsMargins(2, 2, 2, 2);
    // A button group is exclusive by default: checking one group button releases the one checked
    // before.
    auto* groups = new QButtonGroup(this);
    for (int g = 0; g < TouchMenu::gruppiCount; ++g) {
        auto* b = new QPushButton(QString::fromUtf8(TouchMenu::gruppi[g].caption), PicMenu);
        b->setObjectName(QStringLiteral("OptM%1").arg(g));
        b->setCheckable(true);
        b->setMinimumHeight(40);
        groups->addButton(b, g);
        strip->addWidget(b);
        OptM.append(b);
        // A touch on a group button leaves the scanner typing into the sale.
        connect(b, &QPushButton::clicked, this, [this, g] {
            OptM_Click(g);
            picVendita->txtBarcode->setFocus();
        });

        auto* frame = new QWidget(PicSottoMenu);
        frame->setObjectName(QStringLiteral("fraMenu%1").arg(g));
        auto* column = new QVBoxLayout(frame);
        PicSottoMenu->addWidget(frame);
        fraMenu.append(frame);
        // Added even for a group without entries, so that OptSM.last() below is the hash of group
        // g and positions stay aligned.
        OptSM.append(QHash<int, QAbstractButton*>());
        for (int i = 0; i < TouchMenu::vociCount; ++i) {
            const TouchVoce& v = TouchMenu::voci[i];
            if (v.gruppo != g)
                continue;
            auto* sb = new QPushButton(QString::fromUtf8(v.caption), frame);
            sb->setObjectName(QStringLiteral("OptSM%1_%2").arg(g).arg(v.indice));
            sb->setMinimumHeight(36);
            // An entry with no opener, or with one nobody has registered yet, stays visible but
            // disabled. The permission is not looked at here; it travels with the click to
            // MainMenu::run.
            sb->setEnabled(v.opener && MainMenu::openerHas(QString::fromLatin1(v.opener)));
            column->addWidget(sb);
            OptSM.last().insert(v.indice, sb);
            // The capture refers to the row in the global table, not to a loop variable, so it is
            // still valid when the click comes.
            connect(sb, &QPushButton::clicked, this, [&v] {
                MainMenu::run(MenuVoce{nullptr, nullptr, nullptr, v.caption, v.permesso, v.opener});
            });
        }
        column->addStretch(1);
    }
    strip->addStretch(1);
}

// Shows the page of a group but does not check its button: a click has already done that, and
// Form_Load does it by hand.
void frmNevariMain::OptM_Click(int index)
{
    if (index < 0 || index >= fraMenu.size())
        return;
    // Disabling every page first leaves exactly one enabled, with no need to remember which was
    // current.
    for (QWidget* f : fraMenu)
        f->setEnabled(false);
    fraMenu[index]->setEnabled(true);
    PicSottoMenu->setCurrentIndex(index);
}

// An exception skips the remaining steps and is reported; as the timer starts last, it then does
// not run.
void frmNevariMain::Form_Load()
{
    try {
        gTipoPagamentoScontrino = 0;
        InfoRefresh();
        // A missing gApp counts as a toolbar switched off.
        if (!(gApp && gApp->ToolbarShow())) {
            PicMenu->setFixedHeight(0);
            PicMenu->hide();
            PicSottoMenu->setFixedWidth(0);
            PicSottoMenu->hide();
        }
        picVendita->LvwVenditeInitialize();
        if (!OptM.isEmpty()) {
            OptM[0]->setChecked(true);
            // setChecked does not emit clicked, so the page has to be selected explicitly.
            OptM_Click(0);
        }
        gVendiUltimaUscita = mnuVendiUltimaUscita && mnuVendiUltimaUscita->isChecked();
        if (!gInfoRivMaster) {
            // Entry 0 of group 0; value() gives null when either key is missing, and the step is
            // skipped.
            if (QAbstractButton* b = OptSM.value(0).value(0))
                b->setEnabled(false);
            if (QAction* a = actions.value(QStringLiteral("mnuDatiRiceviRicaricaDatiDL")))
                a->setEnabled(false);
            if (QAction* a = actions.value(QStringLiteral("mnuEventi")))
                a->setEnabled(false);
        }
        if (ControlloRegistratori()) {
            picVendita->cmdRegistratore->show();
            SerialPortSetup(*MSCSerial, gRegistratorePorta, gRegistratoreSettings, gRegistratoreHandshaking);
        } else {
            picVendita->cmdRegistratore->hide();
        }
        tmrEvent->start();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("Form_Load"), QString(), Failure::from(e));
    }
}

void frmNevariMain::InfoRefresh()
{
    const QString title = ProgramTitle();
    // With gTerminal "cassa1" the title begins "CASSA1 - ", followed by the program title and
    // version.
    setWindowTitle(gTerminal.toUpper() + QStringLiteral(" - ") + title + QLatin1Char(' ') + VersioneGet());
    if (mnuHlpAbout)
        mnuHlpAbout->setText(QStringLiteral("Informazioni su ") + title + QStringLiteral("..."));
    if (mnuHlpWeb)
        mnuHlpWeb->setText(title + QStringLiteral(" sul web..."));
    stbInfo->setText(QStringLiteral("Pronto"));
    // Without a session or a user this is false: the profile reads OPERATORE and the configuration
    // menu is hidden.
    const bool admin = gApp && gApp->User && gApp->User->Admin();
    const QString user = (gApp && gApp->User) ? gApp->User->Name() : QString();
    stbUtente->setText(QStringLiteral("Server:") + gDBServerName + QLatin1Char(' ') + QStringLiteral("Database:") +
                       (gApp ? gApp->Name : QString()) + QLatin1Char(' ') + QStringLiteral("Utente:") + user + QLatin1Char(' ') +
                       QStringLiteral("Profilo:") + (admin ? QStringLiteral("AMMINISTRATORE") : QStringLiteral("OPERATORE")) +
                       QLatin1Char(' ') + QStringLiteral("Terminale: ") + gTerminal);
    if (mnuConfig)
        mnuConfig->menuAction()->setVisible(admin);
}

// Changes user without closing the main window. gApp must exist, since it is read at once.
void frmNevariMain::LogOff()
{
    const QString name = gApp->Name;
    const auto user = gApp->User;
    auto* login = WindowRegistry::get<frmLogin>(QStringLiteral("frmLogin"));
    if (!login)
        return;
    // Cleared first, so that a true left by an earlier login cannot pass for the result of this
    // one.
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
    if (!gInfoRivMaster) {
        tmrEvent->stop();
        return;
    }
    const CEvent* due = nullptr;
    if (gApp) {
        for (const auto& e : gApp->Events) {
            // Takes the first match in list order, not the smallest: with Elapsed at 12, 5 and 3,
            // none of them Scaduto, the event at 5 is shown. Both 0 and 10 are outside the range.
            if (!e->Scaduto && e->Elapsed > 0 && e->Elapsed < 10) {
                due = e.get();
                break;
            }
        }
    }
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
    bool reset = false;
    // If the window or its property is missing, reset stays false and the question is asked.
    if (QWidget* updates = WindowRegistry::get(QStringLiteral("frmUpdates")))
        reset = updates->property("ResetNevari").toBool();
    if (!reset) {
        const int answer = MsgBox(QStringLiteral("Sei sicuro voler uscire da ") + ProgramTitle() + QStringLiteral(" ?"),
                                  vbYesNo | vbExclamation, ProgramTitle());
        if (answer != vbYes) {
            event->ignore();
            return;
        }
    }
    // Stopped before the teardown, so that no further tick looks at gApp's events.
    tmrEvent->stop();
    WindowRegistry::unloadAll(this);
    OperazioneLogAdd(QStringLiteral("LOGOFF"), QString());
    delete gApp;
    // The null matters: modNevari::Shutdown deletes gApp too, and deleting null does nothing.
    gApp = nullptr;
    event->accept();
    QCoreApplication::quit();
}
