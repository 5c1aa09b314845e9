// A libpq connection of the data account, held for a whole benchmark: the floor that the program's
// own statements are measured against.
#pragma once

#include <QByteArray>
#include <QList>
#include <libpq-fe.h>

#include "core/ConnectionStrings.h"

// Opens a session on construction and closes it on destruction. prepare stores a statement in that
// session under a name and exec runs it by the same name, so prepare comes first; a failed
// connection shows only as their false or -1.
struct Pq {
    PGconn* c = nullptr;
    Pq()
    {
        const ConnectionParams p = DataConnectionString();
        // These arrays own the bytes that values points into, so they must live until the connect
        // call returns.
        const QByteArray host = p.host().toUtf8(), port = QByteArray::number(p.port()), db = p.database.toUtf8(), user = p.user.toUtf8(),
                         pw = p.password.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char* values[] = {host.constData(), port.constData(), db.constData(), user.constData(), pw.constData(), nullptr};
        c = PQconnectdbParams(keys, values, 0);
    }
    ~Pq() { PQfinish(c); }
    // A copy would finish the same PGconn twice.
    Pq(const Pq&) = delete;
    Pq& operator=(const Pq&) = delete;

    bool prepare(const char* sql, const char* name = "s")
    {
        // With no parameter types given, the server infers them.
        PGresult* r = PQprepare(c, name, sql, 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
    // Rows answered (1 for a command), -1 on a failure.
    int exec(const QByteArray& value, const char* name = "s")
    {
        const char* v[] = {value.constData()};
        // Passes exactly one parameter, as null-terminated text; a query matching nothing answers
        // 0, not -1.
        PGresult* r = PQexecPrepared(c, name, 1, v, nullptr, nullptr, 0);
        const int rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : (PQresultStatus(r) == PGRES_COMMAND_OK ? 1 : -1);
        PQclear(r);
        return rows;
    }
    bool command(const char* sql)
    {
        PGresult* r = PQexec(c, sql);
        // A statement that returns rows, such as a SELECT, answers false here.
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
};
