#pragma once

#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "platform/MsgBox.h"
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
