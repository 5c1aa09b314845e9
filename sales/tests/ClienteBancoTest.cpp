/*
 * Checks which party a counter sale is made out to: in a new database, in an older one brought up
 * to date by the SQL script, and for various stored values of the parameter that names the party.
 * Sales are created through the program's own functions, and the outcome is read back with SQL and
 * from the printed PDF. The parameter is the shared point: ClienteBancoID, the SQL that creates a
 * sale and the refusal to delete the party must all agree on it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include "core/ClienteBanco.h"
#include "core/ConnectionStrings.h"
#include "documents/DocumentoPrint.h"
#include "parties/CSoggetto.h"
#include "parties/Soggetti.h"
#include "platform/MsgBox.h"
#include "platform/Transazione.h"
#include "platform/report/ReportEngine.h"
#include "sales/VenditaRegole.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/Percorsi.h"

namespace {

// The counter's own customer as a new shop and an older database meet it.
class ClienteBancoTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        ModelliReportCopia(folder());
        // Installed last and removed first, so the scripted message boxes are in place only while
        // the base fixture is up.
        MsgBoxScript::install();
    }
    void TearDown() override
    {
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    // A party entered as the shop enters it: the editor's record, a new key.
    int nuovo(const QString& tipo, const QString& nome)
    {
        // Key 0 asks for a new record, and the key is read after Save. The checks are EXPECT
        // because the ASSERT macros return without a value and do not compile in a function that
        // returns int.
        CSoggetto s;
        EXPECT_TRUE(s.Initialize(0, tipo));
        s.setRagioneSociale(nome);
        EXPECT_TRUE(s.Save());
        return s.IDSoggetto();
    }
    int vendita()
    {
        Connection cn(DataConnectionString());
        int id = 0;
        // The header's transaction ends before the row that refers to it is inserted. The row's
        // key is 900 plus the document's, so two sales made here do not collide.
        InTransazione(cn, [&] { id = DocumentoVenditaCreate(cn, 1, adesso.date()); });
        // One row, for the print to show.
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, Descrizione, Qta, PrezzoCopertina, IVA) "
               "VALUES (?, ?, 1, 'QUOTIDIANO LOCALE 12', 1, 1.5, 0)",
               {900 + id, id});
        return id;
    }
    // Gives the text of the printed sale, or an empty string when there is no engine. An empty
    // text would satisfy the checks that a name is absent, so the callers also check for one that
    // must be present.
    QString stampa(int idDocumento)
    {
        std::unique_ptr<ReportEngine> engine;
        DocumentoPrint(idDocumento, engine);
        EXPECT_TRUE(engine);
        if (!engine)
            return QString();
        const QString pdf = folder() + "/vendita.pdf";
        EXPECT_TRUE(engine->pages().writePdf(pdf, "Vendita"));
        QProcess p;
        // The final dash sends the text to standard output, where it is read once the process has
        // ended; pdftotext must be on the path.
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

}  // namespace

TEST_F(ClienteBancoTest, ANewShopsSalesAreMadeOutToParty1WhichCannotBeDeleted)
{
    // Read before anything is entered: the party comes with the new database and already holds key
    // 1.
    EXPECT_EQ(testo("SELECT IDTipoSoggetto || ' ' || RagioneSociale FROM Soggetti WHERE IDSoggetto = 1"), "CL Vendita al banco");
    // The shop enters its distributor first, then a customer: both take keys above it.
    const int distributore = nuovo("DL", "Distribuzione Locale Nord");
    const int cliente = nuovo("CL", "Edicola Rossi");
    EXPECT_GT(distributore, 1);
    EXPECT_GT(cliente, distributore);

    const int documento = vendita();
    ASSERT_NE(documento, 0);
    // For a sale, IDFornitore holds the party it is made out to.
    EXPECT_EQ(valore("SELECT IDFornitore FROM Documenti WHERE IDDocumento = ?", {documento}).toInt(), 1);
    const QString testoStampa = stampa(documento);
    EXPECT_TRUE(testoStampa.contains("Vendita al banco")) << testoStampa.toStdString();
    EXPECT_FALSE(testoStampa.contains("Distribuzione Locale Nord"));
    EXPECT_FALSE(testoStampa.contains("Edicola Rossi"));

    // The distributor named by no sale may go; the counter's customer never, not even before
    // its first sale would name it.
    EXPECT_TRUE(SoggettoIsDeletable(distributore));
    // With no document left to name party 1, the refusals below can come only from its role as the
    // counter's customer.
    esegui("DELETE FROM Documenti");
    EXPECT_FALSE(SoggettoIsDeletable(1));
    EXPECT_FALSE(SoggettoDelete(1));
    EXPECT_EQ(testo("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = 1"), "Vendita al banco");
    // A refused deletion must leave no entry in the operations log either.
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'SOGG_DEL'").toInt(), 0);
}

TEST_F(ClienteBancoTest, AnOlderDatabaseKeepsItsParty1AndGetsACounterCustomerOfItsOwn)
{
    // The database as it was before the counter's customer: party 1 is the first party entered.
    esegui("DELETE FROM Soggetti");
    esegui("DELETE FROM Parametri WHERE IDParametro = ?", {kParametroClienteBanco});
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (1, 'DL', 'Distribuzione Locale Nord'), "
           "(2, 'ED', 'Edicola Rossi'), (7, 'CL', 'Bar Centrale')");
    // The counter is set behind the highest key on purpose, 5 against 7. Going by the counter
    // alone would give 6; the script has to look at the table and give 8.
    esegui("SELECT contatore_imposta('IDSoggetto', 5)");
    // An earlier sale naming party 1, to show that the script does not move it to the new
    // customer.
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, Descrizione) VALUES (90, 7, 1, '2024-06-01', 1, 'CASSA')");
    QFile script(Sorgente("db/0037_cliente_banco.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ExecOrThrow(*admin, QString::fromUtf8(script.readAll()));

    // The next key after the highest one, the parameter naming it; party 1 and the earlier
    // sales stay as they were.
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = ?", {kParametroClienteBanco}), "8");
    EXPECT_EQ(testo("SELECT IDTipoSoggetto || ' ' || RagioneSociale FROM Soggetti WHERE IDSoggetto = 8"), "CL Vendita al banco");
    EXPECT_EQ(testo("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = 1"), "Distribuzione Locale Nord");
    EXPECT_EQ(valore("SELECT IDFornitore FROM Documenti WHERE IDDocumento = 90").toInt(), 1);

    const int documento = vendita();
    // New sales follow the parameter: a fixed key 1 would make them out to the distributor.
    EXPECT_EQ(valore("SELECT IDFornitore FROM Documenti WHERE IDDocumento = ?", {documento}).toInt(), 8);
    EXPECT_TRUE(stampa(documento).contains("Vendita al banco"));
    // The protection from deletion goes with the parameter too, here to party 8.
    EXPECT_FALSE(SoggettoIsDeletable(8));
    // The script must also have moved the counter past 8, or a party entered later could be given
    // a key already taken.
    EXPECT_GT(nuovo("FO", "Cartoleria Bianchi"), 8);
    EXPECT_EQ(ErrorLogText(), QString());
}

// The sale's header takes the key inline: for each stored value the same key as the program
// reads, or the same failure with nothing written (the counter's number included).
TEST_F(ClienteBancoTest, TheSalesHeaderReadsTheParameterAsTheProgramDoes)
{
    // The accepted values below mean party 7, not the default 1, so a silent fall back to the
    // default would show.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (7, 'CL', 'Bar Centrale')");
    struct Caso {
        QVariant valore;  // null: no row
        int chiave;       // 0: refused
    };
    // A missing row falls back to 1. Outer spaces, a tab and a plus sign are accepted; zero, a
    // negative, an empty text, a word, a decimal point and a number too large for an int are
    // refused.
    const Caso casi[] = {{QVariant(), 1}, {" 7 ", 7}, {"+7", 7}, {"7\t", 7}, {"0", 0}, {"-7", 0}, {"", 0}, {"sette", 0}, {"7.0", 0}, {"99999999999", 0}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.valore.toString().toStdString());
        // The row of the previous case goes first; for the null case nothing replaces it.
        esegui("DELETE FROM Parametri WHERE IDParametro = ?", {kParametroClienteBanco});
        if (!c.valore.isNull())
            esegui("INSERT INTO Parametri (IDParametro, Descrizione, Valore) VALUES (?, 'Cliente vendita al banco', ?)", {kParametroClienteBanco, c.valore});
        Connection cn(DataConnectionString());
        // Stays 0 when ClienteBancoID throws, which is how the table writes a refusal.
        int programma = 0;
        try {
            programma = ClienteBancoID(cn);
        } catch (const Failure&) {
        }
        EXPECT_EQ(programma, c.chiave);
        // Read before the attempts: a refused sale must not use up a number, or the numbering
        // would have a gap.
        const QVariant numero = valore("SELECT contatore_valore('NumeroVendita')");
        // Both ways of creating a sale are tried: inside a transaction opened by the caller, and
        // by the function called without one around it.
        for (const bool subito : {false, true}) {
            int documento = 0;
            QString errore;
            try {
                if (subito)
                    documento = DocumentoVenditaCreateSubito(cn, 1, adesso.date());
                else
                    InTransazione(cn, [&] { documento = DocumentoVenditaCreate(cn, 1, adesso.date()); });
            } catch (const Failure& f) {
                errore = f.descrizione;
            }
            if (c.chiave == 0) {
                EXPECT_EQ(documento, 0);
                // For the empty value the expected text would end in a space after the colon, so
                // it is trimmed before the search.
                EXPECT_TRUE(errore.contains(("Cliente della vendita al banco non valido: " + c.valore.toString()).trimmed())) << errore.toStdString();
                EXPECT_EQ(valore("SELECT contatore_valore('NumeroVendita')"), numero);
            } else {
                EXPECT_EQ(errore, QString());
                EXPECT_EQ(valore("SELECT IDFornitore FROM Documenti WHERE IDDocumento = ?", {documento}).toInt(), c.chiave);
            }
        }
    }
    // Four accepted values, the missing row included, times two ways of creating give 8 sales; the
    // next check shows that no number was used twice.
    EXPECT_EQ(valore("SELECT count(*) FROM Documenti WHERE IDTipoDocumento = 7").toInt(), 8);
    EXPECT_EQ(valore("SELECT count(DISTINCT Numero) FROM Documenti WHERE IDTipoDocumento = 7").toInt(), 8);
}
