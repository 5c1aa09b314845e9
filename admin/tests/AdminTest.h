#pragma once

#include <QFile>
#include <QString>

#include "admin/AdminWindows.h"
#include "core/Logs.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/ModalDriver.h"

// A shop at work with the administration windows registered.
class AdminTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        AdminWindowsRegister();
    }
    // The answers of the next message boxes, with nothing shown yet.
    static void risposte(const QList<MsgBoxResult>& r)
    {
        MsgBoxScript::install(r);
        MsgBoxScript::clearShown();
    }
    int conta(const QString& sql, const QVariantList& valori = {}) { return valore(sql, valori).toInt(); }
    QString appLog() const
    {
        QFile f(LogAppPathGet());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
