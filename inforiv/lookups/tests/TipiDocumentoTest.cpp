/*
 * Checks how the document types of a distributor come into being when a lookup meets a note type
 * it does not know. TipoDocumentoGetID receives the current record, and where group and record
 * allow it, the creation stores a set of four types described from that record. The tests build
 * the record with nota, ask over their own connection, and read the result back over the
 * administrator's. Keys come from a counter standing at 1000, so a first set is 1001 to 1004 in
 * the order BC, RR, RI, RD, and the expected keys depend on the order of calls.
 */
#include <gtest/gtest.h>

#include "Prova.h"
#include "core/ConnectionStrings.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace Prova;

namespace {

// A BC, TD or other record of the note type, with its description where the layout has one.
QByteArray nota(const QString& tipo, const QByteArray& tipoBolla, const QByteArray& descrizione = QByteArray())
{
    // The note type code is laid over the line at position 18, counted from 1.
    QList<std::pair<int, QByteArray>> testi{{18, tipoBolla}};
    // Padded to 20 characters so that it covers positions 30 to 49 and nothing of the line beneath
    // shows through: "Quotidiani" is followed by ten blanks. Without a description the line is
    // left as it is.
    if (!descrizione.isEmpty())
        testi.append({30, descrizione.leftJustified(20, ' ')});
    return Riga(tipo, testi);
}

// Keeps a connection separate from the one the lookups use, so what it reads has really been
// committed.
class TipiDocumentoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Made here and not in a constructor because db is usable only after the base's SetUp.
        admin = std::make_unique<Connection>(db->admin());
        DatiProva::Soggetto(*admin, 10, "DL", "Distribuzione Nord", "123");
        DatiProva::Soggetto(*admin, 12, "DL", "Distribuzione Sud", "124");
    }

    // The last key handed out: 1000 while nothing was created, 1004 after one set. It also shows
    // keys drawn by a creation that stored nothing.
    int contatore() { return ScalarOrThrow(*admin, "SELECT contatore_valore('IDTipoDocumento')").toInt(); }
    // Types without a distributor are left out, so rows that do not come from a creation do not
    // disturb the count.
    int tipiDL() { return ScalarOrThrow(*admin, "SELECT count(*) FROM TipiDocumento WHERE IDDL IS NOT NULL").toInt(); }
    // The rows of a distributor's note type, one text per row, by key.
    QStringList tipi(int IDDL, const QString& tipoBolla)
    {
        // Joining with a null gives null in SQL, so a null column would turn the whole row into an
        // empty text and fail the comparison. The two bars after some descriptions therefore stand
        // for an empty value, not a null one.
        Query q(*admin,
                "SELECT IDTipoDocumento || '|' || GruppoInforiv || '|' || Descrizione || '|' || ValorizzazioneMagazzino || '|' || "
                "AggiornaGiacenza || '|' || IDTipiSoggetto || '|' || Riepilogativa || '|' || Contabile || '|' || IDTipoDocSorgente "
                "FROM TipiDocumento WHERE IDDL = ? AND TipoBollaInforiv = ? ORDER BY IDTipoDocumento",
                {IDDL, tipoBolla});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r.append(q.value(0).toString());
        return r;
    }

    std::unique_ptr<Connection> admin;
};

// One question for the group BC creates the other three groups as well, each description being a
// fixed beginning followed by the record's own "Quotidiani".
TEST_F(TipiDocumentoTest, TheFirstDeliveryNoteOfANewNoteTypeCreatesItsFourTypes)
{
    CInfoRivTable bc;
    Carica(bc, "BC", nota("BC", "07", "Quotidiani"));
    Connection cn(DataConnectionString());
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "07", "BC", 10, bc)), "1001");
    const QStringList attesi = {
        "1001|BC|Bolla Quotidiani|+|true|DL|false|false|0",
        "1002|RR|Richiesta Reso Quotidiani||false|DL|false|false|0",
        "1003|RI|Reso Dichiarato Quotidiani|-|true|DL|false|false|0",
        "1004|RD|Reso Riscontrato Quotidiani||false|DL|false|false|0",
    };
    EXPECT_EQ(tipi(10, "07"), attesi);

    // Known now: found, nothing more created, in every group.
    const std::pair<const char*, const char*> gruppi[] = {{"BC", "1001"}, {"RR", "1002"}, {"RI", "1003"}, {"RD", "1004"}};
    // The groups RR and RI, which never create a set by themselves, are found here because BC has
    // created them.
    for (const auto& [gruppo, chiave] : gruppi)
        EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "07", gruppo, 10, bc)), chiave) << gruppo;
    // The counter is checked besides the rows, since keys drawn and thrown away would leave the
    // rows unchanged.
    EXPECT_EQ(contatore(), 1004);
    EXPECT_EQ(tipiDL(), 4);
}

// Group RD can start a creation too. The answer is the key of the group asked for, 1004, not the
// first key of the new set.
TEST_F(TipiDocumentoTest, TheFirstAcknowledgedReturnTakesTheDescriptionOfItsNote)
{
    CInfoRivTable td;
    Carica(td, "TD", nota("TD", "08", "Periodici"));
    Connection cn(DataConnectionString());
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "08", "RD", 10, td)), "1004");
    const QStringList attesi = {
        "1001|BC|Bolla Periodici|+|true|DL|false|false|0",
        "1002|RR|Richiesta Reso Periodici||false|DL|false|false|0",
        "1003|RI|Reso Dichiarato Periodici|-|true|DL|false|false|0",
        "1004|RD|Reso Riscontrato Periodici||false|DL|false|false|0",
    };
    EXPECT_EQ(tipi(10, "08"), attesi);
}

// Two conditions guard the creation. The group must allow it: RR and RI answer 0 in silence
// although the BC record has a description. The record must offer the note's description: FO and
// FU do not, which adds an error line but still answers 0, not a failure.
TEST_F(TipiDocumentoTest, WhatCreatesNothing)
{
    CInfoRivTable bc, fo, fu;
    Carica(bc, "BC", nota("BC", "09", "Varie"));
    Carica(fo, "FO", nota("FO", "09"));
    Carica(fu, "FU", nota("FU", "09", "Arretrati"));
    Connection cn(DataConnectionString());
    const struct {
        const char* caso;
        const char* gruppo;
        // A reference, so the three tables must outlive the list of cases.
        const CInfoRivTable& tabella;
        int righeErrore;  // the creation reports a record that has no description to give
    } casi[] = {
        {"a returns call-up of an unknown note type", "RR", bc, 0},
        {"a declared return of an unknown note type", "RI", bc, 0},
        {"a delivery-note line: no description", "BC", fo, 1},
        {"a back-issue line: its own description is not the note's", "BC", fu, 1},
    };
    for (const auto& c : casi) {
        const int prima = ErrorLogCount();
        EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "09", c.gruppo, 10, c.tabella)), "0") << c.caso;
        EXPECT_EQ(ErrorLogCount(), prima + c.righeErrore) << c.caso;
        // Looked at only when a line is expected, since otherwise the last line would belong to
        // something earlier.
        if (c.righeErrore) {
            EXPECT_TRUE(ErrorLogLast().contains("Sorgente:TipiDocumentoRowCreate")) << ErrorLogLast().toStdString();
        }
    }
    // Called directly, the creation itself reports the refusal by returning false.
    EXPECT_FALSE(TipiDocumentoRowCreate(10, "09", fo));
    EXPECT_EQ(tipiDL(), 0);
    // Still at its start: the record is refused before any key is drawn.
    EXPECT_EQ(contatore(), 1000);
}

// A set belongs to a distributor and a code together. Distributor 10 takes 1001 to 1004,
// distributor 12 takes 1005 to 1008, and RI, third in its set, is 1007.
TEST_F(TipiDocumentoTest, TheSameNoteTypeCodeAtTwoDistributorsGivesTwoSets)
{
    CInfoRivTable bc;
    Carica(bc, "BC", nota("BC", "01", "Quotidiani"));
    Connection cn(DataConnectionString());
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "01", "BC", 10, bc)), "1001");
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "01", "BC", 12, bc)), "1005");
    // If the blanks counted, this code would be unknown, and RI creates nothing, so the answer
    // would be 0.
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "01  ", "RI", 12, bc)), "1007") << "trailing blanks of the code do not count";
    EXPECT_EQ(tipi(12, "01").size(), 4);
}

// The creation commits apart from the caller's transaction, so a rollback of the import cannot
// take the types away.
TEST_F(TipiDocumentoTest, TheTypesStayWhenTheImportThatMadeThemIsRolledBack)
{
    CInfoRivTable bc;
    Carica(bc, "BC", nota("BC", "02", "Settimanali"));
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    // Gives the caller something to lose: its absence at the end proves that the rollback took
    // effect while the types stayed.
    ExecOrThrow(cn, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (1, 1001, 1, '2024-03-05', 10)");
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "02", "BC", 10, bc)), "1001") << "the caller's connection sees them at once";
    cn.rollback();
    EXPECT_EQ(tipi(10, "02").size(), 4);
    EXPECT_EQ(ScalarOrThrow(*admin, "SELECT count(*) FROM Documenti").toInt(), 0);
}

// The set is stored whole or not at all. Keys 1001 and 1002 are free, 1003 is taken, and a partial
// set would make later lookups find some groups and miss others.
TEST_F(TipiDocumentoTest, AFailedCreationStoresNothingAndIsAFailure)
{
    CInfoRivTable bc;
    Carica(bc, "BC", nota("BC", "03", "Mensili"));
    // The third key cannot be stored: the two before it must go too.
    ExecOrThrow(*admin, "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione) VALUES (1003, 'Occupato')");
    Connection cn(DataConnectionString());
    const int prima = ErrorLogCount();
    EXPECT_EQ(Testo(TipoDocumentoGetID(cn, "03", "BC", 10, bc)), "fallito");
    // A single line for the whole failure: the creation writes it and the lookup adds none.
    EXPECT_EQ(ErrorLogCount(), prima + 1);
    EXPECT_TRUE(ErrorLogLast().contains("Sorgente:TipiDocumentoRowCreate")) << ErrorLogLast().toStdString();
    EXPECT_TRUE(tipi(10, "03").isEmpty());
    // The keys the failed creation drew are not used again: the next one goes on past them.
    EXPECT_TRUE(TipiDocumentoRowCreate(10, "03", bc));
    EXPECT_EQ(tipi(10, "03").size(), 4);
    // Had the counter gone back with the failed creation, the second attempt would have drawn 1003
    // and failed again.
    EXPECT_GT(contatore(), 1003);
}

// The answer is a list in key order with a comma after each key, the last one included.
TEST_F(TipiDocumentoTest, KeysOfADistributorsTypesOfOneGroup)
{
    CInfoRivTable uno, due;
    Carica(uno, "BC", nota("BC", "01", "Quotidiani"));
    Carica(due, "BC", nota("BC", "02", "Periodici"));
    Connection cn(DataConnectionString());
    // Without types the text is empty.
    EXPECT_EQ(GetIDTipoDocumentoInStr(cn, "BC", 10), "");
    // Asserted because the keys that follow only hold if this set took 1001 to 1004.
    ASSERT_EQ(Testo(TipoDocumentoGetID(cn, "01", "BC", 10, uno)), "1001");
    EXPECT_EQ(GetIDTipoDocumentoInStr(cn, "BC", 10), "1001,");
    ASSERT_EQ(Testo(TipoDocumentoGetID(cn, "02", "BC", 10, due)), "1005");
    ASSERT_EQ(Testo(TipoDocumentoGetID(cn, "02", "BC", 12, due)), "1009");
    EXPECT_EQ(GetIDTipoDocumentoInStr(cn, "BC", 10), "1001,1005,");
    // RI is the third key of a set: 1001 + 2 and 1005 + 2.
    EXPECT_EQ(GetIDTipoDocumentoInStr(cn, "RI", 10), "1003,1007,");
    EXPECT_EQ(GetIDTipoDocumentoInStr(cn, "RI", 12), "1011,");
    // Two sets of the distributor have an RI type. The source 1005 carries the code 02, so the
    // answer is 1007 and not 1003.
    EXPECT_EQ(Testo(GetIDTipoDocumentoByIDTipoDocSorgente(cn, 1005, "RI", 10)), "1007");
}

}  // namespace
