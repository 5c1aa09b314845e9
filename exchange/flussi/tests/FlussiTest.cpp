/*
 * Checks the InfoRiv exchange against real folders and a real database: naming and writing
 * outgoing files, listing, importing and archiving incoming ones. The outgoing tests set the clock
 * in adesso, queue a message, call DLInfoRivFlussoWrite, and then compare three things that must
 * agree: the files in OUTPUT, the counter kept on the distributor's row and the send date stamped
 * on the message. The incoming tests put files in INPUT and compare return values, recorded
 * operations and error log lines. The expected names and counts depend on the order of the calls
 * inside each test.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FlussiProva.h"
#include "InfoRivGen.h"
#include "exchange/flussi/FlussiInfoRiv.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "tests/support/ErrorLog.h"

namespace {

// Reduces a listing to its file names in the order received, so that one comparison checks both
// content and sorting.
QStringList voci(const ElencoFlussi& e)
{
    QStringList n;
    for (const FlussoInfoRiv& f : e)
        n.append(f.Name);
    return n;
}

}  // namespace

class FlussiUscitaTest : public FlussiTest {
protected:
    // Source of the message ids: each call takes the next number, so a test can queue several
    // messages without a key clash.
    int messaggi = 0;
    // A message of the shop for the distributor, waiting to be sent.
    int messaggioInAttesa()
    {
        ++messaggi;
        // InfoRivDataInvio is left out of the insert; spedito() takes a null there as not yet
        // sent.
        esegui(QStringLiteral("INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Riferito, IDBolla, Oggetto, Priorita, Testo) "
                              "VALUES (?, 'MR', 100, '2025-12-13', 'N', 0, 'Saluti', 'A', 'Buongiorno')"),
               {messaggi});
        return messaggi;
    }
    bool spedito(int id) { return !valore(QStringLiteral("SELECT InfoRivDataInvio FROM Messaggi WHERE IDMessaggio = ?"), {id}).isNull(); }
    int contatore() { return valore(QStringLiteral("SELECT InfoRivCounter FROM Soggetti WHERE IDSoggetto = 100")).toInt(); }
};

// Two writes on 14 December give 25121401 and 25121402; the first on the 15th starts again at
// 25121501. A new message is queued before each of these writes, because a write with nothing
// pending leaves no file.
TEST_F(FlussiUscitaTest, OutgoingFilesAreNamedAfterTheDayAndItsNumber)
{
    CInfoRivWriter writer;
    adesso = QDateTime(QDate(2025, 12, 14), QTime(9, 0));
    const int primo = messaggioInAttesa();
    ASSERT_TRUE(DLInfoRivFlussoWrite(writer, kDL)) << ErrorLogText().toStdString();
    EXPECT_TRUE(spedito(primo));
    const int secondo = messaggioInAttesa();
    ASSERT_TRUE(DLInfoRivFlussoWrite(writer, kDL));
    EXPECT_TRUE(spedito(secondo));
    adesso = QDateTime(QDate(2025, 12, 15), QTime(8, 0));
    messaggioInAttesa();
    ASSERT_TRUE(DLInfoRivFlussoWrite(writer, kDL));
    EXPECT_EQ(nomi(output()), (QStringList{"25121401.DAT", "25121402.DAT", "25121501.DAT"}));
    EXPECT_TRUE(leggi(output() + "/25121401.DAT").startsWith("MR123"));

    // Nothing pending: no file, and the number is used up.
    EXPECT_TRUE(DLInfoRivFlussoWrite(writer, kDL));
    EXPECT_EQ(nomi(output()).size(), 3);
    // The 15th has one file but the counter says 2: the empty run took number 2, so the next file
    // of that day would be 25121502.DAT.
    EXPECT_EQ(contatore(), 2);
    // The counter's date is stored at midnight, without the 8:00 of the clock.
    EXPECT_EQ(valore("SELECT InfoRivCounterData FROM Soggetti WHERE IDSoggetto = 100").toDateTime(), QDateTime(QDate(2025, 12, 15), QTime(0, 0)));
    EXPECT_TRUE(ErrorLogLines().isEmpty()) << ErrorLogText().toStdString();
}

TEST_F(FlussiUscitaTest, TheCounterStartsEachDayAtOne)
{
    adesso = QDateTime(QDate(2025, 12, 14), QTime(9, 0));
    // The empty date of a party saved by the register, then an earlier day of the counter.
    EXPECT_EQ(DLInfoRivCounterGet(kDL, QDate(2025, 12, 14)), 1);
    EXPECT_EQ(DLInfoRivCounterGet(kDL, QDate(2025, 12, 14)), 2);
    // The change of day resets the count: without it this request would give 3.
    EXPECT_EQ(DLInfoRivCounterGet(kDL, QDate(2025, 12, 15)), 1);
    // Not a distributor, or no party at all: 0 and nothing changes.
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (300, 'ED', 'Editore')");
    EXPECT_EQ(DLInfoRivCounterGet(300, QDate(2025, 12, 15)), 0);
    EXPECT_EQ(DLInfoRivCounterGet(999, QDate(2025, 12, 15)), 0);
    EXPECT_EQ(valore("SELECT InfoRivCounter FROM Soggetti WHERE IDSoggetto = 300").toInt(), 0);

    // A row without a counter date (a database where the column allows it) counts as the empty
    // date: its first request gives 1, not a number that writes no file.
    esegui("ALTER TABLE Soggetti ALTER COLUMN InfoRivCounterData DROP NOT NULL");
    // The leftover 7 shows that the old count is dropped: carrying it on would give 8.
    esegui("UPDATE Soggetti SET InfoRivCounter = 7, InfoRivCounterData = NULL WHERE IDSoggetto = 200");
    EXPECT_EQ(DLInfoRivCounterGet(kAltroDL, QDate(2025, 12, 15)), 1);
    EXPECT_EQ(valore("SELECT InfoRivCounterData FROM Soggetti WHERE IDSoggetto = 200").toDateTime(), QDateTime(QDate(2025, 12, 15), QTime(0, 0)));
}

// Covers the search for a free name. The name has room for two digits only, so counter values from
// 100 on repeat earlier endings and an existing file must be stepped over, not replaced.
TEST_F(FlussiUscitaTest, ANameInTheOutputFolderIsNeverWrittenAgain)
{
    CInfoRivWriter writer;
    adesso = QDateTime(QDate(2025, 12, 14), QTime(9, 0));
    struct Caso {
        const char* nome;
        int contatore;         // counter of the day before the write
        QStringList presenti;  // waiting in OUTPUT
        QString atteso;
    };
    // Counter 2 asks for 03, which is taken even though its extension is in lower case, so 04 is
    // used. Counter 99 goes to 100, written as 00. With 00 and 01 both present, 100 and 101 are
    // passed over and 102 gives 02.
    const QList<Caso> casi = {
        {"the next number is taken", 2, {"25121403.dat"}, "25121404.DAT"},
        {"from 100 on the last two digits", 99, {}, "25121400.DAT"},
        {"a repeated two-digit name is passed over", 99, {"25121400.DAT", "25121401.DAT"}, "25121402.DAT"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an empty folder, or the file written by the case before could take
        // a name this one expects to be free.
        QDir(output()).removeRecursively();
        QDir().mkpath(output());
        for (const QString& n : c.presenti)
            scrivi(output() + '/' + n, "vecchio " + n.toLatin1());
        esegui("UPDATE Soggetti SET InfoRivCounter = ?, InfoRivCounterData = '2025-12-14' WHERE IDSoggetto = 100", {c.contatore});
        // The message of the previous case is already stamped, so each case needs a new one to
        // have something to write.
        const int id = messaggioInAttesa();
        ASSERT_TRUE(DLInfoRivFlussoWrite(writer, kDL)) << ErrorLogText().toStdString();
        EXPECT_TRUE(spedito(id));
        EXPECT_TRUE(leggi(output() + '/' + c.atteso).startsWith("MR123"));
        // The old content must survive, which proves the file was skipped and not overwritten with
        // a new flow.
        for (const QString& n : c.presenti)
            EXPECT_EQ(leggi(output() + '/' + n), "vecchio " + n.toLatin1());
    }

    // Every name of the day taken: nothing written, nothing stamped.
    QDir(output()).removeRecursively();
    QDir().mkpath(output());
    // Numbers 0 to 99 give all the two-digit endings of the day, so the search must give up
    // instead of going round for ever.
    for (int i = 0; i < 100; ++i)
        scrivi(output() + '/' + FlussoNomeUscita(QDate(2025, 12, 14), i), "vecchio");
    const int id = messaggioInAttesa();
    const int errori = ErrorLogCount();
    EXPECT_FALSE(DLInfoRivFlussoWrite(writer, kDL));
    EXPECT_FALSE(spedito(id));
    EXPECT_EQ(nomi(output()).size(), 100);
    // Giving up reports exactly one error, and the message stays pending for a later run.
    EXPECT_EQ(ErrorLogCount(), errori + 1);
}

// A message may be stamped only when its file was written; stamped too early, it would never be
// picked up again. Removing the folder forces the failure.
TEST_F(FlussiUscitaTest, AFailedWriteStampsNothing)
{
    CInfoRivWriter writer;
    adesso = QDateTime(QDate(2025, 12, 14), QTime(9, 0));
    const int id = messaggioInAttesa();
    QDir(output()).removeRecursively();  // the folder is missing
    EXPECT_FALSE(DLInfoRivFlussoWrite(writer, kDL));
    EXPECT_FALSE(spedito(id));
    EXPECT_FALSE(ErrorLogLines().isEmpty());
}

TEST_F(FlussiTest, AListingKeepsTheExtensionInAnyCaseSortedByName)
{
    // Each file contains its own name, so the size expected below is the 12 characters of
    // 14121501.dat.
    for (const char* n : {"14121502.DAT", "14121501.dat", "14121501.ZIP", "14121401.OLD"})
        scrivi(input() + '/' + n, QByteArray(n));
    const std::optional<ElencoFlussi> e = DLInfoRivFlussiGet(kDL, true, kFlussoDat);
    ASSERT_TRUE(e);
    EXPECT_EQ(voci(*e), (QStringList{"14121501.dat", "14121502.DAT"}));
    EXPECT_EQ(e->at(0).NameNoExt, "14121501");
    EXPECT_EQ(e->at(0).Path, input());
    EXPECT_EQ(e->at(0).Size, 12);
    const std::optional<ElencoFlussi> view = DLInfoRivFlussiView(kDL, true, "ZIP");
    ASSERT_TRUE(view);
    EXPECT_EQ(voci(*view), QStringList{"14121501.ZIP"});
    ASSERT_TRUE(DLInfoRivFlussiView(kDL, false, kFlussoDat));
    // An existing folder with no match gives an empty list, whereas a missing folder gives no
    // value at all; callers can tell the two apart.
    EXPECT_TRUE(DLInfoRivFlussiView(kDL, false, kFlussoDat)->isEmpty());
    EXPECT_TRUE(ErrorLogLines().isEmpty());

    // A missing folder: the view is silent, the listing reports.
    QDir(input()).removeRecursively();
    EXPECT_FALSE(DLInfoRivFlussiView(kDL, true, kFlussoDat));
    EXPECT_TRUE(ErrorLogLines().isEmpty());
    EXPECT_FALSE(DLInfoRivFlussiGet(kDL, true, kFlussoDat));
    EXPECT_EQ(ErrorLogCount(), 1);
}

// Party 150 sits between the two good ones and has a null code. It must be dropped from the list
// without disturbing the others, and the callback must receive one warning that names it.
TEST_F(FlussiTest, TheDistributorListLeavesOutOneWithoutCode)
{
    esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG) VALUES (150, 'DL', 'Senza Codice', NULL)");
    QStringList avvisi;
    const QList<DistributoreInfoRiv> elenco = DLElenca([&](const QString& t) { avvisi.append(t); });
    ASSERT_EQ(elenco.size(), 2);
    EXPECT_EQ(elenco.at(0).IDSoggetto, 100);
    EXPECT_EQ(elenco.at(1).RagioneSociale, "Distribuzione Due");
    EXPECT_EQ(avvisi, QStringList{"Rilevato DL Senza Codice con CodiceFIEG non valorizzato."});
}

TEST_F(FlussiTest, AnImportRecordsTheFileAndItsCountsThenGivesTheReadersResult)
{
    InfoRivGen::Parametri p;
    p.fieg = "123";
    // Two TR rows and three PA rows give known counts to look for in the recorded entries.
    QList<InfoRivGen::Riga> righe = InfoRivGen::Genera("TR", p, 2) + InfoRivGen::Genera("PA", p, 3);
    scrivi(input() + "/14121501.DAT", InfoRivGen::Unisci(righe, false));
    LettoreFlussi lettore;
    int collegati = 0;
    // The hook only counts its calls: the import must offer the reader to it once.
    lettore.collega = [&](CInfoRivReader&) { ++collegati; };
    EXPECT_EQ(InfoRivFlussoImport(lettore, kDL, input(), "14121501.DAT"), 0) << ErrorLogText().toStdString();
    EXPECT_EQ(collegati, 1);

    Query q(*admin, "SELECT Messaggio FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO' ORDER BY IDOperazioneLog");
    q.execOrThrow();
    QStringList entries;
    while (q.next())
        entries.append(q.value(0).toString());
    // One entry for the file and then one for each table of the reader, in the order of Tables(),
    // including tables with no rows such as BC.
    ASSERT_EQ(entries.size(), 1 + int(lettore.InfoRivReader->Tables().size()));
    EXPECT_EQ(entries.at(0), "Flusso InfoRiv: " + input() + "/14121501.DAT");
    EXPECT_TRUE(entries.contains("TR 2"));
    EXPECT_TRUE(entries.contains("PA 3"));
    EXPECT_TRUE(entries.contains("BC 0"));
    int i = 1;
    for (const auto& t : lettore.InfoRivReader->Tables())
        EXPECT_EQ(entries.at(i++), t->Key() + ' ' + QString::number(t->RecordCount()));

    // A file the reader cannot open: 2, and nothing recorded.
    EXPECT_EQ(InfoRivFlussoImport(lettore, kDL, input(), "manca.DAT"), 2);
    // The count is still that of the first import, so the failed one added no entry, not even the
    // file name.
    EXPECT_EQ(valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'INFORIV_INFO'").toInt(), entries.size());
}

// Moving to the OLD extension in the same folder acts as a rename that replaces an earlier
// archive. The second move fails and logs one error because its source is gone; the second removal
// fails for the same reason.
TEST_F(FlussiTest, ArchivingReplacesAnOldFileAndRemovingNeedsTheFile)
{
    scrivi(input() + "/14121501.DAT", "nuovo");
    scrivi(input() + "/14121501.OLD", "vecchio");
    EXPECT_TRUE(InfoRivFlussoMove("123", input(), "14121501.DAT", kFlussoOld, input()));
    EXPECT_EQ(nomi(input()), QStringList{"14121501.OLD"});
    EXPECT_EQ(leggi(input() + "/14121501.OLD"), "nuovo");
    EXPECT_FALSE(InfoRivFlussoMove("123", input(), "14121501.DAT", kFlussoOld, input()));
    EXPECT_EQ(ErrorLogCount(), 1);

    EXPECT_TRUE(InfoRivFlussoRemove(input() + "/14121501.OLD"));
    EXPECT_FALSE(InfoRivFlussoRemove(input() + "/14121501.OLD"));
    EXPECT_TRUE(nomi(input()).isEmpty());
}
