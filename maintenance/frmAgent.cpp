/*
 * Looks at the program's events once a second and runs those that have fallen due. tmrAgent_Timer
 * picks an event, stops the timer and stores it in mEvent; an event with Ignorabile set is first
 * shown in this dialog, where the user confirms, postpones or cancels it, and the others run at
 * once. The ways through end in EventHide, which calls EventUpdate on the event and restarts the
 * timer unless the agent is paused. AzioneEsegui turns the action word into a prepared window or
 * into the survey answer.
 */
#include "maintenance/frmAgent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/CEvent.h"
#include "core/CNevari.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "maintenance/Eventi.h"
#include "platform/Clock.h"
#include "platform/Confine.h"

namespace {
const QString kSorgente = QStringLiteral("frmAgent");

// The window an action word opens; empty for the survey answer and the words that run nothing.
QString FinestraAzione(const AzioneEvento* a)
{
    if (!a)
        return QString();
    // Upper-cased because the table holds the words as the editor lists them, while the
    // comparisons below use capitals.
    const QString parola = QString::fromLatin1(a->parola).toUpper();
    if (parola == QLatin1String("INFORIVSENDRECEIVE"))
        return QStringLiteral("frmInfoRiv");
    if (parola == QLatin1String("BACKUP"))
        return QStringLiteral("frmBackUpRestore");
    if (parola == QLatin1String("AGGIORNAMENTONEVARI"))
        return QStringLiteral("frmUpdates");
    if (a->area >= 0)
        return QStringLiteral("frmClearData");
    return QString();
}

QString Messaggio(const CEvent& e, const QString& coda)
{
    return QStringLiteral("Evento ") + QString::number(e.IDEvent) + QLatin1Char(' ') + e.Descrizione + coda;
}

QWidget* Proprietario()
{
    return WindowRegistry::existing(QStringLiteral("frmNevariMain"));
}

frmAgent* Agente()
{
    // Null when gInfoRivMaster is not set or no agent window exists, and TimerPause and TimerPlay
    // then do nothing.
    return gInfoRivMaster ? qobject_cast<frmAgent*>(WindowRegistry::existing(QStringLiteral("frmAgent"))) : nullptr;
}
}  // namespace

frmAgent::frmAgent(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmAgent"));
    setWindowTitle(QStringLiteral("Agent"));
    setModal(true);

    lblDisplay = new QLabel(this);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    lblEventDescription = new QLabel(this);
    lblEventDescription->setObjectName(QStringLiteral("lblEventDescription"));
    lblEventDescription->setWordWrap(true);
    cboMinuti = new QComboBox(this);
    cboMinuti->setObjectName(QStringLiteral("cboMinuti"));
    // cmdRimanda_Click converts the chosen text back with toInt(), so the entries must stay plain
    // numbers.
    for (int i = 1; i <= 90; ++i)
        cboMinuti->addItem(QString::number(i));
    cboMinuti->setCurrentIndex(0);
    auto pulsante = [this](const QString& testo, const char* nome) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Keeps Enter from pressing one of these buttons by itself, as it does with a dialog's
        // auto-default buttons.
        b->setAutoDefault(false);
        return b;
    };
    cmdRimanda = pulsante(QStringLiteral("&Rimanda di"), "cmdRimanda");
    cmdExecute = pulsante(QStringLiteral("&Conferma"), "cmdExecute");
    cmdCancel = pulsante(QStringLiteral("&Annulla"), "cmdCancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblDisplay);
    layout->addWidget(lblEventDescription);
    auto* rimanda = new QHBoxLayout;
    rimanda->addWidget(cmdRimanda);
    rimanda->addWidget(cboMinuti);
    rimanda->addWidget(new QLabel(QStringLiteral("min."), this));
    rimanda->addStretch();
    layout->addLayout(rimanda);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdExecute);
    pulsanti->addWidget(cmdCancel);
    layout->addLayout(pulsanti);

    connect(cmdExecute, &QPushButton::clicked, this, &frmAgent::cmdExecute_Click);
    connect(cmdRimanda, &QPushButton::clicked, this, &frmAgent::cmdRimanda_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAgent::cmdCancel_Click);

    // A second is fine enough for events that fall due by the minute.
    tmrAgent = new QTimer(this);
    tmrAgent->setObjectName(QStringLiteral("tmrAgent"));
    // Started in the constructor, so the agent works from its creation, without being shown.
    tmrAgent->setInterval(1000);
    connect(tmrAgent, &QTimer::timeout, this, &frmAgent::tmrAgent_Timer);
    tmrAgent->start();
}

void frmAgent::tmrAgent_Timer()
{
    // The timer can be running again while an event of this pass is still being handled, since
    // EventHide starts it; a nested tick must not begin a second pass.
    if (mNelPasso)
        return;
    mNelPasso = true;
    lblDisplay->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss")));
    // A copy: a window run by an event may reload the collection.
    const QList<std::shared_ptr<CEvent>> eventi = gApp ? gApp->Events : QList<std::shared_ptr<CEvent>>();
    const QDateTime adesso = Clock::now();
    // Events held back yesterday are forgotten on the new day; a left-over key would make such an
    // event run late today, outside its own minutes.
    if (mGiornoRinvii != adesso.date()) {
        mRinviati.clear();
        mGiornoRinvii = adesso.date();
    }
    for (const std::shared_ptr<CEvent>& e : eventi) {
        if (e->Scaduto)
            continue;
        const std::optional<QTime> ora = OraLeggi(e->Ora);
        if (!ora)
            continue;
        const int m = MinutiDa(*ora, adesso.time());
        // Kept waiting by another window in its own minutes, it is still due until it runs.
        const bool rinviato = m > 1 && mRinviati.contains(e->IDEvent);
        // An event is due in its own minute and the next: 14.30.00 from 14:30:00 to 14:31:59.
        // After that it runs only if an earlier tick found it due and had to hold it back. Elapsed
        // gets the minutes still to go, 5 at 14:25, and is negative once the time has passed.
        if ((m < 0 || m > 1) && !rinviato) {
            e->Elapsed = -m;
            continue;
        }
        if (Attendere(*e)) {
            mRinviati.insert(e->IDEvent);
            continue;
        }
        mRinviati.remove(e->IDEvent);
        // Stopped while the event is handled; EventHide starts it again.
        tmrAgent->stop();
        mEvent = e;
        if (e->Ignorabile)
            EventShow();
        else
            EventExecute();
    }
    mNelPasso = false;
}

bool frmAgent::Attendere(const CEvent& evento) const
{
    // An event waits while another modal window is active, or while the window it needs is already
    // visible, perhaps in use. The agent's own dialog does not count.
    QWidget* modale = QApplication::activeModalWidget();
    if (modale && modale != this)
        return true;
    const QString finestra = FinestraAzione(AzioneEventoTrova(evento.Azione));
    if (finestra.isEmpty())
        return false;
    QWidget* aperta = WindowRegistry::existing(finestra);
    return aperta && aperta->isVisible();
}

void frmAgent::EventShow()
{
    lblEventDescription->setText(mEvent->Descrizione);
    Finestre::ModaleMostra(this, Proprietario());
}

void frmAgent::EventHide()
{
    if (mEvent && !mEvent->EventUpdate())
        ErrorReport(QStringLiteral("EventHide"));
    // During a pause the timer stays stopped, even when an event ends in the meantime;
    // Pausa(false) starts it.
    if (!mPausa)
        tmrAgent->start();
    hide();
}

void frmAgent::EventExecute()
{
    if (mEvent) {
        // Procedura catches a failing action, so the lines after it still run. Scaduto is set
        // either way: a failed event is not tried again at the next tick, and a word that is not
        // in the table is used up too.
        Procedura("EventExecute", [&] { AzioneEsegui(*mEvent); });
        mEvent->Scaduto = true;
    }
    EventHide();
}

void frmAgent::AzioneEsegui(const CEvent& e)
{
    const AzioneEvento* a = AzioneEventoTrova(e.Azione);
    if (!a)
        return;
    const QString finestra = FinestraAzione(a);
    // A known word without a window is the survey answer, which needs no dialog.
    if (finestra.isEmpty()) {
        RilevamentoEventoExecute(e.IDEvent, e.Parametri);
        return;
    }
    CampiFinestra campi;
    if (finestra == QLatin1String("frmInfoRiv"))
        campi = {{"flgSendReceive", true}};
    else if (finestra == QLatin1String("frmBackUpRestore"))
        campi = {{"flgInteractive", e.Ignorabile}, {"flgBackUp", true}, {"Parameters", e.Parametri}};
    else if (finestra == QLatin1String("frmUpdates"))
        campi = {{"flgUpdates", true}};
    else
        campi = {{"flgInteractive", e.Ignorabile}, {"Parameters", e.Parametri}};
    QWidget* w = Finestre::Prepara(finestra, campi);
    if (a->area >= 0) {
        // The clean-up window has one box per area, found by object name: area 4 gives
        // "chkData_4". If it is missing, the throw comes before the window is shown.
        auto* area = w->findChild<QAbstractButton*>(QStringLiteral("chkData_%1").arg(a->area));
        if (!area)
            throw Fallimento(QStringLiteral("Area %1 non disponibile in %2").arg(a->area).arg(finestra), kSorgente);
        area->setChecked(true);
    }
    Finestre::ModaleMostra(w, Proprietario());
    // The window keeps its fields: opened later from the menu, it must not start a run by itself.
    if (finestra == QLatin1String("frmInfoRiv"))
        Finestre::CampoSet(w, "flgSendReceive", false);
}

void frmAgent::cmdExecute_Click()
{
    if (!mEvent)
        return;
    OperazioneLogAdd(QStringLiteral("EVENT_EXEC"), Messaggio(*mEvent, QStringLiteral(" attivato dall'utente")));
    // The dialog goes before the action starts, so it is not in front of the window the action
    // opens.
    hide();
    EventExecute();
}

void frmAgent::cmdRimanda_Click()
{
    if (!mEvent)
        return;
    // Only Ora moves, 14.30.00 with 15 giving 14.45.00; Scaduto stays false, so later passes still
    // look at the event. An Ora that is not a time is left as it is.
    if (const std::optional<QString> ora = OraRimanda(mEvent->Ora, cboMinuti->currentText().toInt()))
        mEvent->Ora = *ora;
    OperazioneLogAdd(QStringLiteral("EVENT_POST"), Messaggio(*mEvent, QStringLiteral(" rimandato all'ora ") + mEvent->Ora));
    EventHide();
}

void frmAgent::cmdCancel_Click()
{
    if (!mEvent)
        return;
    // Set before EventHide restarts the timer: left false, the event could be due again at the
    // next tick, still in its two minutes.
    mEvent->Scaduto = true;
    OperazioneLogAdd(QStringLiteral("EVENT_CANC"), Messaggio(*mEvent, QStringLiteral(" annullato dall'utente")));
    EventHide();
}

void frmAgent::Pausa(bool pausa)
{
    // The flag outlasts the timer's state, so that EventHide respects the pause. Pauses are not
    // counted: one Pausa(false) ends them however many were asked for.
    mPausa = pausa;
    if (pausa)
        tmrAgent->stop();
    else
        tmrAgent->start();
}

void TimerPause()
{
    if (frmAgent* a = Agente())
        a->Pausa(true);
}

void TimerPlay()
{
    if (frmAgent* a = Agente())
        a->Pausa(false);
}
