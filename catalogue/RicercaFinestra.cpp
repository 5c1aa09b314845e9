/*
 * The common part of the search dialogs: a text box that searches as keys are released, and a list
 * of what was found. Events of both widgets arrive in eventFilter, which passes them to the
 * handlers below; these call RicercaCerca, RicercaInvioCasella or RicercaInvioLista. IDProd holds
 * the choice and ret how the dialog ended.
 */
#include "catalogue/RicercaFinestra.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "catalogue/CatalogoRicerca.h"
#include "core/FormHelpers.h"
#include "parties/Soggetti.h"

RicercaFinestra::RicercaFinestra(QWidget* parent, bool escNellaRicerca) : FinestraDialogo(parent), mEscNellaRicerca(escNellaRicerca)
{
    setModal(true);
}

// Has to run before ListeClear or the key handlers, which use both widgets without testing them.
void RicercaFinestra::RicercaCrea(QWidget* contenitore)
{
    txtComboBox = new QLineEdit(contenitore);
    txtComboBox->setObjectName(QStringLiteral("txtComboBox"));
    lstComboBox = new QListWidget(contenitore);
    lstComboBox->setObjectName(QStringLiteral("lstComboBox"));
    txtComboBox->installEventFilter(this);
    lstComboBox->installEventFilter(this);
    // "Chiudi" and the close box end without a choice.
    connect(this, &QDialog::rejected, this, [this] { ret = false; });
}

QHBoxLayout* RicercaFinestra::RicercaPulsantiCrea()
{
    CmdConfirm = new QPushButton(QStringLiteral("&Seleziona"), this);
    CmdConfirm->setObjectName(QStringLiteral("CmdConfirm"));
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // Enter belongs to the search box and the lists.
    for (QPushButton* b : {CmdConfirm, CmdClose})
        b->setAutoDefault(false);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(CmdConfirm);
    pulsanti->addWidget(CmdClose);
    return pulsanti;
}

// With reset false nothing happens, so callers can pass their condition straight in.
void RicercaFinestra::ListeClear(bool reset)
{
    if (!reset)
        return;
    setTabOrder(txtComboBox, lstComboBox);
    txtComboBox->clear();
    lstComboBox->clear();
}

// QDialog would press a default button on Enter and close on Escape. Escape is held back only when
// it serves to clear the search.
void RicercaFinestra::keyPressEvent(QKeyEvent* event)
{
    if (RicercaInvio(event->key()) || (mEscNellaRicerca && event->key() == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The event goes on to the widget after its handler, so normal editing and focus still work.
bool RicercaFinestra::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type tipo = event->type();
    if (tipo == QEvent::FocusIn) {
        if (watched == txtComboBox)
            txtComboBox_GotFocus();
        else
            TextBoxGotFocus(static_cast<QWidget*>(watched));
    } else if (tipo == QEvent::FocusOut) {
        TextBoxLostFocus(static_cast<QWidget*>(watched));
    } else if (tipo == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        // A held key searches once, when it is let go.
        if (watched == txtComboBox && !k->isAutoRepeat())
            txtComboBox_KeyUp(k->key());
        else if (watched == lstComboBox && RicercaInvio(k->key()) && lstComboBox->count() > 0)
            RicercaInvioLista();
    }
    return QDialog::eventFilter(watched, event);
}

// Coming back to the box drops the earlier choice, but a text still in it keeps its list.
void RicercaFinestra::txtComboBox_GotFocus()
{
    TextBoxGotFocus(txtComboBox);
    IDProd = 0;
    ListeClear(txtComboBox->text().isEmpty());
    txtComboBox->deselect();
    txtComboBox->setCursorPosition(int(txtComboBox->text().size()));
}

void RicercaFinestra::txtComboBox_KeyUp(int key)
{
    if (key == Qt::Key_Down) {
        lstComboBox->setFocus(Qt::TabFocusReason);
        return;
    }
    if (RicercaInvio(key)) {
        if (lstComboBox->count() == 0)
            return;
        // The box takes the chosen entry's full text before RicercaInvioCasella runs.
        if (const QListWidgetItem* item = lstComboBox->currentItem())
            txtComboBox->setText(item->text());
        RicercaInvioCasella();
        return;
    }
    if (mEscNellaRicerca && key == Qt::Key_Escape) {
        ListeClear(true);
        return;
    }
    // An emptied box clears the list instead of searching for everything.
    if (txtComboBox->text().isEmpty()) {
        IDProd = 0;
        lstComboBox->clear();
        return;
    }
    // Reached by the release of any other key, so a cursor key also repeats the search.
    RicercaCerca(RicercaNomePattern(txtComboBox->text()));
}
