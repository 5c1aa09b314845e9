#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/Connection.h"
#include "tests/support/TestServer.h"

// A shop at work: the clock stands at adesso (a test may move it before or during its run),
// user 1 is logged in, and the administrator's connection reads back what was stored.
class AlLavoroTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void esegui(const QString& sql, const QVariantList& valori = {}) { ExecOrThrow(*admin, sql, valori); }
    QVariant valore(const QString& sql, const QVariantList& valori = {}) { return ScalarOrThrow(*admin, sql, valori); }
    QString testo(const QString& sql, const QVariantList& valori = {}) { return valore(sql, valori).toString(); }

    QDateTime adesso = QDateTime(QDate(2024, 6, 12), QTime(10, 30));
    std::unique_ptr<Connection> admin;
};
