/*
 * Checks how a party of the address book is loaded, saved and logged by CSoggetto, with the
 * exchange folders a new distributor receives and the database views for single party types. The
 * usual path is Initialize with a key and a type, setters, then Save, which inserts when there is
 * no stored row and updates otherwise. Results are read from the Soggetti table, the operations
 * log, the error log and the disk rather than from the object alone. The exchange base folder is a
 * global that the fixture points into the test's own folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Globals.h"
#include "parties/CSoggetto.h"
#include "parties/tests/PartiesTest.h"
#include "platform/RecordInUso.h"
#include "tests/support/ErrorLog.h"

namespace {

class CSoggettoTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        // The folder is only named here, not created, so a test can tell from its existence
        // whether the class made anything on disk.
        gInfoRivBasePath = folder() + "/INFORIV";
    }

    // Fills the fields common to the party types and leaves out the trade code, the FTP account
    // and the exchange flag, since whether those are written depends on the type.
    static void riempi(CSoggetto& s)
    {
        s.setRagioneSociale("Rossi & Figli");
        s.setIndirizzo("Via Roma 1");
        s.setCAP("20100");
        s.setCitta("Milano");
        s.setProvincia("MI");
        s.setPIVA("01234567890");
        s.setCF("RSSMRA80A01F205X");
        s.setTel("02 123");
        s.setCel("333 456");
        s.setFax("02 124");
        s.setEmail("rossi@example.it");
        s.setSito("www.example.it");
        s.setIDTipoPagamento(2);
        s.DocumentoRiepilogativo = 1;
    }
};

TEST_F(CSoggettoTest, ANewPartyIsInsertedOnceAndThenUpdatedWithItsLogEntries)
{
    // Sets the last key handed out to 41, so the first insert must take 42.
    esegui("SELECT contatore_imposta('IDSoggetto', 41)");
    CSoggetto s;
    ASSERT_TRUE(s.Initialize(0, "CL"));
    EXPECT_EQ(s.IDSoggetto(), 0);
    riempi(s);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(s.IDSoggetto(), 42);
    // Party 1 is left out of the count, so that only what Save adds is measured.
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto <> 1"), 1);
    EXPECT_EQ(colonna("RagioneSociale", 42).toString(), "Rossi & Figli");
    EXPECT_EQ(colonna("IDTipoSoggetto", 42).toString(), "CL");
    EXPECT_EQ(colonna("Cap", 42).toString(), "20100");
    EXPECT_EQ(colonna("Prov", 42).toString(), "MI");
    EXPECT_EQ(colonna("PartitaIVA", 42).toString(), "01234567890");
    EXPECT_EQ(colonna("CodiceFiscale", 42).toString(), "RSSMRA80A01F205X");
    EXPECT_EQ(colonna("Cellulare", 42).toString(), "333 456");
    EXPECT_EQ(colonna("SitoWeb", 42).toString(), "www.example.it");
    EXPECT_EQ(colonna("IDTipoPagamento", 42).toInt(), 2);
    EXPECT_EQ(colonna("DocumentoRiepilogo", 42).toInt(), 1);
    EXPECT_EQ(colonna("InfoRivCounter", 42).toInt(), 0);
    // A new party starts with exchange counter 0 and 1 January 1900 as its date, not with NULL.
    EXPECT_EQ(colonna("InfoRivCounterData", 42).toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(vociLog("SOGG_INS"), 1);
    EXPECT_EQ(scalare("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'SOGG_INS'").toString(), "Inserimento Soggetto");

    // The second Save on the same object must recognise the key it received from the first one:
    // same row, one SOGG_UPD entry, no second SOGG_INS, and the key counter still at 42.
    s.setCitta("Monza");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(s.IDSoggetto(), 42);
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto <> 1"), 1);
    EXPECT_EQ(colonna("Citta", 42).toString(), "Monza");
    EXPECT_EQ(vociLog("SOGG_INS"), 1);
    EXPECT_EQ(vociLog("SOGG_UPD"), 1);
    EXPECT_EQ(scalare("SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'SOGG_UPD'").toString(), "Modifica Soggetto");
    EXPECT_EQ(scalare("SELECT contatore_valore('IDSoggetto')").toInt(), 42);
}

// Which columns the class writes depends on the type: the codes and the FTP account for
// distributors and publishers, the exchange flag for distributors only.
TEST_F(CSoggettoTest, TheTypeDecidesWhichCodeColumnsAreWritten)
{
    struct Caso {
        const char* tipo;
        bool codici;
        QVariant corvalli;  // what the column holds afterwards
    };
    // The flag distinguishes "not written" from "written as false": the test sets it to false on
    // every party, and only the distributor's column may then hold false; the others stay NULL.
    const Caso casi[] = {
        {"CL", false, QVariant()}, {"FO", false, QVariant()}, {"ET", true, QVariant()},
        {"DL", true, false},       {"VE", false, QVariant()}, {"ED", false, QVariant()},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tipo);
        CSoggetto s;
        ASSERT_TRUE(s.Initialize(0, c.tipo));
        riempi(s);
        s.setCodiceFIEG("123");
        s.CodiceEdicola = "0042";
        s.setFTPServer("ftp.example.it");
        s.setFTPUserName("edicola");
        s.setFTPPassword("Segreta1");
        s.FTPPath = "flussi";
        s.setDLCorvalli(false);
        ASSERT_TRUE(s.Save());
        const int id = s.IDSoggetto();
        const QStringList codici = {"CodiceFIEG", "CodiceEdicola", "FTPServer", "FTPUserName", "FTPPassword", "FTPPath"};
        const QStringList attesi = {"123", "0042", "ftp.example.it", "edicola", "Segreta1", "flussi"};
        for (int i = 0; i < codici.size(); ++i) {
            // Reads the stored column instead of the getter, because the object keeps a code it
            // was given even when its type does not write it.
            const QVariant v = colonna(codici[i], id);
            if (c.codici) {
                EXPECT_EQ(v.toString(), attesi[i]) << codici[i].toStdString();
            } else {
                EXPECT_TRUE(v.isNull()) << codici[i].toStdString();
            }
        }
        const QVariant corvalli = colonna("DLCorvalli", id);
        EXPECT_EQ(corvalli.isNull(), c.corvalli.isNull());
        if (!c.corvalli.isNull()) {
            EXPECT_EQ(corvalli.toBool(), c.corvalli.toBool());
        }
    }
    // A publisher saved without codes writes them empty.
    CSoggetto editore;
    ASSERT_TRUE(editore.Initialize(0, "ET"));
    editore.setRagioneSociale("Editrice");
    ASSERT_TRUE(editore.Save());
    EXPECT_EQ(colonna("FTPServer", editore.IDSoggetto()).toString(), QString());
    // The text comparison above cannot tell NULL from an empty string, as both give an empty
    // QString. This line settles that the column was really written.
    EXPECT_FALSE(colonna("FTPServer", editore.IDSoggetto()).isNull());
}

TEST_F(CSoggettoTest, AStoredDistributorKeepsItsExchangeCounterAndUnchangedValues)
{
    // Account and bank codes start with zeros, so they survive a load and a save only if they are
    // handled as text throughout.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CC, ABI, CAB, Banca, Piazza, "
           "DLCorvalli, InfoRivCounter, InfoRivCounterData, IDTipoPagamento, DocumentoRiepilogo, FTPPassword) "
           "VALUES (7, 'DL', 'Distribuzione Nord', '123', '000012345678', '03069', '01600', 'Banca Uno', 'Lodi', true, 5, "
           "'2024-05-01', 4, 0, 'pw')");
    CSoggetto s;
    ASSERT_TRUE(s.Initialize(7, "DL"));
    EXPECT_EQ(s.CC(), "000012345678");
    EXPECT_EQ(s.CodiceFIEG(), "123");
    EXPECT_EQ(s.FTPPassword(), "pw");
    EXPECT_TRUE(s.DLCorvalli());
    EXPECT_EQ(s.IDTipoPagamento(), 4);
    ASSERT_TRUE(s.Save());
    // Inserting sets this counter to 0, so an update that wrote the same column list would wipe
    // the 5 and its date. Save has to leave both alone on an existing row.
    EXPECT_EQ(colonna("InfoRivCounter", 7).toInt(), 5);
    EXPECT_EQ(colonna("InfoRivCounterData", 7).toDateTime().date(), QDate(2024, 5, 1));
    const std::pair<const char*, const char*> invariati[] = {{"CC", "000012345678"}, {"ABI", "03069"}, {"CAB", "01600"},
                                                             {"Banca", "Banca Uno"}, {"Piazza", "Lodi"},
                                                             {"CodiceFIEG", "123"},  {"FTPPassword", "pw"}};
    for (const auto& [nome, valore] : invariati)
        EXPECT_EQ(colonna(nome, 7).toString(), QString::fromLatin1(valore)) << nome;
    EXPECT_TRUE(colonna("DLCorvalli", 7).toBool());
    // An existing distributor gets no folders: those are made when it is first inserted.
    EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath));
    EXPECT_EQ(vociLog("SOGG_UPD"), 1);
}

TEST_F(CSoggettoTest, EmptyColumnsLoadAsEmptyValuesAndTheFlagFollowsOnlyDistributors)
{
    soggetto(1, "DL", "Senza flag");
    soggetto(2, "CL", QVariant());
    // Party 4 is a customer whose flag column holds false. That value is what would overwrite the
    // loaded flag if it were read for every type.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, DLCorvalli) VALUES (3, 'DL', 'Corvalli', true), "
           "(4, 'CL', 'Cliente col flag', false)");
    CSoggetto s;
    ASSERT_TRUE(s.Initialize(1, "DL"));
    EXPECT_FALSE(s.DLCorvalli());
    EXPECT_EQ(s.IDTipoPagamento(), 0);
    EXPECT_EQ(s.DocumentoRiepilogativo, 0);
    EXPECT_EQ(s.Indirizzo(), QString());

    CSoggetto t;
    ASSERT_TRUE(t.Initialize(3, "DL"));
    EXPECT_TRUE(t.DLCorvalli());
    // A customer read into the same object leaves the distributor's flag as it was.
    ASSERT_TRUE(t.Initialize(4, "CL"));
    // Still true from party 3, although row 4 stores false. An object reused across types carries
    // the flag over, so its value means something only after loading a distributor.
    EXPECT_TRUE(t.DLCorvalli());
    EXPECT_EQ(t.RagioneSociale(), "Cliente col flag");
    // Party 2 has a NULL name. The name left from party 4 must be replaced by an empty one, not
    // kept.
    ASSERT_TRUE(t.Initialize(2, "CL"));
    EXPECT_EQ(t.RagioneSociale(), QString());
}

TEST_F(CSoggettoTest, APartyWithoutItsRowIsSavedAsANewOneWithAFreshKey)
{
    esegui("SELECT contatore_imposta('IDSoggetto', 10)");
    CSoggetto s;
    // Initialize returns false for a key without a row but keeps that key in the object, so the
    // caller cannot tell from IDSoggetto alone that nothing was found.
    EXPECT_FALSE(s.Initialize(5, "FO"));
    EXPECT_EQ(s.IDSoggetto(), 5);
    s.setRagioneSociale("Fornitore");
    ASSERT_TRUE(s.Save());
    // The asked-for key 5 is not reused: the insert draws the next one from the counter, 10 + 1 =
    // 11.
    EXPECT_EQ(s.IDSoggetto(), 11);
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = 5"), 0);
    EXPECT_EQ(vociLog("SOGG_INS"), 1);
    // A missing row is an ordinary outcome and leaves no entry in the error log.
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(CSoggettoTest, AFailedSaveStoresNothingAndKeepsTheNewKeyAtZero)
{
    // Without its counter row no new key can be drawn, which makes the insert fail before a party
    // exists.
    esegui("DELETE FROM Contatori WHERE Nome = 'IDSoggetto'");
    CSoggetto s;
    ASSERT_TRUE(s.Initialize(0, "DL"));
    s.setRagioneSociale("Distribuzione Sud");
    s.setCodiceFIEG("321");
    EXPECT_FALSE(s.Save());
    // The key stays 0, so the object still counts as new, and the typed values are kept too.
    EXPECT_EQ(s.IDSoggetto(), 0);
    EXPECT_EQ(s.RagioneSociale(), "Distribuzione Sud");
    EXPECT_EQ(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto <> 1"), 0);
    EXPECT_EQ(vociLog("SOGG_INS"), 0);
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:SoggettoSave")) << ErrorLogText().toStdString();
    // The folder for code 321 must not appear, since folders belong only to a distributor that was
    // really stored.
    EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath + "/321"));
    // No row may be left under -1 as if that were a key; the count of 0 reads as false here.
    EXPECT_FALSE(conta("SELECT count(*) FROM Soggetti WHERE IDSoggetto = -1"));
}

TEST_F(CSoggettoTest, ASaveThatCannotLockTheRowFails)
{
    Connection::setLockTimeoutMs(200);
    soggetto(3, "CL", "Bianchi");
    Connection altro(db->admin());
    altro.beginOrThrow();
    // Holds the row lock in an open transaction. In PostgreSQL a plain read does not wait for it,
    // so Initialize below succeeds and only Save runs into the 200 ms limit.
    ExecOrThrow(altro, "SELECT 1 FROM Soggetti WHERE IDSoggetto = 3 FOR UPDATE");
    CSoggetto s;
    ASSERT_TRUE(s.Initialize(3, "CL"));
    s.setRagioneSociale("Bianchi Srl");
    EXPECT_FALSE(s.Save());
    // Releases the row before the checks; the name found afterwards must be the old one, because
    // the failed save changed nothing.
    altro.rollback();
    Connection::setLockTimeoutMs(kAttesaBreveMs);
    EXPECT_EQ(colonna("RagioneSociale", 3).toString(), "Bianchi");
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:SoggettoSave"));
}

TEST_F(CSoggettoTest, ANewDistributorGetsItsExchangeFoldersAndExistingOnesStay)
{
    // Prepares part of the folder tree with a file inside, as if the distributor's folder were
    // already in use. Creating the folders must fill in what is missing, here OUTPUT, and keep the
    // file.
    QDir().mkpath(gInfoRivBasePath + "/123/INPUT");
    QFile vecchio(gInfoRivBasePath + "/123/INPUT/BOLLA.TXT");
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("riga");
    vecchio.close();

    CSoggetto s;
    ASSERT_TRUE(s.Initialize(0, "DL"));
    s.setRagioneSociale("Distribuzione Nord");
    s.setCodiceFIEG("123");
    ASSERT_TRUE(s.Save());
    // The empty entry stands for the base folder itself.
    for (const char* c : {"", "/123", "/123/INPUT", "/123/OUTPUT"})
        EXPECT_TRUE(QFileInfo(gInfoRivBasePath + c).isDir()) << c;
    EXPECT_TRUE(QFileInfo::exists(gInfoRivBasePath + "/123/INPUT/BOLLA.TXT"));

    // Only a new distributor gets folders.
    CSoggetto c;
    ASSERT_TRUE(c.Initialize(0, "CL"));
    c.setRagioneSociale("Cliente");
    // The customer is given a code on purpose: the type, not the missing code, is what must
    // prevent the folder.
    c.setCodiceFIEG("456");
    ASSERT_TRUE(c.Save());
    EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath + "/456"));
}

// A trade code becomes a folder name only when it is a plain name: anything else is refused
// and no folder is made, but the party is saved.
TEST_F(CSoggettoTest, ATradeCodeThatIsNoPlainNameMakesNoFolder)
{
    // Each as long as the column holds at most (7 characters).
    const QString fuori = folder() + "/fuor";
    // Each code would land somewhere wrong if it were simply joined to the base: "../fuor" beside
    // the base folder, "a/b" in a nested one, and the empty code would put INPUT directly in the
    // base.
    const char* codici[] = {"../fuor", "a/b", "a\\b", "..", ""};
    for (const char* codice : codici) {
        SCOPED_TRACE(codice);
        CSoggetto s;
        ASSERT_TRUE(s.Initialize(0, "DL"));
        s.setRagioneSociale("Distributore");
        s.setCodiceFIEG(codice);
        EXPECT_TRUE(s.Save());
        EXPECT_GT(s.IDSoggetto(), 0);
        // Save reports success although no folder was made, so the direct call is what shows the
        // refusal.
        EXPECT_FALSE(s.InfoRivFolderCreate(codice));
    }
    EXPECT_FALSE(QFileInfo::exists(fuori));
    EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath + "/a"));
    EXPECT_FALSE(QFileInfo::exists(gInfoRivBasePath + "/INPUT"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:InfoRivFolderCreate"));
    // One entry for each of the five codes: every party was inserted in spite of its refused
    // folder.
    EXPECT_EQ(vociLog("SOGG_INS"), 5);
}

TEST_F(CSoggettoTest, ABaseFolderThatCannotBeCreatedIsReported)
{
    // The parent "manca" does not exist. A missing base folder is created, as the distributor test
    // shows, but not the levels above it, so a mistyped path produces an error instead of a new
    // tree.
    gInfoRivBasePath = folder() + "/manca/INFORIV";
    CSoggetto s;
    EXPECT_FALSE(s.InfoRivFolderCreate("123"));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/manca"));
    EXPECT_TRUE(ErrorLogText().contains("Sorgente:InfoRivFolderCreate"));
    // An empty base folder names no folder at all.
    gInfoRivBasePath.clear();
    // Joined as it is, an empty base would give "/123", a folder at the root of the disk.
    EXPECT_FALSE(s.InfoRivFolderCreate("123"));
}

// The views show one party type each with every column, and the exchange and the import
// write through them.
TEST_F(CSoggettoTest, TheTypeViewsShowTheirRowsAndAcceptWrites)
{
    soggetto(1, "DL", "Distributore");
    soggetto(2, "ET", "Editore");
    soggetto(3, "ED", "La mia edicola");
    soggetto(4, "CL", "Cliente");
    Connection cn;
    // Uses the data account instead of the admin one of the helpers, so the test also covers the
    // rights needed to read and write through the views.
    cn.openOrThrow(db->data());
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT string_agg(IDSoggetto::text, ',') FROM vDL").toString(), "1");
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT string_agg(IDSoggetto::text, ',') FROM vEditori").toString(), "2");
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT string_agg(IDSoggetto::text, ',') FROM vEdicola").toString(), "3");
    // Counting a column skips NULL, so the sum of 1 says that just one of the two is filled.
    // Naming them also proves that the view carries both.
    EXPECT_EQ(ScalarOrThrow(cn, "SELECT count(PartitaIVA) + count(InfoRivCounterData) FROM vEdicola").toInt(), 1);
    // The value returned is the number of rows changed; 1 confirms that the update passed through
    // the view to the party.
    EXPECT_EQ(ExecOrThrow(cn, "UPDATE vDL SET InfoRivCounter = 3, InfoRivCounterData = '2024-06-01' WHERE IDSoggetto = 1"), 1);
    ExecOrThrow(cn, "INSERT INTO vEditori (IDSoggetto, IDTipoSoggetto, CodiceFIEG, RagioneSociale) VALUES (5, 'ET', '1234567', 'Nuovo')");
    EXPECT_EQ(ExecOrThrow(cn, "UPDATE vEditori SET RagioneSociale = 'Nuovo Nome' WHERE IDSoggetto = 5"), 1);
    EXPECT_EQ(colonna("InfoRivCounter", 1).toInt(), 3);
    EXPECT_EQ(colonna("RagioneSociale", 5).toString(), "Nuovo Nome");
    // The type is asked for in lower case while the parties use "DL", so the lookup must ignore
    // case.
    EXPECT_EQ(scalare("SELECT Descrizione FROM TipiSoggetto WHERE IDTipoSoggetto = 'dl'").toString(), "Distributori");
}

}  // namespace
