/*
 * Checks the small lookup functions that other code uses to get a party's type, name or settings
 * from a key. SetUp stores one complete and one nearly empty case of each kind, and the tests
 * compare both the value returned and whether an error line was written. That second part matters
 * because a failed lookup hands back the same plain value as a missing row, so only the log tells
 * them apart. Some lookups open their own access to the data, while others take the caller's
 * connection and have to see its uncommitted work.
 */
#include <gtest/gtest.h>

#include "parties/SoggettiLookups.h"
#include "parties/tests/PartiesTest.h"
#include "tests/support/ErrorLog.h"

namespace {

class SoggettiLookupsTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        documentiMinimi();
        // Party 12 has each setting filled in; 13 has nulls in their place, which the lookups
        // treat as failures and not as zeros.
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, IDTipoPagamento, DocumentoRiepilogo) VALUES "
               "(12, 'CL', 'Rossi', 2, 1), (13, 'CL', NULL, NULL, NULL)");
        esegui("INSERT INTO TipiDocumento (IDTipoDocumento, IDTipiSoggetto) VALUES (9001, 'CL'), (9002, 'CL;FO'), (9003, NULL)");
        // 501 is complete, 502 has no party, and 503 points at the document type whose list of
        // party types is null.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore) VALUES (501, 9001, 12), (502, 9002, NULL), "
               "(503, 9003, 13)");
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDCliente) VALUES (801, 501, 12), (802, 501, NULL)");
    }

    // Runs a lookup and tells whether it wrote an error line.
    template <class F>
    bool segnalato(F&& f)
    {
        // Compares the length of the log before and after, so lines written by earlier cases of
        // the same test do not count.
        const QString prima = ErrorLogText();
        f();
        return ErrorLogText().size() > prima.size();
    }
};

TEST_F(SoggettiLookupsTest, DocumentLookupsGiveThePartyOrTheirFixedValue)
{
    struct Caso {
        const char* nome;
        std::function<QString()> lookup;
        QString atteso;
        bool segnalato;
    };
    // A missing row and a null column both give "0", but only the null is reported: compare
    // document 999 with 503, and row 999 with 802.
    const std::vector<Caso> casi = {
        {"tipi del documento", [] { return GetIDTipoSoggettoByDoc(501); }, "CL", false},
        {"piu' tipi, come stanno", [] { return GetIDTipoSoggettoByDoc(502); }, "CL;FO", false},
        {"documento mancante", [] { return GetIDTipoSoggettoByDoc(999); }, "0", false},
        {"tipi null", [] { return GetIDTipoSoggettoByDoc(503); }, "0", true},
        {"cliente della riga", [] { return QString::number(GetIDClienteByIDDocRiga(801)); }, "12", false},
        {"riga senza cliente", [] { return QString::number(GetIDClienteByIDDocRiga(802)); }, "0", true},
        {"riga mancante", [] { return QString::number(GetIDClienteByIDDocRiga(999)); }, "0", false},
        {"soggetto del documento", [] { return QString::number(GetIDClienteByIDDocumento(501)); }, "12", false},
        {"documento senza soggetto", [] { return QString::number(GetIDClienteByIDDocumento(502)); }, "0", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        QString r;
        // The lookup runs inside segnalato, so r holds its result only once this line is done.
        EXPECT_EQ(segnalato([&] { r = c.lookup(); }), c.segnalato);
        EXPECT_EQ(r, c.atteso);
    }
}

TEST_F(SoggettiLookupsTest, NameLookupsDifferOnlyInTheNullName)
{
    struct Caso {
        QVariant chiave;
        QString atteso;
        bool segnalato;
    };
    // A key may be a number or a text as long as it is a whole number: 12, "12" and 12.0 all find
    // "Rossi". Empty, null, "12a" and 12.5 are reported as errors, while 99 is a valid key that
    // simply has no party.
    const Caso casi[] = {
        {12, "Rossi", false}, {QStringLiteral("12"), "Rossi", false}, {12.0, "Rossi", false},
        {QStringLiteral(""), QString(), true}, {QVariant(), QString(), true}, {QStringLiteral("12a"), QString(), true},
        {12.5, QString(), true}, {99, QString(), false}, {13, QString(), true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.chiave.toString().toStdString());
        QString r;
        EXPECT_EQ(segnalato([&] { r = GetClienteRagioneSociale(c.chiave); }), c.segnalato);
        EXPECT_EQ(r, c.atteso);
    }
    Connection cn;
    cn.openOrThrow(db->data());
    QString r;
    // Here the null name of party 13 gives an empty text without an error line, where
    // GetClienteRagioneSociale reports it.
    EXPECT_FALSE(segnalato([&] { r = SoggettoRagionesocialeGet(cn, 13); }));
    EXPECT_EQ(r, QString());
    EXPECT_EQ(SoggettoRagionesocialeGet(cn, 12), "Rossi");
}

TEST_F(SoggettiLookupsTest, SettingsLookupsRunInTheCallersTransactionAndLeaveItUsable)
{
    Connection cn;
    cn.openOrThrow(db->data());
    // The row for party 14 exists only inside this transaction until the commit, so a lookup on a
    // connection of its own could not find it.
    cn.beginOrThrow();
    ExecOrThrow(cn, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, IDTipoPagamento, DocumentoRiepilogo) "
                    "VALUES (14, 'CL', 'Non ancora', 4, 2)");
    // The caller's uncommitted row is seen.
    EXPECT_EQ(SoggettoIDTipoPagamentoGet(cn, 14), 4);
    EXPECT_EQ(SoggettoDocumentoRiepilogativoGet(cn, 14), 2);
    EXPECT_EQ(SoggettoRagionesocialeGet(cn, 14), "Non ancora");
    EXPECT_EQ(SoggettoIDTipoPagamentoGet(cn, 12), 2);
    EXPECT_EQ(SoggettoDocumentoRiepilogativoGet(cn, 999), 0);
    // A null setting is a failure: reported, 0, and the transaction goes on.
    int v = -1;
    // v starts at -1 so that the 0 checked next must have come from the lookup.
    EXPECT_TRUE(segnalato([&] { v = SoggettoIDTipoPagamentoGet(cn, 13); }));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(segnalato([&] { v = SoggettoDocumentoRiepilogativoGet(cn, 13); }));
    EXPECT_EQ(v, 0);
    // PostgreSQL rejects further statements in a transaction once one has failed. That this update
    // works shows the reported nulls did not break the caller's transaction.
    ExecOrThrow(cn, "UPDATE Soggetti SET RagioneSociale = 'Ora si' WHERE IDSoggetto = 14");
    cn.commitOrThrow();
    EXPECT_EQ(scalare("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = 14").toString(), "Ora si");
}

TEST_F(SoggettiLookupsTest, TypeDescriptions)
{
    EXPECT_EQ(TipoSoggettoGet("CL"), "Clienti");
    // The code is matched without regard to case: "dl" finds the entry for "DL".
    EXPECT_EQ(GetDescrizioneIDTipoSoggetto("dl"), "Distributori");
    EXPECT_EQ(TipoSoggettoGet("XX"), QString());
    esegui("ALTER TABLE TipiSoggetto RENAME TO TipiSoggetto_guasta");
    // With the table renamed both functions still return an empty text instead of throwing, and
    // each logs under its own name.
    EXPECT_EQ(TipoSoggettoGet("CL"), QString());
    EXPECT_EQ(GetDescrizioneIDTipoSoggetto("CL"), QString());
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:TipoSoggettoGet"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:GetDescrizioneIDTipoSoggetto"));
}

}  // namespace
