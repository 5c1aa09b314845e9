#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class Connection;

// A statement prepared once and run for many records with new values: one round trip a run.
// Values go to the driver bound, never into the text. A failure throws.
class Comando {
public:
    Comando(Connection& cn, const QString& sql);
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    Comando& esegui(const QVariantList& valori);
    bool next() { return q_.next(); }
    QVariant value(int i) const { return q_.value(i); }

private:
    Connection* cn_;
    QString sql_;
    QSqlQuery q_;
    bool preparato_ = false;
};
