// The distributor's answers (FR) to the shop's restocking requests and to its shortage and
// excess claims, applied through the import run.
#include <gtest/gtest.h>

#include "RicevutiProva.h"

using namespace RicevutiProva;
using InfoRivGen::RispostaFR;

namespace {

// Adds two issues and three sent requests to the common fixture. Request 703 belongs to the other
// distributor, while the files are read as coming from the first, so it must not be reachable from
// them.
class RisposteTest : public RicevutiTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: it opens the admin connection that the lines below write
        // through.
        RicevutiTest::SetUp();
        uscita(101);
        uscita(102);
        // Sent requests: 701 and 702 to this distributor, 703 to the other one.
        ExecOrThrow(*admin, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, InfoRivDataInvio) VALUES "
                            "(701, 10, 101, 5, '2024-03-01'), (702, 10, 102, 2, '2024-03-01'), (703, 11, 101, 1, '2024-03-01')");
    }
    QByteArray riga(const QString& codice, const char* tipo, int uscita, const char* causale = "1", const QString& nota = {})
    {
        RispostaFR r;
        r.codice = codice;
        r.tipoMovimento = QString::fromLatin1(tipo);
        r.idProdotto = QStringLiteral("M%1").arg(uscita);
        r.causale = QString::fromLatin1(causale);
        r.nota = nota;
        return InfoRivGen::RigaFR(r);
    }
    // The fields an answer can write, sorted by request key, so index 0 is 701, index 1 is 702 and
    // index 2 is 703.
    QStringList risposte()
    {
        return righe("SELECT IDRifornimento, IDDL, IDRichiesta, TipoMovimento, IDUscita, DataRipetizioneRichiesta::date, "
                     "CausaleMancataEvasione, Note FROM Rifornimenti ORDER BY IDRifornimento");
    }
};

TEST_F(RisposteTest, AnAnswerIsWrittenOnItsRequestAndALaterOneOverwritesIt)
{
    // The note has blanks at both ends and a bar inside: it is stored trimmed, with the bar turned
    // into a line break.
    ASSERT_EQ(importa({riga("701", "R", 101, "3", "  Non|disponibile ")}), 0);
    const QStringList dopo = {"701|10|701|R|101|2024-03-12|3|Non\r\ndisponibile", "702|10|0|NULL|102|NULL|0|NULL",
                              "703|11|0|NULL|101|NULL|0|NULL"};
    EXPECT_EQ(risposte(), dopo);
    // The request's code may carry leading zeros; a reason that is no digit reads 0.
    ASSERT_EQ(importa({riga("000000701", "A", 102, "X", "Seconda")}), 0);
    // The whole answer is replaced, not merged: type, issue, reason and note are those of the
    // second line, although its issue 102 is not the one requested.
    EXPECT_EQ(risposte()[0], "701|10|701|A|102|2024-03-12|0|Seconda");
    EXPECT_EQ(risposte().mid(1), dopo.mid(1));
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
}

// Answers of type M and E look for a claim on the issue rather than write on the request. The
// claim must be sent, unanswered and the only one of its kind; with two candidates neither is
// closed. The type of answer need not match that of the claim.
TEST_F(RisposteTest, AShortageOrExcessAnswerClosesTheIssuesSingleOpenSentClaim)
{
    struct Caso {
        const char* nome;
        const char* tipo;
        QStringList reclami;  // TipoRichiesta|sent
        QStringList dopo;     // DataRisposta is set|CausaleMancataEvasione, by key
    };
    const QList<Caso> casi = {
        {"one sent shortage, M", "M", {"M|1"}, {"true|4"}},
        {"one sent shortage, E answers it too", "E", {"M|1"}, {"true|4"}},
        {"an unsent claim", "M", {"M|0"}, {"false|0"}},
        {"two open sent claims", "M", {"M|1", "E|1"}, {"false|0", "false|0"}},
    };
    // Runs on through the cases, so each claim gets a key of its own.
    int chiave = 500;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ExecOrThrow(*admin, "DELETE FROM MancanzeEccedenze");
        for (const QString& r : c.reclami) {
            // A claim such as M|0 is split into its type and its sent mark; without the mark the
            // sending date is null.
            const QStringList p = r.split('|');
            ExecOrThrow(*admin, "INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, TipoRichiesta, CopieRichieste, "
                                "InfoRivDataInvio) VALUES (?, 10, 101, ?, 2, ?)",
                        {++chiave, p[0], p[1] == "1" ? QVariant(QDate(2024, 3, 2)) : QVariant()});
        }
        ASSERT_EQ(importa({riga("701", c.tipo, 101, "4")}), 0);
        EXPECT_EQ(righe("SELECT DataRisposta IS NOT NULL, CausaleMancataEvasione FROM MancanzeEccedenze ORDER BY 1 DESC, "
                        "IDMancanzaEccedenza"),
                  c.dopo);
        EXPECT_EQ(valore("SELECT TipoMovimento IS NULL FROM Rifornimenti WHERE IDRifornimento = 701"), "true")
            << "a claim's answer leaves the request alone";
    }
}

// Five of the six answers cannot be applied, each for its own reason, and the last one still is. A
// passed-over answer costs one error line and does not fail the file.
TEST_F(RisposteTest, AnUnknownIssueOrRequestIsLoggedAndPassedOver)
{
    // An open sent claim on issue 101 that the M answer with code 703 would otherwise close. It
    // stays open because 703 is not a request of this distributor: the code is checked for claims
    // too.
    ExecOrThrow(*admin, "INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, TipoRichiesta, CopieRichieste, "
                        "InfoRivDataInvio) VALUES (600, 10, 101, 'M', 2, '2024-03-02')");
    const qsizetype segno = ErrorLogLines().size();
    QList<int> records;
    const auto progresso = [&](CInfoRivReader&, qint32 record, const QString&) { records.append(record); };
    // In order: an unknown issue, an unknown request, another distributor's request, a letter O in
    // place of the zero, a number followed by text, and a valid answer. A code must be a number as
    // a whole; reading just its leading digits would let the fifth line reach request 701.
    ASSERT_EQ(importa({riga("701", "R", 999), riga("709", "R", 101), riga("703", "M", 101), riga("7O1", "R", 101),
                       riga("701 OR 1", "R", 101), riga("702", "R", 102)},
                      progresso),
              0);
    // The number reported is the count of applied records and not the position in the file: the
    // valid line is the sixth, yet it is reported as 1.
    EXPECT_EQ(records, QList<int>{1}) << "only the record applied counts";
    EXPECT_EQ(valore("SELECT DataRisposta IS NULL FROM MancanzeEccedenze"), "true");
    EXPECT_EQ(righe("SELECT IDRifornimento FROM Rifornimenti WHERE TipoMovimento IS NOT NULL"), QStringList{"702"});
    const QStringList nuove = erroriDa(segno);
    ASSERT_EQ(nuove.size(), 5) << nuove.join('\n').toStdString();
    EXPECT_TRUE(nuove[0].endsWith("Uscita non presente M999")) << nuove[0].toStdString();
    for (const char* codice : {"709", "703", "7O1", "701 OR 1"})
        EXPECT_TRUE(Contiene(nuove, QStringLiteral("RichiestaRifornimento non presente ") + codice)) << codice;
    EXPECT_EQ(vociInfoRiv().last(), "Records FR importati 1 di 6");
}

// Passing over a record must not hide a later failure: the first line is skipped, the shortened
// second one makes the run return 2, and the valid third one is not kept.
TEST_F(RisposteTest, AFailedReadAfterAPassedOverRecordFailsTheFile)
{
    const QString prima = impronta();
    QByteArray corta = riga("702", "R", 102);
    // One byte less is enough to make the record length invalid.
    corta.chop(1);
    EXPECT_EQ(importa({riga("701", "R", 999), corta, riga("702", "R", 102)}), 2);
    EXPECT_EQ(impronta(), prima);
    EXPECT_EQ(risposte()[1], "702|10|0|NULL|102|NULL|0|NULL");
    // An error without a message is read as empty text. Two entries are expected: the parsing
    // failure under distributor 0 and one under distributor 10 with no message, which reads as 10
    // and a bar.
    const QStringList errori = righe("SELECT e.IDDL, COALESCE(o.Messaggio, '') FROM Errori e JOIN OperazioniLog o USING (IDOperazioneLog) "
                                     "WHERE e.TipoRecordErrato = 'FR' ORDER BY IDErrore");
    EXPECT_TRUE(errori.contains("0|Parsing fallito lunghezza record non valida")) << errori.join('\n').toStdString();
    EXPECT_TRUE(errori.contains("10|")) << "the failure's own record: " << errori.join('\n').toStdString();
}

}  // namespace
