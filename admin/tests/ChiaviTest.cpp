/*
 * Tests two maintenance tools on small tables whose results can be worked out by hand.
 * ControllaChiaviRegistro raises each known counter to the highest key of its table.
 * PulisciTabellaSoggetti asks for a password, deletes the publishers and then renumbers the
 * remaining parties, together with the rows that refer to them. ChiaviTest starts from an empty
 * party table, and PuliziaTest adds the password and a set of linked rows. The last two tests call
 * the renumbering directly, without password or questions, each in a transaction of its own.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "admin/ChiaviRegistro.h"
#include "admin/tests/AdminTest.h"
#include "core/PasswordHash.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Transazione.h"
#include "tests/support/DatiProva.h"

namespace {

// The cases of the keys work on a party table of their own: without the counter's customer.
class ChiaviTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        esegui("DELETE FROM Soggetti");
    }
    int contatore(const QString& nome) { return conta("SELECT contatore_valore(?)", {nome}); }
    void contatoreImposta(const QString& nome, int v) { esegui("SELECT contatore_imposta(?, ?)", {nome, v}); }
    void soggetto(int id, const QString& tipo) { DatiProva::Soggetto(*admin, id, tipo, tipo + QString::number(id)); }
    // The parties as type and key, sorted by key: a distributor 1 and a customer 4 give "DL1,CL4".
    QString soggetti() { return testo("SELECT string_agg(IDTipoSoggetto || IDSoggetto, ',' ORDER BY IDSoggetto) FROM Soggetti"); }
};

TEST_F(ChiaviTest, EachKnownCounterEndsAtOrAboveItsHighestKeyAndAnUnknownOneStays)
{
    // Key 13 is left out on purpose: the counter must go from 10 to 14, the highest key, and not
    // stop at the gap.
    for (int id : {11, 12, 14})
        soggetto(id, "CL");
    contatoreImposta("IDSoggetto", 10);
    // The counter is IDIVA but the column is IDIva, and below IDVariazioniServizio counts the
    // column IDVariazioneServizio. These two show that the column is looked up and not taken from
    // the counter's name.
    esegui("INSERT INTO IVA (IDIva, Descrizione, Aliquota) VALUES (50, 'Prova', 22)");
    contatoreImposta("IDIVA", 3);
    esegui("INSERT INTO VariazioniServizio (IDVariazioneServizio) VALUES (30)");
    contatoreImposta("IDVariazioniServizio", 2);
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento) VALUES (77, 1)");
    contatoreImposta("IDDocumento", 0);
    // Ahead of its table: stays.
    contatoreImposta("IDProd", 500);
    // Not a known counter: stays.
    esegui("INSERT INTO Contatori (Nome, Valore) VALUES ('IDSconosciuto', 5)");
    // Behind a table that cannot be read: reported, left, and the others still checked.
    esegui("INSERT INTO Barcodes (IDBarcode, BarCode, IDProd) VALUES (40, '123', 1)");
    // The counter stands at 1 while the table has key 40, so it would be raised if the table could
    // be read. Renaming the table makes the query fail.
    contatoreImposta("IDBarcode", 1);
    DatiProva::Rinomina(*admin, "Barcodes");

    risposte({vbYes, vbOK});
    ControllaChiaviRegistro();
    // Put back before the first ASSERT, which leaves the test at once when it fails and would skip
    // this line.
    DatiProva::Ripristina(*admin, "Barcodes");
    ASSERT_EQ(MsgBoxScript::shown().size(), 2);
    EXPECT_EQ(MsgBoxScript::shown()[0].text,
              "Questa Procedura Serve per Controllare e \rSistemare possibili errori del Database. Continare?");
    EXPECT_EQ(MsgBoxScript::shown()[0].title, "Attenzione!");
    EXPECT_EQ(MsgBoxScript::shown()[0].icon, int(vbQuestion));
    EXPECT_EQ(MsgBoxScript::shown()[1].text, "Operazione Completata Correttamente!");
    EXPECT_EQ(MsgBoxScript::shown()[1].title, "Conferma!");
    EXPECT_EQ(MsgBoxScript::shown()[1].icon, int(vbInformation));

    EXPECT_EQ(contatore("IDSoggetto"), 14);
    EXPECT_EQ(contatore("IDIVA"), 50);
    EXPECT_EQ(contatore("IDVariazioniServizio"), 30);
    EXPECT_EQ(contatore("IDDocumento"), 77);
    EXPECT_EQ(contatore("IDProd"), 500);
    EXPECT_EQ(contatore("IDSconosciuto"), 5);
    EXPECT_EQ(contatore("IDBarcode"), 1);
    // The table that cannot be read leaves one entry in the log; the user still gets the closing
    // message.
    EXPECT_EQ(ErrorLogCount(), 1) << ErrorLogText().toStdString();
    EXPECT_TRUE(ErrorLogLast().contains("ChiaveEsistente")) << ErrorLogLast().toStdString();

    // The next party key is a free one.
    EXPECT_EQ(conta("SELECT contatore_update('IDSoggetto')"), 15);
    // "No" changes nothing.
    contatoreImposta("IDIVA", 3);
    risposte({vbNo});
    ControllaChiaviRegistro();
    EXPECT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(contatore("IDIVA"), 3);
}

TEST_F(ChiaviTest, TheMapsGiveOnlyTheirOwnNames)
{
    // The lookup is exact, capitals included: "idsoggetto" finds nothing. A name outside the map
    // gives empty text and is not passed through.
    EXPECT_EQ(GetNomeCampoToNomeTabella("IDSoggetto"), "Soggetti");
    EXPECT_EQ(GetNomeCampoToNomeTabella("IDIVA"), "IVA");
    EXPECT_EQ(ChiaveColonnaGet("IDIVA"), "IDIva");
    EXPECT_EQ(ChiaveColonnaGet("IDVariazioniServizio"), "IDVariazioneServizio");
    EXPECT_EQ(GetNomeCampoToNomeTabella("idsoggetto"), "");
    EXPECT_EQ(GetNomeCampoToNomeTabella("Soggetti; DROP TABLE Soggetti"), "");
    soggetto(3, "CL");
    // True means that the key is free, whatever the name suggests: with party 3 alone in the
    // table, 2 gives true and 3 gives false.
    EXPECT_TRUE(ChiaveEsistente(*admin, "Soggetti", "IDSoggetto", 2));
    EXPECT_FALSE(ChiaveEsistente(*admin, "Soggetti", "IDSoggetto", 3));
    // A column that is not the table's key is refused with an exception, not answered with false.
    EXPECT_THROW(ChiaveEsistente(*admin, "Soggetti", "RagioneSociale", 2), Failure);
    int candidato = 0;
    // candidato goes in as the place to start and comes out moved on. From 0 the result is 1, so 0
    // is not given out as a key. From 3, which is taken, the result is 4 and candidato is left at
    // 5, ready for the next search.
    EXPECT_EQ(ChiaveLiberaGet(*admin, "Soggetti", "IDSoggetto", candidato), 1);
    candidato = 3;
    EXPECT_EQ(ChiaveLiberaGet(*admin, "Soggetti", "IDSoggetto", candidato), 4);
    EXPECT_EQ(candidato, 5);
}

class PuliziaTest : public ChiaviTest {
protected:
    void SetUp() override
    {
        ChiaviTest::SetUp();
        QSettings ini(ProgramFolder() + "/Nevari.ini", QSettings::IniFormat);
        // The file holds a hash; the tests type the plain text.
        ini.setValue(PasswordPuliziaChiave(), PasswordHashMake("Pulisci-Ora-77"));
        // Written to disk now, so that the tool finds the setting when it reads the file.
        ini.sync();
        // The example: the shop at 3, distributors 5 and 9, customers 6 and 20, a publisher and a
        // sub-publisher to delete, and a row of each kind that names them.
        soggetto(1, "ET");
        soggetto(2, "SE");
        soggetto(3, "ED");
        soggetto(5, "DL");
        soggetto(6, "CL");
        soggetto(9, "DL");
        soggetto(20, "CL");
        // Documents 1 and 3 name the distributors 9 and 5, and documents 2 and 4 the customers 20
        // and 6, so both kinds of party are followed through the same column.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore) VALUES (1, 1, 9), (2, 7, 20), (3, 1, 5), (4, 7, 6)");
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDDL, IDCliente) VALUES (1, 1, 9, 0), (2, 2, 0, 20)");
        esegui("INSERT INTO Prenotazioni (IDPrenotazione, IDCliente) VALUES (1, 6), (2, 20)");
        esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDCliente) VALUES (1, 20)");
        esegui("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL) VALUES (1, 9)");
        esegui("INSERT INTO Badge (codbadge, idcliente) VALUES ('4790000000017', 20), ('4790000000024', 6)");
        // The counter starts at the highest party key, as it would in a shop at work.
        contatoreImposta("IDSoggetto", 20);
    }
    QString colonna(const QString& sql) { return testo(sql); }
    // One text with a part for each table that names a party, parted by blanks: documents, their
    // rows, reservations, issues reserved, shortages and badges. Comparing it before and after
    // shows a missed reference in any of them.
    QString righe()
    {
        return QStringList{
            testo("SELECT string_agg(IDDocumento || ':' || IDFornitore, ',' ORDER BY IDDocumento) FROM Documenti"),
            testo("SELECT string_agg(IDDL || '/' || IDCliente, ',' ORDER BY IDDocumentoRiga) FROM DocumentiRighe"),
            testo("SELECT string_agg(IDCliente::text, ',' ORDER BY IDPrenotazione) FROM Prenotazioni"),
            testo("SELECT string_agg(IDCliente::text, ',') FROM PrenotazioniUscite"),
            testo("SELECT string_agg(IDDL::text, ',') FROM MancanzeEccedenze"),
            testo("SELECT string_agg(codbadge || '=' || idcliente, ',' ORDER BY codbadge) FROM Badge"),
        }.join(" ");
    }
};

TEST_F(PuliziaTest, TheCompactionExampleMovesEveryPartyAndWhatNamesIt)
{
    MsgBoxScript::installInput({"Pulisci-Ora-77"});
    // Yes to start, Yes to delete, OK, Yes to compact, OK: one answer for each box, in the order
    // of the list below.
    risposte({vbYes, vbYes, vbOK, vbYes, vbOK});
    PulisciTabellaSoggetti();
    ASSERT_EQ(MsgBoxScript::inputsShown().size(), 1);
    EXPECT_EQ(MsgBoxScript::inputsShown()[0].text, "Inserire la PASSWORD per PULIRE la tabella SOGGETTI!");
    EXPECT_EQ(MsgBoxScript::inputsShown()[0].title, "PASSWORD");
    QStringList visti;
    for (const MsgBoxShown& m : MsgBoxScript::shown())
        visti << m.title + ": " + m.text;
    EXPECT_EQ(visti, (QStringList{
                         "ATTENZIONE!: Questa Procedura ELIMINA TUTTI gli EDITORI presenti nel Database \re CAMBIA gli ID di "
                         "TUTTI i SOGGETTI rimanenti! \rSIETE SICURI DI CONTINUARE CON QUESTA OPERAZIONE?",
                         "ATTENZIONE!: Procedere con l'ELIMINAZIONE degli EDITORI?",
                         "Cancella Editori: Operazione Completata!",
                         "ATTENZIONE!: Procedere con la COMPATTAZIONE dei SOGGETTI?",
                         "FINE: Operazione Completata!",
                     }));
    // ET1 and SE2 are deleted. The distributors come first, 5 to 1 and 9 to 2; the shop stays at
    // 3; then the customers, 6 to 4 and 20 to 5.
    EXPECT_EQ(soggetti(), "DL1,DL2,ED3,CL4,CL5");
    // The same moves seen from the other tables: document 1 goes from 9 to 2, document 2 from 20
    // to 5. A 0 names no party and stays 0.
    EXPECT_EQ(righe(), "1:2,2:5,3:1,4:4 2/0,0/5 4,5 5 2 4790000000017=5,4790000000024=4");
    // One past the last key given, which is 5.
    EXPECT_EQ(contatore("IDSoggetto"), 6);
    EXPECT_EQ(ErrorLogText(), QString());
}

TEST_F(PuliziaTest, AWrongPasswordChangesNothing)
{
    const QString prima = soggetti() + righe();
    // Wrong capitals, no answer, and the right word with a blank at the end: the answer is neither
    // trimmed nor folded.
    for (const char* risposta : {"pulisci-ora-77", "", "Pulisci-Ora-77 "}) {
        SCOPED_TRACE(risposta);
        MsgBoxScript::installInput({risposta});
        // Yes to everything, so that the password alone can stop the tool. One box shown means
        // that it stopped before the first question.
        risposte({vbYes, vbYes, vbYes, vbYes, vbYes});
        PulisciTabellaSoggetti();
        ASSERT_EQ(MsgBoxScript::shown().size(), 1);
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "PassWord SBAGLIATA!");
        EXPECT_EQ(MsgBoxScript::shown()[0].title, "Nevari");
        EXPECT_EQ(soggetti() + righe(), prima);
    }
    // Without the setting the tool opens for no answer: it says so and where the password is set.
    QSettings ini(ProgramFolder() + "/Nevari.ini", QSettings::IniFormat);
    // The whole setting is removed, which differs from a wrong answer: the tool must not even ask.
    ini.remove(PasswordPuliziaChiave());
    ini.sync();
    MsgBoxScript::installInput({""});
    risposte({vbYes});
    PulisciTabellaSoggetti();
    ASSERT_EQ(MsgBoxScript::shown().size(), 1);
    EXPECT_EQ(MsgBoxScript::shown()[0].text, PasswordPuliziaNonImpostata());
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains("non è impostata"));
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains("Nevari.ini"));
    EXPECT_TRUE(MsgBoxScript::shown()[0].text.contains("[Manutenzione]"));
    // No password box came up, so the empty answer installed above was not used.
    EXPECT_TRUE(MsgBoxScript::inputsShown().isEmpty());
    EXPECT_EQ(soggetti() + righe(), prima);
    EXPECT_EQ(contatore("IDSoggetto"), 20);
}

TEST_F(PuliziaTest, NoToTheDeletionStillOffersTheCompactionAndAFailureUndoesIt)
{
    // The publishers stay; a reservation table that cannot be written fails the compaction.
    DatiProva::Rinomina(*admin, "PrenotazioniUscite");
    // Only the parties are copied here. righe() reads the renamed table as well and would fail, so
    // its expected value is written out below.
    const QString prima = soggetti();
    MsgBoxScript::installInput({"Pulisci-Ora-77"});
    // The No refuses the deletion, and the Yes in fourth place still accepts the compaction.
    risposte({vbYes, vbNo, vbOK, vbYes, vbOK});
    PulisciTabellaSoggetti();
    // Needed before righe() can read the table again, and before an ASSERT can leave the test.
    DatiProva::Ripristina(*admin, "PrenotazioniUscite");
    QStringList visti;
    for (const MsgBoxShown& m : MsgBoxScript::shown())
        visti << m.title + ": " + m.text;
    ASSERT_EQ(visti.size(), 5);
    EXPECT_EQ(visti[2], "Cancella Editori: Operazione Annullata!");
    EXPECT_EQ(MsgBoxScript::shown()[2].icon, int(vbCritical));
    EXPECT_EQ(visti[4], "FINE: Impossibile completare l'operazione: nessun soggetto è stato cambiato.");
    EXPECT_EQ(soggetti(), prima);
    // These are the keys from the set-up. Any reference moved before the failing table was reached
    // has gone back with the transaction.
    EXPECT_EQ(righe(), "1:9,2:20,3:5,4:6 9/0,0/20 6,20 20 9 4790000000017=20,4790000000024=6");
    EXPECT_EQ(contatore("IDSoggetto"), 20);
    EXPECT_TRUE(ErrorLogLast().contains("CompattaSoggetti")) << ErrorLogLast().toStdString();
}

// A party below the first free key keeps it, and the next party is offered that same key.
TEST_F(ChiaviTest, APartyBelowTheFirstFreeKeyKeepsItAndTheNextOneTakesTheKey)
{
    for (const auto& [id, tipo] : {std::pair{1, "DL"}, {4, "DL"}, {2, "CL"}, {7, "CL"}, {9, "VE"}, {12, "FO"}})
        soggetto(id, tipo);
    // Supplier and carrier are two columns of one row, and each must follow its own party.
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Vettore) VALUES (1, 107, 12, 9)");
    InTransazione(*admin, [&] { CompattaSoggetti(*admin); });
    // DL1 keeps its key and DL4 takes 3, the first free one, since CL2 still holds 2. CL2 keeps
    // its key, and CL7 takes the 4 that DL4 left. The supplier then goes from 12 to 5 and the
    // carrier from 9 to 6.
    EXPECT_EQ(soggetti(), "DL1,CL2,DL3,CL4,FO5,VE6");
    EXPECT_EQ(testo("SELECT IDFornitore || '/' || Vettore FROM Documenti"), "5/6");
}

}  // namespace

// The counter's customer keeps its key through the compaction: the sale finds it there.
TEST_F(ChiaviTest, TheCounterCustomerKeepsItsKeyWhenThePartiesAreCompacted)
{
    for (const auto& [id, tipo] : {std::pair{3, "DL"}, {7, "CL"}, {9, "CL"}})
        soggetto(id, tipo);
    // This row holds the key of the counter's customer, here party 7.
    esegui("UPDATE Parametri SET Valore = '7' WHERE IDParametro = 100");
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore) VALUES (1, 7, 7), (2, 9, 9)");
    InTransazione(*admin, [&] { CompattaSoggetti(*admin); });
    // DL3 goes to 1 and CL9 to 2, while CL7 stays although lower keys are free. The result has a
    // gap from 3 to 6, which is right here.
    EXPECT_EQ(soggetti(), "DL1,CL2,CL7");
    // Document 1 still names 7, and document 2 has followed its customer from 9 to 2.
    EXPECT_EQ(testo("SELECT string_agg(IDDocumento || ':' || IDFornitore, ',' ORDER BY IDDocumento) FROM Documenti"), "1:7,2:2");
}
