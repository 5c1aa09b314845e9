#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "InfoRivGen.h"
#include "LoadersProva.h"
#include "ReaderProva.h"
#include "core/CUser.h"
#include "tests/support/TestServer.h"

// Fixtures of the tests of the statements, surveys, answers, messages, error reports and
// publishers that a received file brings: two distributors, issues, files, the import run.
namespace RicevutiProva {

using namespace LoadersProva;

class RicevutiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        admin = std::make_unique<Connection>(db->admin());
        Soggetto(*admin, kDL, "DL", "Distribuzione Nord", "123", kEdicola);
        Soggetto(*admin, 11, "DL", "Distribuzione Sud", "124", kEdicola);
        gApp->User = std::make_shared<CUser>();
        ASSERT_TRUE(gApp->User->Initialize(1));
    }
    void TearDown() override
    {
        admin.reset();
        DbTest::TearDown();
    }

    // An issue of the distributor with product code "M" and its key.
    void uscita(int id, int IDDL = kDL)
    {
        Catalogo(*admin, {id, id, QStringLiteral("Testata %1").arg(id), QStringLiteral("M%1").arg(id), "1", QDate(2024, 3, 5), 3, 10},
                 IDDL);
    }

    // The run over a file of the lines; progresso sees each Progress event with the reader.
    using Progresso = std::function<void(CInfoRivReader&, qint32 record, const QString& tipo)>;
    qint32 importa(const QList<QByteArray>& righe, const Progresso& progresso = {}, int IDDL = kDL)
    {
        const QString path = File(folder(), QStringLiteral("flusso%1.txt").arg(++file_), righe);
        Copione copione;
        CInfoRivReader r(copione.domande_());
        if (progresso)
            QObject::connect(&r, &CInfoRivReader::Progress,
                             [&](qint32, qint32 record, const QString& tipo) { progresso(r, record, tipo); });
        r.Reset();
        r.Initialize(path);
        if (!r.ReaderOpen(IDDL))
            return -1;
        return r.SaveToDB();
    }

    QStringList righe(const QString& sql, const QVariantList& valori = {}) { return Righe(*admin, sql, valori); }
    QString valore(const QString& sql, const QVariantList& valori = {}) { return Valore(*admin, sql, valori); }
    QString impronta() { return ReaderProva::impronta(*admin); }
    QStringList vociInfoRiv() { return ReaderProva::vociInfoRiv(*admin); }
    // The "ERROR:" lines written since the mark.
    QStringList erroriDa(qsizetype segno) { return ErrorLogLines().mid(segno); }

    std::unique_ptr<Connection> admin;

private:
    int file_ = 0;
};

}  // namespace RicevutiProva
