#pragma once

#include <QString>
#include <QTemporaryDir>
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
