/*
 * Drives the catalogue load window through its own widgets and checks its message list, its
 * buttons, the file on disk and the database rows. A test builds catalogue bytes with InfoRivGen,
 * writes them to a file, hands that file to the window and clicks. Message boxes are answered from
 * a script that must be installed before the click that opens them. The window, its list and the
 * database persist within a test, so later steps start from what earlier ones left.
 */
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "core/Globals.h"
#include "inforiv/caricamento/frmInfoRivFSInitialize.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

using InfoRivGen::Ordine;
using InfoRivGen::Riga;

namespace {

class FinestraTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the subject row is inserted through admin. The
        // window is built last, with the subject stored and the message box script already in
        // place.
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, 5010, QStringLiteral("DL"), QStringLiteral("Distributore"), QStringLiteral("123"), QStringLiteral("0456"));
        MsgBoxScript::install();
        f = std::make_unique<frmInfoRivFSInitialize>();
    }
    void TearDown() override
    {
        // The window goes before the script and the base fixture it was built on.
        f.reset();
        MsgBoxScript::uninstall();
        AlLavoroTest::TearDown();
    }
    QString scrivi(const QByteArray& b)
    {
        const QString path = folder() + QStringLiteral("/catalogo.dat");
        QFile file(path);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The QFile destructor closes and flushes the file on return, before the window
        // reads it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(b);
        return path;
    }
    static QByteArray unisci(const QList<Riga>& righe)
    {
        QByteArray b;
        for (const Riga& r : righe)
            b += r.bytes + "\r\n";
        return b;
    }
    QString scegli(const QByteArray& b)
    {
        const QString path = scrivi(b);
        f->txtFilePath->setText(path);
        f->InfoRivInformation(path);
        return path;
    }
    // The messages without their date and time.
    QStringList messaggi() const
    {
        QStringList out;
        for (int i = 0; i < f->lstMsg->count(); ++i)
            out << f->lstMsg->item(i)->text().mid(20);
        return out;
    }
    // Matches by prefix because some messages end with a time that changes at every run.
    bool contiene(const QString& inizio) const
    {
        for (const QString& m : messaggi())
            if (m.startsWith(inizio))
                return true;
        return false;
    }
    int caricaStor() { return valore("SELECT count(*) FROM OperazioniLog WHERE IDTipoOperazione = 'CARICA_STOR'").toInt(); }
    std::unique_ptr<frmInfoRivFSInitialize> f;
};

}  // namespace

TEST_F(FinestraTest, LEsameDelFileMostraIConteggiEL_ordine)
{
    InfoRivGen::Parametri p;
    p.titoli = 2;
    p.righe = 1;
    EXPECT_FALSE(f->cmdLoad->isEnabled());
    scegli(unisci(InfoRivGen::Catalogo(p, Ordine::APFS)));
    // Two titles with one issue each give 2 AP + 2 FS = 4 records. The first message is skipped,
    // not checked.
    EXPECT_EQ(messaggi().mid(1), (QStringList{"Il file selezionato contiene i seguenti dati:", "Totale Record: 4", "Totale Record AP: 2",
                                              "Totale Record FS: 2", "Record in ordine APFS"}));
    EXPECT_TRUE(f->cmdLoad->isEnabled());
    // contiene() searches the whole list, so it is emptied to keep messages about the previous
    // file from satisfying the next checks.
    f->lstMsg->clear();
    scegli(unisci(InfoRivGen::Catalogo(p, Ordine::APFS, true, true)));
    EXPECT_TRUE(contiene("Totale Record @AP: 2"));
    EXPECT_TRUE(contiene("Totale Record @FO: 2"));
    f->lstMsg->clear();
    scegli(unisci(InfoRivGen::Catalogo(p, Ordine::APPoiFS)));
    EXPECT_TRUE(contiene("Record in ordine APAP"));
    f->InfoRivInformation(folder() + QStringLiteral("/manca.dat"));
    EXPECT_EQ(messaggi().last(), "Impossibile recuperare informazioni sul file di flusso selezionato.");
    EXPECT_FALSE(f->cmdLoad->isEnabled());
}

TEST_F(FinestraTest, IlCaricamentoRiferisceCompattaERegistra)
{
    InfoRivGen::Parametri p;
    p.titoli = 3;
    p.righe = 2;
    scegli(unisci(InfoRivGen::Catalogo(p, Ordine::APFS)));
    // Answering No must leave the database untouched and start no compaction.
    MsgBoxScript::install({vbNo});
    f->cmdLoad->click();
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite").toInt(), 0);
    EXPECT_FALSE(contiene("Compattazione"));

    // Yes starts the load, OK closes the final box. 3 titles x 2 issues = 6 rows.
    MsgBoxScript::install({vbYes, vbOK});
    f->cmdLoad->click();
    EXPECT_EQ(valore("SELECT count(*) FROM Uscite WHERE IDDL = 5010").toInt(), 6);
    EXPECT_TRUE(contiene("Operazione completata alle ore "));
    EXPECT_EQ(messaggi().mid(messaggi().size() - 2), (QStringList{"Compattazione database in corso...", "Operazione completata "}));
    EXPECT_EQ(MsgBoxScript::shown().last().text, "Operazione completata");
    EXPECT_EQ(caricaStor(), 1);
    EXPECT_EQ(f->cmdLoad->text(), "&Elabora");
    EXPECT_FALSE(f->cmdLoad->isEnabled());

    // "Annulla" during the next load; then a compaction that fails writes no entry.
    scegli(unisci(InfoRivGen::Catalogo(p, Ordine::APFS)));
    gDBAdminPassword = QStringLiteral("sbagliata");
    MsgBoxScript::install({vbYes});
    bool bloccati = false;
    // click() returns only when the load is over, so the zero timer has to fire from the events
    // handled during the load. The load button stays enabled then, and a second click on it
    // interrupts.
    QTimer::singleShot(0, f.get(), [&] {
        bloccati = f->txtFilePath->isReadOnly() && !f->CMDiNVERTI->isEnabled() && f->cmdLoad->isEnabled();
        f->cmdLoad->click();
    });
    f->cmdLoad->click();
    EXPECT_TRUE(bloccati);
    EXPECT_TRUE(contiene("Operazione interrotta dall'utente. Ore "));
    EXPECT_EQ(messaggi().last(), "Operazione fallita");
    EXPECT_EQ(caricaStor(), 1);
    // The earlier load left 6 issues; fewer now shows that the old ones were removed and the new
    // ones not all written.
    EXPECT_LT(valore("SELECT count(*) FROM Uscite WHERE IDDL = 5010").toInt(), 6);
}

TEST_F(FinestraTest, UnFileCheNonEsisteELoDiceELasciaIPulsanti)
{
    // A path typed by hand that names no file: both buttons say so and stay usable.
    const QString manca = folder() + QStringLiteral("/manca.dat");
    f->txtFilePath->setText(manca);
    // click() does nothing on a disabled button, so the loop would prove nothing without this.
    ASSERT_TRUE(f->cmdLoad->isEnabled());
    for (QPushButton* b : {f->cmdLoad, f->CMDiNVERTI}) {
        MsgBoxScript::install();
        // Empties the record of boxes so that the count of one belongs to this button alone.
        MsgBoxScript::clearShown();
        b->click();
        ASSERT_EQ(MsgBoxScript::shown().size(), 1) << b->objectName().toStdString();
        EXPECT_EQ(MsgBoxScript::shown()[0].text, "Il file indicato non esiste: " + manca);
        EXPECT_TRUE(f->cmdLoad->isEnabled());
        EXPECT_TRUE(f->CMDiNVERTI->isEnabled());
        EXPECT_TRUE(f->cmdFileBrowse->isEnabled());
    }
    EXPECT_EQ(messaggi().last(), "Il file indicato non esiste: " + manca);
    EXPECT_EQ(caricaStor(), 0);
}

TEST_F(FinestraTest, LInversioneScambiaLeCoppieByteperByte)
{
    InfoRivGen::Parametri p;
    p.titoli = 2;
    p.righe = 1;
    const QList<Riga> fsap = InfoRivGen::Catalogo(p, Ordine::FSAP);
    QList<Riga> fuori = fsap;
    fuori << InfoRivGen::Genera(QStringLiteral("MB"), p, 1);  // a stray record stays in its place
    const QString path = scegli(unisci(fuori));
    f->CMDiNVERTI->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Records 0-1 and 2-3 swap within their pairs; the stray one, index 4, has no partner and
    // remains last.
    EXPECT_EQ(file.readAll(), unisci({fsap[1], fsap[0], fsap[3], fsap[2], fuori[4]}));
    // The same QFile is opened again below, and open() fails on a file that is already open.
    file.close();
    EXPECT_EQ(MsgBoxScript::shown().last().text, "Converisone effettuata");
    EXPECT_TRUE(f->CMDiNVERTI->isEnabled());

    // An @AP line cannot go into the work table: the file stays as it was.
    QList<Riga> lunga = fsap;
    lunga << InfoRivGen::Genera(QStringLiteral("@AP"), p, 1);
    const QByteArray prima = unisci(lunga);
    scegli(prima);
    f->CMDiNVERTI->click();
    // scrivi() reuses one file name, so this object now reads the second content.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), prima);
    EXPECT_FALSE(f->CMDiNVERTI->isEnabled());
}
