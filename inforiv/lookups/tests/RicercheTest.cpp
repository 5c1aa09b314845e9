/*
 * Calls the lookups against a seeded database and compares their answers as text, so that a row
 * found, a row missing and a failure give different strings. SetUp writes the rows over the
 * administrator's connection, with near duplicates placed so that a wrong choice shows as another
 * key. The tests then ask as a caller would, over a second connection where the lookup takes one,
 * and compare the count of error lines before and after. Where a table is made to fail, it is
 * restored before other work needs it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Prova.h"
#include "core/ConnectionStrings.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/lookups/Anagrafiche.h"
#include "inforiv/lookups/Distributori.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/TestServer.h"

using namespace Prova;

namespace {

// The day of the seeded notes and statements. Rows 73 and 502 carry the same day at 10:00, so they
// tell a comparison of whole timestamps from one of days.
const QDate kGiorno(2024, 3, 5);
// Beyond 32 bits: cut to an int it would read 1, the number of another note.
constexpr qint64 kNumeroLungo = 4294967297LL;

// The expected keys in the tests below are the literal keys inserted here: a change to one of
// these rows has to be followed through the case tables.
class RicercheTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base has to run first: db is used on the next line.
        DbTest::SetUp();
        Connection a(db->admin());
        // Distributors 10 and 15 share the code 123, which gives DLGetID a tie to settle; the
        // lower key, 10, must win.
        DatiProva::Soggetto(a, 10, "DL", "Distribuzione Nord", "123");
        // Only distributor 10 gets these three values. Distributor 12 is left without them and
        // serves the cases of a null path, a null shop code and a flag never set.
        ExecOrThrow(a, "UPDATE Soggetti SET FTPPath = '/dl/nord', CodiceEdicola = '0456', DLCorvalli = true WHERE IDSoggetto = 10");
        DatiProva::Soggetto(a, 12, "DL", "Distribuzione Sud", "124");
        DatiProva::Soggetto(a, 15, "DL", "Distribuzione Doppia", "123");
        DatiProva::Soggetto(a, 11, "ET", "Editrice Alfa", "E01");
        // The code 777 exists only on a subject of type ET, so a DLGetID that forgot the type
        // would answer 13 instead of 0.
        DatiProva::Soggetto(a, 13, "ET", "Editrice Beta", "777");
        DatiProva::Soggetto(a, 14, "CL", "Cliente", QVariant());
        // A shop code on a customer shows that DLCodiceEdicolaGet goes by the key alone.
        ExecOrThrow(a, "UPDATE Soggetti SET CodiceEdicola = 'C99' WHERE IDSoggetto = 14");

        ExecOrThrow(a, "INSERT INTO Prodotti (IDProd, Testata, IDDL) VALUES (100, 'Settimanale', 10)");
        // Issues 1000 and 1001 share a product code but not the distributor. 1004 is inserted
        // before 1003 with the same code and distributor, so an answer in order of insertion would
        // differ from the expected 1003.
        ExecOrThrow(a, "INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) VALUES "
                       "(1000, 100, 10, 'P000001'), (1001, 100, 12, 'P000001'), (1004, 100, 10, 'P000002'), (1003, 100, 10, 'P000002')");
        // Reasons of our own, in place of the database's reference rows.
        ExecOrThrow(a, "DELETE FROM Causali");
        // The codes 3 and 7 belong to different record types: 7 asked for FB must find nothing, 7
        // asked for RR gives 509.
        ExecOrThrow(a, "INSERT INTO Causali (IDCausale, Descrizione, CausaleInfoRiv, TipoInfoRiv) VALUES "
                       "(503, 'Rifornimento', 3, 'FB'), (509, 'Resa', 7, 'RR')");
        // Rows 70 and 71 differ only in the number, and 4294967297 cut to 32 bits is 1, so a
        // narrowed parameter would confuse them. Row 72 repeats the number and date of 70 at
        // another distributor, row 73 repeats them at another hour.
        ExecOrThrow(a, "INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data) VALUES "
                       "(70, 10, 4294967297, '2024-03-05'), (71, 10, 1, '2024-03-05'), (72, 12, 4294967297, '2024-03-05'), "
                       "(73, 10, 4294967297, '2024-03-05 10:00')");
        // Request 82 exists but belongs to distributor 12, so asking for it as distributor 10 must
        // give 0.
        ExecOrThrow(a, "INSERT INTO Rifornimenti (IDRifornimento, IDDL) VALUES (81, 10), (82, 12)");
        // The lookup has to match customer 14, reservation 7, 2 copies and issue 1000 together;
        // the cases change the copies or the customer and expect false.
        ExecOrThrow(a, "INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) "
                       "VALUES (1, 7, 1000, 14, 2)");
        // These types share the distributor and the note code 01 and differ in the group. That is
        // how a source type leads to its sibling: from 1001 with RI to 1003, from 1003 with RD to
        // 1004.
        ExecOrThrow(a, "INSERT INTO TipiDocumento (IDTipoDocumento, IDDL, TipoBollaInforiv, GruppoInforiv, Descrizione) VALUES "
                       "(1001, 10, '01', 'BC', 'Bolla Quotidiani'), (1002, 10, '01', 'RR', 'Richiesta Reso Quotidiani'), "
                       "(1003, 10, '01', 'RI', 'Reso Dichiarato Quotidiani'), (1004, 10, '01', 'RD', 'Reso Riscontrato Quotidiani')");
        // Note 503 goes in before 500 with the same type, number, date and supplier, so only an
        // order by key gives 500. Note 501 has the number that 4294967297 becomes when cut to 32
        // bits, and 502 differs from the day asked by its hour.
        ExecOrThrow(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES "
                       "(503, 1001, 4294967297, '2024-03-05', 10), (500, 1001, 4294967297, '2024-03-05', 10), "
                       "(501, 1001, 1, '2024-03-05', 10), (502, 1004, 4294967297, '2024-03-05 10:00', 10)");
        // TipoDocumentoGetID wants the current record besides its keys, so the table must stand on
        // a line before a test passes it on.
        Carica(bc, "BC", Riga("BC"));
    }

    CInfoRivTable bc;
};

// One lookup with the answers expected from it in three situations: row present, row missing,
// table failing.
struct Caso {
    // Must be the lookup's name exactly as the error log writes it after "Sorgente:". It also
    // serves as the value written in the caller's transaction.
    const char* nome;
    // With presente true it asks for a seeded row, with false for one that does not exist. Lookups
    // that open no caller's connection ignore the first argument.
    std::function<QString(Connection&, bool presente)> chiama;
    QString trovato;
    // A missing row is an answer, not a failure: 0 for a key, empty for a text, false for a flag.
    QString assente;
    const char* guasto;  // the table or view made to fail
    // GetIDTipoDocumentoInStr returns plain text and has no empty optional to give, so its case
    // replaces this with "0".
    QString fallito = QStringLiteral("fallito");
};

// A case first runs twice with its table in place, then once with the table failing. Cases share
// tables such as Soggetti and Documenti, so the table has to be back before the next case starts.
TEST_F(RicercheTest, EachLookupAnswersAPresentAndAMissingRowAndTellsAFailureApart)
{
    const CInfoRivTable& tabella = bc;
    // The dated cases miss by a day: addDays(0) keeps 2024-03-05 and finds the row, addDays(1)
    // asks for 2024-03-06. The product type Q is not inserted by SetUp; its key 2 comes from rows
    // the database already has.
    const QList<Caso> casi = {
        {"DLGetID", [](Connection& cn, bool p) { return Testo(DLGetID(cn, p ? "123" : "999")); }, "10", "0", "Soggetti"},
        {"DLFTPPathGet", [](Connection&, bool p) { return Testo(DLFTPPathGet(p ? 10 : 9)); }, "/dl/nord", "", "Soggetti"},
        {"DLCodiceEdicolaGet", [](Connection&, bool p) { return Testo(DLCodiceEdicolaGet(p ? 10 : 9)); }, "0456", "", "Soggetti"},
        {"DLCorvalli", [](Connection&, bool p) { return Testo(DLCorvalli(p ? 10 : 9)); }, "true", "false", "Soggetti"},
        {"EditoreGetID", [](Connection& cn, bool p) { return Testo(EditoreGetID(cn, p ? "E01" : "E99")); }, "11", "0", "vEditori"},
        {"TipoProdottoGetID", [](Connection& cn, bool p) { return Testo(TipoProdottoGetID(cn, p ? "Q" : "Z")); }, "2", "0", "TipiProdotto"},
        {"CausaleGetID", [](Connection& cn, bool p) { return Testo(CausaleGetID(cn, p ? 3 : 4, "FB")); }, "503", "0", "Causali"},
        {"UscitaGetID", [](Connection& cn, bool p) { return Testo(UscitaGetID(cn, 10, p ? "P000001" : "P000009")); }, "1000", "0", "Uscite"},
        {"EstrattoContoGetID", [](Connection& cn, bool p) { return Testo(EstrattoContoGetID(cn, 10, kNumeroLungo, kGiorno.addDays(p ? 0 : 1))); },
         "70", "0", "EstrattiConto"},
        {"RichiestaRifornimentoGetID", [](Connection& cn, bool p) { return Testo(RichiestaRifornimentoGetID(cn, 10, p ? "000000081" : "000000082")); },
         "81", "0", "Rifornimenti"},
        {"ControlloPrenotazioneExist", [](Connection& cn, bool p) { return Testo(ControlloPrenotazioneExist(cn, 14, 7, p ? 2 : 1, 1000)); },
         "true", "false", "PrenotazioniUscite"},
        {"TipoDocumentoGetID", [&](Connection& cn, bool p) { return Testo(TipoDocumentoGetID(cn, p ? "01" : "09", "RR", 10, tabella)); },
         "1002", "0", "TipiDocumento"},
        {"GetIDTipoDocumentoByIDTipoDocSorgente", [](Connection& cn, bool p) { return Testo(GetIDTipoDocumentoByIDTipoDocSorgente(cn, p ? 1001 : 6, "RI", 10)); },
         "1003", "0", "TipiDocumento"},
        {"GetIDTipoDocumentoInStr", [](Connection& cn, bool p) { return GetIDTipoDocumentoInStr(cn, "BC", p ? 10 : 12); }, "1001,", "", "TipiDocumento", "0"},
        {"BollaGetID", [](Connection& cn, bool p) { return Testo(BollaGetID(cn, 10, 1001, kNumeroLungo, kGiorno.addDays(p ? 0 : 1))); },
         "500", "0", "Documenti"},
        {"DocumentoGetID", [](Connection& cn, bool p) { return Testo(DocumentoGetID(cn, 10, p ? 1001 : 1002, kNumeroLungo, kGiorno)); },
         "500", "0", "Documenti"},
    };

    // The administrator's connection breaks and restores the tables, while cn plays the caller
    // whose transaction must survive.
    Connection admin(db->admin());
    Connection cn(DataConnectionString());
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        int prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, true), c.trovato);
        EXPECT_EQ(c.chiama(cn, false), c.assente);
        EXPECT_EQ(ErrorLogCount(), prima) << "neither a present nor a missing row is an error";

        // Done before cn opens its transaction, so the change is already in force when the caller
        // starts writing.
        DatiProva::Rinomina(admin, QString::fromLatin1(c.guasto));
        // The failure happens inside a transaction of the caller that has written already.
        cn.beginOrThrow();
        // The written value is the case's own name, so the later read cannot be satisfied by what
        // an earlier case left in the row.
        ExecOrThrow(cn, "UPDATE Parametri SET Valore = ? WHERE IDParametro = 17", {QString::fromLatin1(c.nome)});
        // Counted again after the caller's own statement, so that the one new line can only come
        // from the lookup.
        prima = ErrorLogCount();
        EXPECT_EQ(c.chiama(cn, true), c.fallito);
        EXPECT_EQ(ErrorLogCount(), prima + 1);
        EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("Sorgente:") + QLatin1String(c.nome))) << ErrorLogLast().toStdString();
        // Read through cn before the commit: if the failed query had broken or rolled back the
        // transaction, this statement would fail or show the former value.
        EXPECT_EQ(ScalarOrThrow(cn, "SELECT Valore FROM Parametri WHERE IDParametro = 17").toString(), QLatin1String(c.nome))
            << "the caller's transaction is still usable and keeps its write";
        // Ends the caller's transaction before the administrator changes the table back, so none
        // is open across that change.
        EXPECT_TRUE(cn.commit());
        DatiProva::Ripristina(admin, QString::fromLatin1(c.guasto));
    }
}

// A lookup that is given a connection must query on it. One that opened its own would not see
// these rows before a commit and would answer 0 or false.
TEST_F(RicercheTest, LookupsSeeTheCallersUncommittedRows)
{
    Connection cn(DataConnectionString());
    cn.beginOrThrow();
    ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, CodiceFIEG) VALUES (20, 'DL', '555')");
    ExecOrThrow(cn, "INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) VALUES (2000, 100, 20, 'N1')");
    // The number 9999999999 does not fit 32 bits either, so the write and the lookup must both
    // carry it whole.
    ExecOrThrow(cn, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES (600, 1001, 9999999999, '2024-03-05', 20)");
    ExecOrThrow(cn, "INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDPrenotazione, IDUscita, IDCliente, Copie) VALUES (2, 8, 2000, 14, 1)");
    EXPECT_EQ(Testo(DLGetID(cn, "555")), "20");
    EXPECT_EQ(Testo(UscitaGetID(cn, 20, "N1")), "2000");
    EXPECT_EQ(Testo(BollaGetID(cn, 20, 1001, 9999999999LL, kGiorno)), "600");
    EXPECT_EQ(Testo(ControlloPrenotazioneExist(cn, 14, 8, 1, 2000)), "true");
    cn.rollback();
    // With the row rolled back the same question gives 0, so the earlier 20 was read from the
    // transaction and not remembered.
    EXPECT_EQ(Testo(DLGetID(cn, "555")), "0");
}

// Settles what the plain present and missing cases leave open: ties, blanks, nulls, neighbouring
// keys and malformed codes, all on the rows of SetUp.
TEST_F(RicercheTest, WhichRowAnswers)
{
    Connection cn(DataConnectionString());
    // A request code is read as a number once blanks and zeros around it are dropped, so "81", "
    // 81      " and "000000081" all mean 81, but "8A1" is refused whole instead of being read as
    // 8. Note 502 lies at 10:00, so asking for its day at midnight gives 0: the time counts in the
    // match.
    const struct {
        const char* caso;
        std::function<QString()> chiama;
        QString atteso;
    } casi[] = {
        {"two distributors share a code: the first by key", [&] { return Testo(DLGetID(cn, "123")); }, "10"},
        {"trailing blanks of the code do not count", [&] { return Testo(DLGetID(cn, "123  ")); }, "10"},
        {"leading blanks do", [&] { return Testo(DLGetID(cn, " 123")); }, "0"},
        {"a code only a publisher carries", [&] { return Testo(DLGetID(cn, "777")); }, "0"},
        {"a null FTP path", [] { return Testo(DLFTPPathGet(12)); }, ""},
        {"a null shop code", [] { return Testo(DLCodiceEdicolaGet(12)); }, ""},
        {"the shop code of a customer: the type plays no part", [] { return Testo(DLCodiceEdicolaGet(14)); }, "C99"},
        {"a flag never set", [] { return Testo(DLCorvalli(12)); }, "false"},
        {"a reason code of another record type only", [&] { return Testo(CausaleGetID(cn, 7, "FB")); }, "0"},
        {"the reason code within its type", [&] { return Testo(CausaleGetID(cn, 7, "RR")); }, "509"},
        {"a product code two distributors share", [&] { return Testo(UscitaGetID(cn, 12, "P000001")); }, "1001"},
        {"two issues with one code: the first by key", [&] { return Testo(UscitaGetID(cn, 10, "P000002")); }, "1003"},
        {"a product code with trailing blanks", [&] { return Testo(UscitaGetID(cn, 10, "P000001     ")); }, "1000"},
        {"all ten digits of a statement number", [&] { return Testo(EstrattoContoGetID(cn, 10, 1, kGiorno)); }, "71"},
        {"a statement of another distributor", [&] { return Testo(EstrattoContoGetID(cn, 12, kNumeroLungo, kGiorno)); }, "72"},
        {"a request code without zeros", [&] { return Testo(RichiestaRifornimentoGetID(cn, 10, "81")); }, "81"},
        {"a request code between blanks", [&] { return Testo(RichiestaRifornimentoGetID(cn, 10, " 81      ")); }, "81"},
        {"a request made to another distributor", [&] { return Testo(RichiestaRifornimentoGetID(cn, 10, "82")); }, "0"},
        {"a request code that is no number", [&] { return Testo(RichiestaRifornimentoGetID(cn, 10, "8A1")); }, "0"},
        {"a reserved issue asked with other copies", [&] { return Testo(ControlloPrenotazioneExist(cn, 14, 7, 1, 1000)); }, "false"},
        {"a reserved issue of another customer", [&] { return Testo(ControlloPrenotazioneExist(cn, 15, 7, 2, 1000)); }, "false"},
        {"two matching notes: the first by key", [&] { return Testo(BollaGetID(cn, 10, 1001, kNumeroLungo, kGiorno)); }, "500"},
        {"all ten digits of a note number", [&] { return Testo(BollaGetID(cn, 10, 1001, 1, kGiorno)); }, "501"},
        {"a note dated at another hour of the day", [&] { return Testo(DocumentoGetID(cn, 10, 1004, kNumeroLungo, kGiorno)); }, "0"},
        {"a note of another supplier", [&] { return Testo(DocumentoGetID(cn, 12, 1001, kNumeroLungo, kGiorno)); }, "0"},
        {"a fixed type has no distributor", [&] { return Testo(GetIDTipoDocumentoByIDTipoDocSorgente(cn, 1, "RI", 10)); }, "0"},
        {"the acknowledged return of the same note type", [&] { return Testo(GetIDTipoDocumentoByIDTipoDocSorgente(cn, 1003, "RD", 10)); }, "1004"},
        {"a type of another distributor", [&] { return Testo(GetIDTipoDocumentoByIDTipoDocSorgente(cn, 1001, "RI", 12)); }, "0"},
    };
    // Taken once for the whole table: ties, null columns and even a request code that is no number
    // must leave no error line.
    const int prima = ErrorLogCount();
    for (const auto& c : casi)
        EXPECT_EQ(c.chiama(), c.atteso) << c.caso;
    EXPECT_EQ(ErrorLogCount(), prima);
}

// BollaGetID and DocumentoGetID read the same notes, but only a failure of the first raises
// gImportFallito.
TEST_F(RicercheTest, OnlyAFailedNoteLookupMarksTheImportFailed)
{
    Connection admin(db->admin());
    Connection cn(DataConnectionString());
    // The flag is global and lookups never lower it, so it must start from a known state.
    gImportFallito = false;
    EXPECT_EQ(Testo(BollaGetID(cn, 10, 1001, 99, kGiorno)), "0");
    EXPECT_FALSE(gImportFallito) << "a missing note is no failure";
    DatiProva::Rinomina(admin, "Documenti");
    // DocumentoGetID has to be asked before BollaGetID: once the flag is up, a later check could
    // not show that this failure leaves it alone.
    EXPECT_EQ(Testo(DocumentoGetID(cn, 10, 1001, kNumeroLungo, kGiorno)), "fallito");
    EXPECT_FALSE(gImportFallito);
    EXPECT_EQ(Testo(BollaGetID(cn, 10, 1001, kNumeroLungo, kGiorno)), "fallito");
    EXPECT_TRUE(gImportFallito);
    // The error line says what was asked.
    EXPECT_TRUE(ErrorLogLast().contains(QStringLiteral("4294967297"))) << ErrorLogLast().toStdString();
    DatiProva::Ripristina(admin, "Documenti");
    // The lookup works again and finds 500, yet its success does not take the flag down.
    EXPECT_EQ(Testo(BollaGetID(cn, 10, 1001, kNumeroLungo, kGiorno)), "500");
    EXPECT_TRUE(gImportFallito) << "only the import run clears the flag";
    // Lowered by hand so that tests running later in the same process do not inherit it.
    gImportFallito = false;
}

// A 32-bit column would refuse or spoil numbers of ten digits before any lookup could be right, so
// the stored type is checked too.
TEST_F(RicercheTest, NoteAndStatementNumbersAreStoredWithAllTheirDigits)
{
    Connection admin(db->admin());
    // These names are compared as text with the catalogue, which holds them in lower case, unlike
    // the mixed case of the other statements.
    for (const char* tabella : {"documenti", "estratticonto"}) {
        EXPECT_EQ(ScalarOrThrow(admin, "SELECT data_type FROM information_schema.columns WHERE table_name = ? AND column_name = 'numero'",
                                {QString::fromLatin1(tabella)})
                      .toString(),
                  QStringLiteral("bigint"))
            << tabella;
    }
    // The views over the documents were made again and show the number whole.
    EXPECT_EQ(ScalarOrThrow(admin, "SELECT Numero FROM vDocumenti WHERE IDDocumento = 500").toLongLong(), kNumeroLungo);
    EXPECT_EQ(ScalarOrThrow(admin, "SELECT Numero FROM vDocumentiLista WHERE IDDocumento = 500").toLongLong(), kNumeroLungo);
}

}  // namespace
