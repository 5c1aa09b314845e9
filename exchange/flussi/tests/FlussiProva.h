/*
 * Gives the exchange tests a folder tree and two distributors to work on. SetUp points the global
 * gInfoRivBasePath at the test's own folder, and input() and output() build their paths from that
 * same global, so they hold only after SetUp has run.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/Globals.h"
#include "tests/support/AlLavoro.h"

// Two distributors with their exchange folders under the test's program folder.
class FlussiTest : public AlLavoroTest {
protected:
    static constexpr int kDL = 100;
    static constexpr int kAltroDL = 200;

    void SetUp() override
    {
        // The base set-up comes first because the next lines use folder() and esegui().
        AlLavoroTest::SetUp();
        gInfoRivBasePath = folder() + QStringLiteral("/INFORIV");
        for (const char* c : {"123/INPUT", "123/OUTPUT", "987/INPUT", "987/OUTPUT"})
            ASSERT_TRUE(QDir().mkpath(gInfoRivBasePath + QLatin1Char('/') + QLatin1String(c)));
        esegui(QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) VALUES "
                              "(100, 'DL', 'Distribuzione Uno', '123', '0456'), (200, 'DL', 'Distribuzione Due', '987', '0789')"));
    }

    QString input(const char* fieg = "123") const { return gInfoRivBasePath + QLatin1Char('/') + QLatin1String(fieg) + QStringLiteral("/INPUT"); }
    QString output(const char* fieg = "123") const { return gInfoRivBasePath + QLatin1Char('/') + QLatin1String(fieg) + QStringLiteral("/OUTPUT"); }

    static void scrivi(const QString& path, const QByteArray& bytes)
    {
        // A failed ASSERT ends this function only, not the test that called it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray leggi(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads like an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList nomi(const QString& cartella)
    {
        // Hidden files are listed too, so a stray dot file breaks an expected list.
        return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};
