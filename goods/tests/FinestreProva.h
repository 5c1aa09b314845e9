/*
 * Stands the check window up over the note data of BollaProvaTest and answers message boxes from a
 * script. Windows are registered before a test runs and unloaded before the base fixture is taken
 * down. A test queues its answers with risposte, opens a note with apri, works on the window and
 * reads the texts shown with messaggi.
 */
#pragma once

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "catalogue/CatalogueWindows.h"
#include "core/FormHelpers.h"
#include "goods/ControlloBollaWindows.h"
#include "goods/GrigliaRighe.h"
#include "goods/frmControlloBolla.h"
#include "goods/tests/BollaProva.h"
#include "platform/MsgBox.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtPrint.h"

// The windows of the check registered, message boxes answered from a script.
class FinestreBollaTest : public BollaProvaTest {
protected:
    void SetUp() override
    {
        BollaProvaTest::SetUp();
        ControlloBollaWindowsRegister();
        CatalogueWindowsRegister();
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        WindowRegistry::unloadAll();
        BollaProvaTest::TearDown();
    }

    frmControlloBolla* controllo() { return WindowRegistry::get<frmControlloBolla>("frmControlloBolla"); }

    // The check window shown for a note, once its rows are in.
    frmControlloBolla* apri(int IDBolla)
    {
        frmControlloBolla* w = controllo();
        w->IDBolla = IDBolla;
        w->DescBolla = QStringLiteral("Bolla %1").arg(IDBolla);
        w->show();
        // Three signs together mean the note is loaded: the show timer has stopped, the grid is
        // visible and the row total has text. A timeout only records a failure, so the window is
        // returned all the same.
        EXPECT_TRUE(aspetta([w] { return !w->tmrShow->isActive() && w->grdRighe->isVisible() && !w->lblTotRighe->text().isEmpty(); }));
        return w;
    }
    QString cella(frmControlloBolla* w, int riga, const char* caption) { return ItemGetProperty(w->righe, riga, caption); }
    void risposte(const QList<MsgBoxResult>& r)
    {
        MsgBoxScript::install(r);
        // Drops earlier texts, so messaggi reports just the boxes shown since the latest call.
        MsgBoxScript::clearShown();
    }
    QStringList messaggi()
    {
        QStringList r;
        for (const MsgBoxShown& m : MsgBoxScript::shown())
            r << m.text;
        return r;
    }
};
