#pragma once

#include <QDialog>

// The windows of the program exist once and are shown again and again; each showing starts as
// a new window would. At every showing (not when the window system shows it again after it was
// minimised) the window runs its load, once, then lays out for what it now shows and puts the
// focus on its first field. A close asked for while the load lets pending events run waits until the
// load has ended, so that it ends the modal wait instead of coming before it.
class FinestraDialogo : public QDialog {
    Q_OBJECT
public:
    explicit FinestraDialogo(QWidget* parent = nullptr);

    // The field that takes the focus at each showing: the first input control in the focus
    // chain that is shown and enabled (buttons are not fields); nullptr when there is none.
    virtual QWidget* PrimoCampo() const;
    // The first input control of a window, as above.
    static QWidget* PrimoCampoDi(const QWidget* window);

    void done(int r) override;
    void setVisible(bool visible) override;
    // A window that asks for a right (DirittiFinestre) is shown only to a user who has it,
    // whoever opens it and however (exec returns Rejected at once, show shows nothing).
    int exec() override;

protected:
    // What the window does each time it is shown.
    virtual void Caricamento() {}
    // Runs this showing's load now, before the window is on the screen (for what its opener
    // sets that needs the load first); the showing then does not load again. Nothing when the
    // load of this showing has run.
    void CaricamentoAnticipa();
    // The load of this showing has run; false again once the window is hidden.
    bool Caricata() const { return mCaricata; }
    // After the load and the focus, for what must wait until the window is on the screen.
    virtual void DopoCaricamento() {}
    // Once the window has closed (ret read by the opener is already set).
    virtual void Chiusura() {}

    void showEvent(QShowEvent* event) override;
    bool CaricamentoInCorso() const { return mCaricamento; }

private:
    bool mCaricamento = false;
    bool mCaricata = false;
    bool mPrimaVolta = true;
    bool mDirittoVisto = false;  // this showing's right was asked for
    bool mDimensioneFissata = false;  // sized by its constructor: a new window comes up at that size
    QSize mDimensioneIniziale;
};

