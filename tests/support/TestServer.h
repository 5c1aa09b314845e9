#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/Connection.h"

// The test run's PostgreSQL server: the one the test run started (NEVARI_TEST_STATE), or one
// that this process starts for itself when run alone.
namespace TestServer {
QString server();  // "127.0.0.1:PORT"
QString adminUser();
QString adminPassword();
QString dataUser();
QString dataPassword();
QString templateName();
ConnectionParams master();  // the server's maintenance database, administrator account

// Makes the database name as a copy of source (the template unless told), on the master
// connection. The server refuses a copy while another session is on its source (55006), once it
// has waited five seconds for that session to leave: the copy is asked again, attempts times in
// all, and then fails (a Failure) naming the sessions still there: their process, application,
// user and kind. onRefused runs after each refusal.
inline constexpr int kCloneAttempts = 12;
void cloneDatabase(Connection& master, const QString& name, const QString& source = templateName(), int attempts = kCloneAttempts,
                   const std::function<void()>& onRefused = {});
}

// A shop database of its own for one test, cloned from the template, dropped at the end.
// Points the program's configuration values and gApp->Name at it.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    QString name() const { return name_; }
    ConnectionParams admin() const;
    ConnectionParams data() const;

private:
    QString name_;
};

// A test with a program folder of its own (logs, configuration) and, for DbTest, a database.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString folder() const { return dir_->path(); }
    QString readLog(const QString& fileName) const;
    std::unique_ptr<QTemporaryDir> dir_;
};

class DbTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TestDatabase> db;
};

// Writes a configuration file that reaches the test server.
void WriteTestConfig(const QString& path, const QString& extraRootAttributes = QString(), const QString& adminPassword = QString());

// How the server planned the statements kept on a connection whose text holds marca (and that
// are not this reading): runs with the generic plan, runs planned for their values, statements.
struct PianiTenuti {
    int generici = 0;
    int perValori = 0;
    int statement = 0;
};
PianiTenuti PianiTenutiLeggi(Connection& cn, const QString& marca);
