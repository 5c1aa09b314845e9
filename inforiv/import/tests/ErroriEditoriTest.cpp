// The distributor's error reports (ER) and publisher list (ED) applied through the import run,
// the failures at the end of a file, and a cancel at any record of the later loaders.
#include <gtest/gtest.h>

#include "RicevutiProva.h"

using namespace RicevutiProva;

namespace {

// Adds to the shared fixture the list of publishers and a maker of error-report lines.
class ErroriEditoriTest : public RicevutiTest {
protected:
    // Rows of type ET alone, in order of code, so that a test can address them by index and a
    // sub-publisher with the same code stays out.
    QStringList editori()
    {
        return righe("SELECT IDSoggetto, IDTipoSoggetto, CodiceFIEG, RagioneSociale FROM Soggetti WHERE IDTipoSoggetto = 'ET' "
                     "ORDER BY CodiceFIEG");
    }
    // The number k makes each line different. The blanks around the text are there on purpose:
    // they show whether the import stores it untouched.
    QByteArray er(int k) { return InfoRivGen::RigaER("RF", QStringLiteral(" RF123 rifiutato %1 ").arg(k), QStringLiteral("3;%1").arg(k)); }
};

TEST_F(ErroriEditoriTest, ErrorReportsAreStoredAsTheyCameAndPublishersAreAddedOrRenamed)
{
    Soggetto(*admin, 300, "ET", "Vecchio Nome", "E0001");
    Soggetto(*admin, 301, "SE", "Sotto Editore", "E0002");  // the same code, but no publisher
    // Four publisher lines, three publishers: E0001 is renamed, E0002 is added because the stored
    // one is a sub-publisher, and E0003 is added by its first line and renamed by its second.
    ASSERT_EQ(importa({er(1), er(2), InfoRivGen::RigaED("E0001", "  Nuovo Nome  "), InfoRivGen::RigaED("E0002", "Editore Due"),
                       InfoRivGen::RigaED("E0003", "Primo"), InfoRivGen::RigaED("E0003", "Secondo")}),
              0);
    // The texts come back at the full width of their fields, 400 and 50 characters, blanks
    // included. The two zeros in front are the distributor and the log entry, which these rows do
    // not refer to.
    auto come = [](int k) {
        return "0|0|RF|" + QStringLiteral(" RF123 rifiutato %1 ").arg(k).leftJustified(400) + "|" +
               QStringLiteral("3;%1").arg(k).leftJustified(50);
    };
    EXPECT_EQ(righe("SELECT IDDL, IDOperazioneLog, TipoRecordErrato, DatiRecord, NumFieldErr FROM Errori ORDER BY IDErrore"),
              (QStringList{come(1), come(2)}));
    const QStringList e = editori();
    ASSERT_EQ(e.size(), 3) << e.join('\n').toStdString();
    // Unlike the error reports, a publisher's name loses its outer blanks, and the row keeps its
    // key 300.
    EXPECT_EQ(e[0], "300|ET|E0001|Nuovo Nome");
    EXPECT_TRUE(e[1].endsWith("|ET|E0002|Editore Due")) << e[1].toStdString();
    EXPECT_TRUE(e[2].endsWith("|ET|E0003|Secondo")) << e[2].toStdString();
    EXPECT_EQ(valore("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = 301"), "Sotto Editore");
    EXPECT_EQ(vociInfoRiv().mid(vociInfoRiv().size() - 2), (QStringList{"Records ER importati 2 di 2", "Records ED importati 4 di 4"}));
}

TEST_F(ErroriEditoriTest, AFailureAfterTheErrorReportsKeepsItsOwnErrorRecordAfterTheRollback)
{
    // A publisher the database refuses, on the server itself.
    ExecOrThrow(*admin, "CREATE FUNCTION rifiuta_editore() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'editore rifiutato'; END $$");
    // The trigger fires for code E9999 alone, so the good publisher E0004 before it is really
    // inserted and its later absence proves the rollback.
    ExecOrThrow(*admin, "CREATE TRIGGER rifiuta_editore BEFORE INSERT ON Soggetti FOR EACH ROW "
                        "WHEN (NEW.CodiceFIEG = 'E9999') EXECUTE FUNCTION rifiuta_editore()");
    QByteArray corta = InfoRivGen::RigaED("E0005", "Corta");
    corta.chop(1);
    struct Caso {
        const char* nome;
        QList<QByteArray> file;
        int riga;  // the line the failure names
    };
    const Caso casi[] = {
        {"a failing publisher", {er(1), er(2), InfoRivGen::RigaED("E0004", "Buono"), InfoRivGen::RigaED("E9999", "Guasto")}, 3},
        {"a publisher line of the wrong length", {er(1), er(2), InfoRivGen::RigaED("E0004", "Buono"), corta}, 3},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString prima = impronta();
        // The error rows of one case outlive it, so the next one looks just at keys above this.
        // COALESCE gives 0 while the table is still empty.
        const QString ultimo = valore("SELECT COALESCE(max(IDErrore), 0) FROM Errori");
        const qsizetype segno = ErrorLogLines().size();
        EXPECT_EQ(importa(c.file), 2);
        EXPECT_EQ(impronta(), prima);
        // The file's own error reports are gone; what its failure wrote stays.
        EXPECT_EQ(valore("SELECT count(*) FROM Errori WHERE TipoRecordErrato = 'RF'"), "0");
        // The join keeps the error rows that have an operations-log entry, so the failure's record
        // and its entry must both have outlasted the rollback.
        const QStringList rimasti = righe("SELECT e.IDDL, e.TipoRecordErrato, o.IDTipoOperazione FROM Errori e "
                                          "JOIN OperazioniLog o USING (IDOperazioneLog) WHERE e.IDErrore > ? ORDER BY e.IDErrore",
                                          {ultimo.toInt()});
        EXPECT_TRUE(rimasti.contains("10|ED|INFORIV_ERR")) << rimasti.join('\n').toStdString();
        EXPECT_TRUE(Contiene(erroriDa(segno), QStringLiteral("Errore nel caricamento alla riga  %1 ").arg(c.riga)))
            << erroriDa(segno).join('\n').toStdString();
        EXPECT_EQ(editori(), QStringList{});
    }
}

// A cancel at any record of these loaders: nothing of the file stays, and the operations log
// says so once. The first record of each loader counts from where its loader starts.
TEST_F(ErroriEditoriTest, ACancelAtAnyRecordLeavesNothingOfTheFile)
{
    // The issue, the statement and the supply 701 stored here are what the RL, XD and FR lines
    // below refer to.
    uscita(101);
    InfoRivGen::Estratto sa;
    ASSERT_EQ(importa({InfoRivGen::RigaEC(sa)}), 0);  // held: its lines can be stored
    ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita) VALUES (701, 10, 101)");

    auto tre = [](const std::function<QByteArray(int)>& riga) { return QList<QByteArray>{riga(1), riga(2), riga(3)}; };
    InfoRivGen::Rilevamento rl;
    rl.idProdotto = "M101";
    InfoRivGen::RispostaFR fr;
    fr.codice = "701";
    fr.idProdotto = "M101";
    struct Caso {
        const char* tipo;
        int primo;
        QList<QByteArray> file;
    };
    // The list is built in order, and the lambdas share rl: the RL lines are made before the RC
    // one changes rl.tipo. With the two swapped, the lines meant as RL would be RC.
    const QList<Caso> casi = {
        {"RL", 0, tre([&](int k) { rl.foglio = QStringLiteral("F%1").arg(k); return InfoRivGen::RigaRL(rl); })},
        {"RC", 0, tre([&](int k) { rl.tipo = "RC"; rl.foglio = QStringLiteral("F%1").arg(k); return InfoRivGen::RigaRL(rl); })},
        {"SA", 0, tre([&](int k) { InfoRivGen::Estratto e; e.numero += k; return InfoRivGen::RigaEC(e); })},
        {"XD", 0, tre([&](int k) { InfoRivGen::Estratto e; e.tipo = "XD"; e.causale = QString::number(k); return InfoRivGen::RigaEC(e); })},
        {"FR", 1, tre([&](int) { return InfoRivGen::RigaFR(fr); })},
        {"MB", 1, tre([&](int k) { InfoRivGen::Messaggio m; m.oggetto = QString::number(k); return InfoRivGen::RigaMB(m); })},
        {"ER", 1, tre([&](int k) { return er(k); })},
        {"ED", 1, tre([&](int k) { return InfoRivGen::RigaED(QStringLiteral("E%1").arg(k), "Editore"); })},
    };
    for (const Caso& c : casi) {
        // Cancels at the first and at the second of three records: 0 and 1 for a loader that
        // counts from 0, 1 and 2 for the others. After the third the walk would be at its end,
        // which is tested before the cancel request.
        for (int dopo = c.primo; dopo < c.primo + 2; ++dopo) {
            SCOPED_TRACE(std::string(c.tipo) + " after record " + std::to_string(dopo));
            const QString prima = impronta();
            const int voci = vociInfoRiv().size();
            QList<int> visti;
            const auto progresso = [&](CInfoRivReader& r, qint32 record, const QString& tipo) {
                EXPECT_EQ(tipo, QString::fromLatin1(c.tipo));
                visti.append(record);
                if (record == dopo)
                    r.Cancel();
            };
            EXPECT_EQ(importa(c.file, progresso), 1);
            EXPECT_EQ(impronta(), prima);
            // One entry and no closing "Records" entry: the new part of the log must hold the
            // interruption alone.
            EXPECT_EQ(vociInfoRiv().mid(voci), QStringList{"Operazione interrotta dall'utente"});
            ASSERT_FALSE(visti.isEmpty());
            EXPECT_EQ(visti.first(), c.primo);
            EXPECT_EQ(visti.last(), dopo) << "the cancel is seen as the next record starts";
        }
    }
    // A cancel is not a failure: after all the runs the error log is still empty.
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
}

}  // namespace
