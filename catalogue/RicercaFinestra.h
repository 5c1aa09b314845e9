#pragma once

#include "core/FinestraDialogo.h"

class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;

// The search box and its list that the catalogue pickers share. The list follows every key let
// go in the box; Down moves to the list; Enter in the box takes the list's current entry into
// the box and hands on to the window; Enter in a list with entries is the window's choice. Enter
// never closes the window through a button; Esc either clears the search (escNellaRicerca) or
// is "Chiudi". The close box and "Chiudi" answer ret False.
class RicercaFinestra : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDProd MEMBER IDProd)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    int IDProd = 0;
    bool ret = false;

    QLineEdit* txtComboBox = nullptr;
    QListWidget* lstComboBox = nullptr;
    QPushButton* CmdConfirm = nullptr;  // "&Seleziona"
    QPushButton* CmdClose = nullptr;    // "Chiudi"

    // With reset, empties the box and its list.
    virtual void ListeClear(bool reset);
    // Every showing starts in the search box.
    QWidget* PrimoCampo() const override { return txtComboBox; }

protected:
    RicercaFinestra(QWidget* parent, bool escNellaRicerca);
    // Makes txtComboBox and lstComboBox in the container, where the window's layout wants them.
    void RicercaCrea(QWidget* contenitore);
    // Makes CmdConfirm and CmdClose, which take no Enter, and gives the row they stand in at the
    // window's right; "Chiudi" rejects the window.
    QHBoxLayout* RicercaPulsantiCrea();

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The search of the typed text, as a LIKE pattern.
    virtual void RicercaCerca(const QString& pattern) = 0;
    // Enter in the box over a list with entries.
    virtual void RicercaInvioCasella() = 0;
    // Enter in the list with entries.
    virtual void RicercaInvioLista() = 0;

private:
    void txtComboBox_GotFocus();
    void txtComboBox_KeyUp(int key);

    bool mEscNellaRicerca;
};
