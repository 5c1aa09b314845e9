// The distributor's stock-survey sheets (RL) and their withdrawal (RC) applied through the
// import run, with the scheduled answers they leave.
#include <gtest/gtest.h>

#include "RicevutiProva.h"

using namespace RicevutiProva;
using InfoRivGen::Rilevamento;

namespace {

class RilevamentiTest : public RicevutiTest {
protected:
    // The product code is built in the same pattern as that of uscita in RicevutiTest, so the
    // number passed here selects the issue with that key. The 12 supplied and the 4 in stock come
    // back in the survey rows checked below.
    QByteArray riga(const char* tipo, const QString& foglio, int uscita, const QTime& ora = QTime(8, 15), const char* vendita = " ")
    {
        Rilevamento r;
        r.tipo = QString::fromLatin1(tipo);
        r.foglio = foglio;
        r.idProdotto = QStringLiteral("M%1").arg(uscita);
        r.ora = ora;
        r.fornito = 12;
        r.giacenza = 4;
        r.flagVendita = QString::fromLatin1(vendita);
        return InfoRivGen::RigaRL(r);
    }
    // Sorted by key, so the sheets appear in the order in which they were stored.
    QStringList fogli() { return righe("SELECT IDFoglioRilevamento, IDUscita FROM Rilevamenti ORDER BY IDRilevamento"); }
    QStringList eventi() { return righe("SELECT Descrizione, Parametri FROM Eventi ORDER BY IDEvento"); }
};

// Four lines give two surveys: the second F1 is a duplicate and F2 names an issue of the other
// distributor. Neither stops the run.
TEST_F(RilevamentiTest, ASheetGivesItsSurveyAndItsScheduledAnswerAndIsStoredOnce)
{
    uscita(101);
    uscita(102);
    uscita(103, 11);  // another distributor's issue with the same code pattern
    // Marks the end of the error log before the import, so that only the lines of this run are
    // counted.
    const qsizetype segno = ErrorLogLines().size();
    ASSERT_EQ(importa({riga("RL", "F1", 101, QTime(14, 30), "S"), riga("RL", "F1", 102), riga("RL", "F2", 103),
                       riga("RL", "F3", 102, QTime(9, 5))}),
              0);
    // The keys are read back because the scheduled event carries its survey's key in both its
    // description and its r: parameter.
    const QString f1 = valore("SELECT IDRilevamento FROM Rilevamenti WHERE IDFoglioRilevamento = 'F1'");
    const QString f3 = valore("SELECT IDRilevamento FROM Rilevamenti WHERE IDFoglioRilevamento = 'F3'");
    EXPECT_EQ(fogli(), (QStringList{"F1|101", "F3|102"})) << "F1 once; F2's product is no issue of this distributor";
    // The request date holds the time as well, and the separate time column holds it on the base
    // date 1899-12-30. The sale flag S is stored as true and a blank as false.
    EXPECT_EQ(righe("SELECT IDDL, Tipo, DataRichiestaRilevamento, OraRichiestaRilevamento, ModalitaRilevamentoGiorno, GiorniDaUscita, "
                    "NumeroProgressivo, FornitoTotale, Giacenza, DataRilevamento, OraRilevamento, FlagVenditaRilevataDaScanner "
                    "FROM Rilevamenti ORDER BY IDRilevamento"),
              (QStringList{"10|RL|2024-03-06T14:30:00.000|1899-12-30T14:30:00.000|0|0|1|12|4|2024-03-05T00:00:00.000|"
                           "1899-12-30T09:15:00.000|true",
                           "10|RL|2024-03-06T09:05:00.000|1899-12-30T09:05:00.000|0|0|1|12|4|2024-03-05T00:00:00.000|"
                           "1899-12-30T09:15:00.000|false"}));
    EXPECT_EQ(righe("SELECT Descrizione, Tipo, Azione, Ora, Ignorabile, Parametri FROM Eventi ORDER BY IDEvento"),
              (QStringList{"Risposta Rilevamento " + f1 + "||RILEVAMENTO|14:30:00|false|r:" + f1,
                           "Risposta Rilevamento " + f3 + "||RILEVAMENTO|09:05:00|false|r:" + f3}));
    const QStringList nuove = erroriDa(segno);
    // A single error line means that only the repeated F1 is reported there; the product of F2
    // that matches no issue leaves none.
    EXPECT_EQ(nuove.size(), 1) << nuove.join('\n').toStdString();
    EXPECT_TRUE(Contiene(nuove, "Rilevamento da inserire già esistente F1")) << nuove.join('\n').toStdString();

    // Held from an earlier file: refused again.
    ASSERT_EQ(importa({riga("RL", "F1", 101)}), 0);
    EXPECT_EQ(fogli(), (QStringList{"F1|101", "F3|102"}));
}

TEST_F(RilevamentiTest, AWithdrawnSheetGoesAndItsScheduledAnswerStays)
{
    uscita(101);
    uscita(102);
    // F1X begins with the code of F1, so a withdrawal that matched only the beginning of the code
    // would remove it as well.
    ASSERT_EQ(importa({riga("RL", "F1", 101), riga("RL", "F1X", 102), riga("RL", "F2", 102)}), 0);
    const QString f2 = valore("SELECT IDRilevamento FROM Rilevamenti WHERE IDFoglioRilevamento = 'F2'");
    // Read before the withdrawal, since the row of F1 is gone afterwards while its event still
    // refers to the key.
    const QString f1 = valore("SELECT IDRilevamento FROM Rilevamenti WHERE IDFoglioRilevamento = 'F1'");

    // A sheet withdrawn, another withdrawn that is not there, and one stored and withdrawn at once.
    ASSERT_EQ(importa({riga("RC", "F1", 101), riga("RC", "F9", 101), riga("RL", "F4", 101), riga("RC", "F4", 102)}), 0);
    // F4 is withdrawn by a line naming issue 102 although it was stored for 101: the sheet code
    // decides, not the product.
    EXPECT_EQ(fogli(), (QStringList{"F1X|102", "F2|102"}));
    const QString f1x = valore("SELECT IDRilevamento FROM Rilevamenti WHERE IDFoglioRilevamento = 'F1X'");
    // Every sheet stored keeps its event, the withdrawn ones too (F1, and F4 of the same file):
    // the agent leaves alone an event whose survey is gone.
    const QString f4 = QString::number(f2.toInt() + 1);
    // The survey of F4 can no longer be read, so its key is taken as the one after F2, the last
    // sheet stored before it.
    EXPECT_EQ(eventi(), (QStringList{"Risposta Rilevamento " + f1 + "|r:" + f1, "Risposta Rilevamento " + f1x + "|r:" + f1x,
                                     "Risposta Rilevamento " + f2 + "|r:" + f2, "Risposta Rilevamento " + f4 + "|r:" + f4}));
    // Withdrawing F9, which was not stored, is no error either.
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();
}

}  // namespace
