#pragma once

#include <memory>

#include <QDate>
#include <QSet>

#include "core/FinestraDialogo.h"

class CEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

// "Agent": the scheduled-events agent of the master workstation. Loaded without being shown, its
// timer watches the due events (CNevari::Events) for the whole run; the window shows only as the
// prompt of an event that may be ignored (run now, postpone, cancel for today).
//
// An event falls due in the minute of its Ora and the next one. It waits for a later tick while
// another window is modal (the agent never starts inside another run's pending events) or while
// the window its action needs is already open; an event kept waiting that way runs as soon as
// that window closes, the same day, even past its two minutes. The windows its actions open are found by name: one not yet built is reported and
// the event is marked done all the same. The clean-up window gets the check box of the action's
// area ("chkData_<area>") ticked after its fields and before it is shown.
class frmAgent : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmAgent(QWidget* parent = nullptr);

    std::shared_ptr<CEvent> mEvent;  // the event prompted or run last
    QTimer* tmrAgent;
    QLabel* lblDisplay;
    QLabel* lblEventDescription;
    QComboBox* cboMinuti;
    QPushButton* cmdRimanda;
    QPushButton* cmdExecute;
    QPushButton* cmdCancel;

    // One pass over the due events, at the clock's time.
    void tmrAgent_Timer();
    void EventShow();
    void EventHide();
    void EventExecute();

    // The events list holds the timer stopped while it is open.
    void Pausa(bool pausa);
    bool InPausa() const { return mPausa; }

protected:
    // The prompt is answered with its buttons only: closing it would leave the event half handled.
    void reject() override {}

private:
    void cmdExecute_Click();
    void cmdRimanda_Click();
    void cmdCancel_Click();
    bool Attendere(const CEvent& evento) const;
    void AzioneEsegui(const CEvent& evento);

    bool mPausa = false;
    QSet<int> mRinviati;  // events that fell due while they had to wait, by IDEvent
    QDate mGiornoRinvii;  // the day mRinviati belongs to
    bool mNelPasso = false;  // a pass is running: a tick inside its windows does nothing
};

// Stop and restart the agent's timer, on the master workstation only; they never load the agent.
void TimerPause();
void TimerPlay();
