// The distributor's messages (MB) applied through the import run, with what they refer to.
#include <gtest/gtest.h>

#include "RicevutiProva.h"
#include "platform/Clock.h"

using namespace RicevutiProva;
using InfoRivGen::Messaggio;

namespace {

// Builds lines of type MB from Messaggio structs, runs them through importa and reads back the
// Messaggi table and the error output. SetUp seeds the rows that messages may point at, including
// near misses that must not match. The tests cover reference lookup, text and date conversion, the
// order in which record types are applied, and the record length limit.
class MessaggiTest : public RicevutiTest {
protected:
    void SetUp() override
    {
        RicevutiTest::SetUp();
        uscita(101);
        ExecOrThrow(*admin, "INSERT INTO TipiDocumento (IDTipoDocumento, IDDL, TipoBollaInforiv, GruppoInforiv, Descrizione) VALUES "
                            "(1001, 10, 'B1', 'BC', 'Bolla Quotidiani')");
        // Document 802 is dated a day before the messages, so its number exists but a message of 5
        // March must not find it.
        ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES "
                            "(801, 1001, 4000000001, '2024-03-05', 10), (802, 1001, 4000000002, '2024-03-04', 10)");
        // Statement 902 has the right date but belongs to distributor 11, while the messages come
        // in under distributor 10.
        ExecOrThrow(*admin, "INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data) VALUES "
                            "(901, 10, 3000000001, '2024-03-05'), (902, 11, 3000000002, '2024-03-05')");
    }
};

TEST_F(MessaggiTest, EachMessageIsStoredWithWhatItRefersToOrDroppedWithItsErrorLine)
{
    struct Caso {
        const char* oggetto;
        QString prodotto;
        const char* tipoBolla;
        // Zero means the message names no delivery note or no statement.
        qint64 bolla, estratto;
        const char* atteso;  // Riferito|IDUscita|IDBolla|IDEstrattoConto, or the error line
    };
    const QString zeri(18, QLatin1Char('0'));
    // Riferito holds one letter even when several references are given: E wins over B, and B over
    // P, yet each ID found is still stored. In "tutti" the result is E with 101, 801 and 901 all
    // filled. Eighteen zeros count as no product, and a note type without a number counts as no
    // note. One reference that can't be found drops the whole message, even if another is good, as
    // in "uscita ignota e bolla".
    const QList<Caso> casi = {
        {"nulla", QString(), "", 0, 0, "N|NULL|NULL|NULL"},
        {"zeri", zeri, "", 0, 0, "N|NULL|NULL|NULL"},
        {"uscita", "M101", "", 0, 0, "P|101|NULL|NULL"},
        {"bolla", QString(), "B1", 4000000001LL, 0, "B|NULL|801|NULL"},
        {"estratto", QString(), "", 0, 3000000001LL, "E|NULL|NULL|901"},
        {"bolla ed estratto", QString(), "B1", 4000000001LL, 3000000001LL, "E|NULL|801|901"},
        {"tutti", "M101", "B1", 4000000001LL, 3000000001LL, "E|101|801|901"},
        {"tipo senza numero", QString(), "B1", 0, 0, "N|NULL|NULL|NULL"},
        {"uscita ignota", "M999", "", 0, 0, "Uscita non presente M999"},
        {"bolla di altro giorno", QString(), "B1", 4000000002LL, 0, "Bolla non presente B1 4000000002 05/03/2024"},
        {"estratto altrui", QString(), "", 0, 3000000002LL, "EstrattoConto non presente 3000000002 05/03/2024"},
        {"uscita ignota e bolla", "M999", "B1", 4000000001LL, 0, "Uscita non presente M999"},
    };
    QList<QByteArray> file;
    for (const Caso& c : casi) {
        Messaggio m;
        m.idProdotto = c.prodotto;
        m.tipoBolla = QString::fromLatin1(c.tipoBolla);
        m.numeroBolla = c.bolla;
        m.numeroEstratto = c.estratto;
        m.oggetto = QString::fromLatin1(c.oggetto);
        file.append(InfoRivGen::RigaMB(m));
    }
    // Marks the end of the log before the import, so that erroriDa returns only the lines this run
    // adds.
    const qsizetype segno = ErrorLogLines().size();
    ASSERT_EQ(importa(file), 0);
    const QStringList nuove = erroriDa(segno);
    int scartati = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.oggetto);
        const QString r = valore("SELECT Riferito, IDUscita, IDBolla, IDEstrattoConto FROM Messaggi WHERE trim(Oggetto) = ?",
                                 {QString::fromLatin1(c.oggetto)});
        // Only the expected database rows contain a bar, so its absence marks a case that must be
        // dropped.
        if (QByteArray(c.atteso).contains('|')) {
            EXPECT_EQ(r, c.atteso);
        } else {
            ++scartati;
            EXPECT_EQ(r, "nessuna riga");
            EXPECT_TRUE(Contiene(nuove, QString::fromUtf8(c.atteso))) << nuove.join('\n').toStdString();
        }
    }
    // Two cases expect the same M999 line, so Contiene alone would pass with just one of them
    // logged. The count demands four lines for the four dropped messages.
    EXPECT_EQ(nuove.size(), scartati) << nuove.join('\n').toStdString();
    EXPECT_EQ(righe("SELECT DISTINCT TipoMessaggio, IDDL, Data::date, IDUtente, Testo FROM Messaggi"),
              QStringList{"MB|10|2024-03-05|1|Testo del messaggio"});
    // Dropped messages still count as imported, so the line reads 12 di 12. A single arg call
    // fills both %1 markers.
    EXPECT_EQ(vociInfoRiv().last(), QStringLiteral("Records MB importati %1 di %1").arg(casi.size()));
}

TEST_F(MessaggiTest, TheTextTakesLineBreaksAndIsCutAt800CharactersAndAnEmptyDateIsToday)
{
    // Each bar becomes two characters, CR and LF, before the cut. The 780 letters plus ten breaks
    // make exactly 800, so the ten b's fall off.
    const QString lungo = QString(780, QLatin1Char('a')) + QStringLiteral("||||||||||") + QStringLiteral("bbbbbbbbbb");  // 800
    struct Caso {
        const char* oggetto;
        QString testo;
        QString atteso;
    };
    const QList<Caso> casi = {
        {"a capo", QStringLiteral("  Prima riga|seconda riga  "), QStringLiteral("Prima riga\r\nseconda riga")},
        {"lungo", lungo, QString(780, QLatin1Char('a')) + QStringLiteral("\r\n").repeated(10)},
        {"breve", QStringLiteral("ok"), QStringLiteral("ok")},
    };
    QList<QByteArray> file;
    for (const Caso& c : casi) {
        Messaggio m;
        m.oggetto = QString::fromLatin1(c.oggetto);
        m.testo = c.testo;
        m.data = QDate();
        file.append(InfoRivGen::RigaMB(m));
    }
    // A text of 800 characters gives a line of 894, the longest still accepted; the last test
    // starts at 895.
    ASSERT_EQ(file[1].size(), 894);
    ASSERT_EQ(importa(file), 0);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.oggetto);
        EXPECT_EQ(valore("SELECT Testo FROM Messaggi WHERE trim(Oggetto) = ?", {QString::fromLatin1(c.oggetto)}), c.atteso);
    }
    EXPECT_EQ(righe("SELECT DISTINCT Data::date FROM Messaggi"), QStringList{Clock::today().toString(Qt::ISODate)});
}

TEST_F(MessaggiTest, AMessageFindsAStatementThatTheSameFileBrings)
{
    // The statements are applied before the messages, wherever their lines stand in the file.
    Messaggio m;
    m.numeroEstratto = 3000000003LL;
    m.oggetto = QStringLiteral("nuovo");
    InfoRivGen::Estratto e;
    e.numero = 3000000003LL;
    e.data = m.data;
    ASSERT_EQ(importa({InfoRivGen::RigaMB(m), InfoRivGen::RigaEC(e)}), 0);
    // The join returns a row only if the message stored the ID of the newly created statement.
    EXPECT_EQ(valore("SELECT m.Riferito, e.Numero FROM Messaggi m JOIN EstrattiConto e USING (IDEstrattoConto)"), "E|3000000003");
}

TEST_F(MessaggiTest, ALineOf895CharactersOrMoreIsAWrongLengthRecord)
{
    for (const int lunghezza : {895, 1200}) {
        SCOPED_TRACE(lunghezza);
        Messaggio buono;
        buono.oggetto = QStringLiteral("buono");
        Messaggio lungo;
        lungo.oggetto = QStringLiteral("lungo");
        lungo.lunghezza = lunghezza;
        const QString prima = impronta();
        // Errors from the first pass are still there in the second, so only IDs above this mark
        // are counted; COALESCE gives 0 for an empty table.
        const int errori = valore("SELECT COALESCE(max(IDErrore), 0) FROM Errori").toInt();
        // The bad line sits between two good ones to show that the import returns 2 and leaves the
        // impronta unchanged, with neither good message applied.
        EXPECT_EQ(importa({InfoRivGen::RigaMB(buono), InfoRivGen::RigaMB(lungo), InfoRivGen::RigaMB(buono)}), 2);
        EXPECT_EQ(impronta(), prima);
        EXPECT_EQ(valore("SELECT count(*) FROM Errori e JOIN OperazioniLog o USING (IDOperazioneLog) WHERE e.IDErrore > ? AND "
                         "o.Messaggio = 'Parsing fallito lunghezza record non valida' AND e.TipoRecordErrato = 'MB'",
                         {errori}),
                  "1");
    }
}

}  // namespace
