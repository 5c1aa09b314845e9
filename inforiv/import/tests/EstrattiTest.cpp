// The distributor's account statements and their lines applied through the import run.
#include <gtest/gtest.h>

#include "RicevutiProva.h"

using namespace RicevutiProva;
using InfoRivGen::Estratto;

namespace {

// Builds account-statement records, imports them as files and compares the stored rows with what
// was sent. An SA record becomes the statement, and the other types become its lines, attached by
// distributor, number and date. The tests cover a first import and its repetition, a file mixing
// held and new statements, and lines whose statement can't be found. riga() makes the records and
// righeDi() reads the lines back.
class EstrattiTest : public RicevutiTest {
protected:
    // The default date is shared by SA records and their lines so that they match; passing another
    // one detaches a line from its statement.
    QByteArray riga(const char* tipo, qint64 numero, const QString& causale, qint64 centesimi = 0, const QString& note = {},
                    const QDate& data = QDate(2024, 3, 4))
    {
        Estratto e;
        e.tipo = QString::fromLatin1(tipo);
        e.numero = numero;
        e.data = data;
        e.causale = causale;
        e.centesimi = centesimi;
        e.note = note;
        return InfoRivGen::RigaEC(e);
    }
    // The lines of the distributor's statement with that number, by key.
    QStringList righeDi(qint64 numero)
    {
        // Ordering by the row key shows the order in which the lines were stored, which is what
        // the type-order checks rely on.
        return righe("SELECT r.Tipo, r.Causale FROM EstrattiContoRighe r JOIN EstrattiConto e ON e.IDEstrattoConto = r.IDEstrattoConto "
                     "WHERE e.IDDL = ? AND e.Numero = ? ORDER BY r.IDEstrattoContoRighe",
                     {kDL, numero});
    }
};

TEST_F(EstrattiTest, AStatementWithLinesOfEveryTypeIsStoredOnceWithItsLinesInTypeOrder)
{
    // Larger than a signed 32-bit integer can hold (2147483647), so the number must stay 64-bit
    // all the way to the database.
    const qint64 n = 3000000001LL;
    // Lines before their statement, types mixed: the run reads the types in its own order.
    const QList<QByteArray> file = {
        riga("VP", n, "vp"), riga("SP", n, "sp 1"), riga("TE", n, "te"), riga("XD", n, "xd"),
        riga("SA", n, "  Estratto di marzo  ", -1234567, "  Saldo|da verificare  "),
        riga("FC", n, "fc"), riga("XC", n, "xc"), riga("SP", n, "sp 2"), riga("VE", n, "ve"),
    };
    ASSERT_EQ(importa(file), 0);
    // The causale loses its outer spaces, -1234567 cents become -12345.67, and the "|" inside the
    // note becomes a line break.
    EXPECT_EQ(righe("SELECT IDDL, Numero, Data::date, DescCausale, DataMovimentoContabile::date, Importo::text, Note "
                    "FROM EstrattiConto"),
              QStringList{QStringLiteral("10|3000000001|2024-03-04|Estratto di marzo|2024-03-03|-12345.67|Saldo\r\nda verificare")});
    // Within one type the file's order is kept: "sp 1" stays before "sp 2", while VP, first in the
    // file, is stored last.
    const QStringList attese = {"SP|sp 1", "SP|sp 2", "XD|xd", "XC|xc", "TE|te", "FC|fc", "VE|ve", "VP|vp"};
    EXPECT_EQ(righeDi(n), attese);
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogLines().join('\n').toStdString();

    // The same statement again: nothing is added, and the file counts as imported.
    const QString prima = impronta();
    ASSERT_EQ(importa(file), 0);
    EXPECT_EQ(impronta(), prima);
    EXPECT_EQ(righeDi(n), attese);
}

TEST_F(EstrattiTest, OfTwoStatementsInAFileOnlyTheNewOnesLinesAreStored)
{
    const qint64 vecchio = 3000000001LL, nuovo = 3000000002LL;
    // "gia" is the only line the held statement may ever have; the later "ancora" lines must not
    // join it.
    ASSERT_EQ(importa({riga("SA", vecchio, "vecchio"), riga("SP", vecchio, "gia")}), 0);
    // A note row that happens to carry the held statement's key as its document key changes
    // nothing: statements are not notes.
    const QString chiave = valore("SELECT IDEstrattoConto FROM EstrattiConto WHERE Numero = ?", {vecchio});
    ExecOrThrow(*admin, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (?, 1, 1, '2024-03-01', 10)",
                {chiave.toInt()});
    ExecOrThrow(*admin, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita, NumeroRiga) VALUES (900, ?, 0, 1)",
                {chiave.toInt()});

    // The pass with the note row must come first, because the other one deletes that row for good.
    for (const bool conRighe : {true, false}) {
        SCOPED_TRACE(conRighe ? "note rows with the held statement's key" : "no such note rows");
        if (!conRighe)
            ExecOrThrow(*admin, "DELETE FROM DocumentiRighe WHERE IDDocumentoRiga = 900");
        // The second pass needs a number not stored by the first: 3000000002, then 3000000012.
        // Reusing it would make the statement a held one, and its lines would be skipped.
        const qint64 altro = nuovo + (conRighe ? 0 : 10);
        // The new statement twice in the file: the second copy is refused, its lines are stored.
        ASSERT_EQ(importa({riga("SA", vecchio, "vecchio"), riga("SA", altro, "nuovo"), riga("SA", altro, "nuovo"),
                           riga("SP", vecchio, "ancora"), riga("SP", altro, "n1"), riga("XD", altro, "n2"),
                           riga("XD", vecchio, "ancora")}),
                  0);
        // Lines of a held statement are passed over without failing the file, unlike those with no
        // statement at all.
        EXPECT_EQ(righeDi(vecchio), QStringList{"SP|gia"});
        EXPECT_EQ(righeDi(altro), (QStringList{"SP|n1", "XD|n2"}));
        EXPECT_EQ(valore("SELECT count(*) FROM EstrattiConto WHERE Numero = ?", {altro}), "1");
    }
}

TEST_F(EstrattiTest, ALineWithoutItsStatementFailsTheWholeFile)
{
    const qint64 n = 3000000005LL;
    ASSERT_EQ(importa({riga("SA", n, "altrui")}, {}, 11), 0);  // another distributor's
    struct Caso {
        const char* nome;
        QList<QByteArray> file;
    };
    // Each case opens with a valid new statement, so a partial rollback would show. The cases can
    // share n + 1 only because each failure removes it again.
    const Caso casi[] = {
        {"no statement with that number and date", {riga("SA", n + 1, "nostro"), riga("SP", n + 2, "orfana")}},
        {"the statement is another distributor's", {riga("SA", n + 1, "nostro"), riga("FC", n, "orfana")}},
        {"the date differs", {riga("SA", n + 1, "nostro"), riga("TE", n + 1, "orfana", 0, {}, QDate(2024, 3, 5))}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const QString prima = impronta();
        // The log grows from case to case, so its length is noted to search only what this import
        // adds.
        const qsizetype segno = ErrorLogLines().size();
        const int errori = valore("SELECT count(*) FROM Errori WHERE IDDL = 10").toInt();
        EXPECT_EQ(importa(c.file), 2);
        EXPECT_EQ(impronta(), prima);
        const QStringList nuove = erroriDa(segno);
        EXPECT_TRUE(Contiene(nuove, "EstrattoConto non presente ")) << nuove.join('\n').toStdString();
        EXPECT_TRUE(Contiene(nuove, "Errore nel caricamento alla riga  1 ")) << nuove.join('\n').toStdString();
        // The error record outlives the rollback. The join also requires it to be tied to an
        // INFORIV_ERR entry in the operations log.
        EXPECT_EQ(valore("SELECT count(*) FROM Errori e JOIN OperazioniLog o USING (IDOperazioneLog) "
                         "WHERE e.IDDL = 10 AND o.IDTipoOperazione = 'INFORIV_ERR'")
                      .toInt(),
                  errori + 1);
    }
}

}  // namespace
