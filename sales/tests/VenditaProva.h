#pragma once

#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include <QLineEdit>

#include "platform/MsgBox.h"
#include "sales/SalesWindows.h"
#include "sales/VenditaPanel.h"

// What the sale's tests share: the sale panel in an active window of its own, as the main window
// hosts it, and the texts of the message boxes the script recorded.
namespace VenditaProva {

// The window holding the panel; the panel's list is initialised.
inline std::unique_ptr<QWidget> FinestraVendita(VenditaPanel** panel)
{
    auto finestra = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(finestra.get());
    *panel = new VenditaPanel(finestra.get());
    layout->addWidget(*panel);
    (*panel)->LvwVenditeInitialize();
    finestra->resize(1000, 700);
    finestra->show();
    finestra->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(finestra.get()));
    return finestra;
}

// The sale's windows registered, the sale window open with the focus in the barcode box, the
// message boxes scripted.
inline void Prepara(std::unique_ptr<QWidget>& finestra, VenditaPanel** panel)
{
    SalesWindowsRegister();
    finestra = FinestraVendita(panel);
    (*panel)->txtBarcode->setFocus();
    MsgBoxScript::install();
}

// A code typed into the barcode box and confirmed.
inline void Scansiona(VenditaPanel* panel, const QString& codice)
{
    panel->txtBarcode->setFocus();
    panel->txtBarcode->setText(codice);
    QTest::keyClick(panel->txtBarcode, Qt::Key_Return);
}

// The texts of the boxes shown since the last call.
inline QStringList Messaggi()
{
    QStringList m;
    for (const MsgBoxShown& s : MsgBoxScript::shown())
        m << s.text;
    MsgBoxScript::clearShown();
    return m;
}

}  // namespace VenditaProva
