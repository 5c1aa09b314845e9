/*
 * Writes the notes, rows, issues and claims that the goods tests start from, and reads back what
 * the tested code stored. A test makes issues and a note first, then the rows that name both, then
 * any claims on those rows. The writers do not adjust one another's figures, so a test has to pass
 * a stock that already agrees with its claims. The readers turn records into short strings, which
 * lets a whole outcome be compared at once.
 */
#pragma once

#include <QDateTime>
#include <QStringList>
#include <memory>

#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/WindowRegistry.h"
#include "tests/support/DatiProva.h"
#include "platform/Connection.h"
#include "tests/support/AlLavoro.h"

// Delivery notes to check: distributor 20 (FIEG code "123") sends claims, distributor 21 (code
// "999") has its counts set the stock. Issues are made with their title, stock and supplied
// copies; notes and rows are written as the import leaves them.
class BollaProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, 20, "DL", "Distribuzione Nord", "123");
        DatiProva::Soggetto(*admin, 21, "DL", "Edicole Riunite", "999");
    }

    // An issue of its own title: stock, supplied and returned copies.
    void uscita(int IDUscita, const QString& testata, int giacenza, int fornite, int rese = 0, const QString& barcode = QString(),
                const QString& sovraprezzo = QStringLiteral("0"), int IDTipoProdotto = 2)
    {
        // The title's key is the issue's plus 1000, so a test can add a second issue of the same
        // title: 500 belongs to 1500.
        DatiProva::Titolo(*admin, IDUscita + 1000, testata, IDTipoProdotto, 20);
        DatiProva::Uscita(*admin, IDUscita, IDUscita + 1000, QString::number(IDUscita % 100));
        // An empty barcode is stored as null. The surcharge travels as text and is cast by the
        // server, which keeps its decimals exact.
        esegui("UPDATE Uscite SET Giacenza = ?, CopieFornite = ?, CopieRese = ?, BarcodeAddon = ?, SovraprezzoEuro = ?::numeric WHERE IDUscita = ?",
               {giacenza, fornite, rese, barcode.isEmpty() ? QVariant() : QVariant(barcode), sovraprezzo, IDUscita});
    }
    void bolla(int IDDocumento, int IDDL, qint64 numero, const QDate& data, int tipo = 1, const QVariant& totale = QStringLiteral("100.50"))
    {
        // 60 and 40.5 add up to the default total of 100.50 and stay as they are when a test
        // passes another total.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, TotaleBolla, TotaleFIEG, TotaleAltri) "
               "VALUES (?, ?, ?, ?, ?, ?::numeric, 60, 40.5)",
               {IDDocumento, tipo, numero, QDateTime(data, QTime(0, 0)), IDDL, totale});
    }
    // A row of a note; the copies entered stock at import.
    void riga(int IDDocumentoRiga, int IDDocumento, int numeroRiga, int IDUscita, int qta, const QString& tipoRecord = QStringLiteral("FO"),
              int causale = 66, const QVariant& contoDeposito = QVariant(), const QVariant& spunta = false,
              const QString& prezzoNetto = QStringLiteral("0.80"))
    {
        // One quantity fills Qta, QtaRec and GiacenzaMossa, but the stock in Uscite is not
        // touched. IDDL is 20 even on a note of distributor 21.
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, QtaRec, PrezzoNetto, PrezzoCopertina, "
               "TipoRecord, IDCausaleMovimento, ContoDepositoNonFatturato, Spunta, IDDL, GiacenzaMossa) "
               "VALUES (?, ?, ?, ?, ?, ?, ?::numeric, 1.20, ?, ?, ?, ?, 20, ?)",
               {IDDocumentoRiga, IDDocumento, numeroRiga, IDUscita, qta, qta, prezzoNetto, tipoRecord, causale, contoDeposito, spunta, qta});
    }
    // The copies are a positive number and the type gives the direction: "M" for missing, "E" for
    // excess. A null send time means that the claim has not been sent.
    void richiesta(int id, int IDDocumento, int IDDocumentoRiga, int IDUscita, const QString& tipo, int copie, const QVariant& inviata = QVariant())
    {
        esegui("INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, CopieRichieste, TipoRichiesta, IDDocumento, "
               "IDDocumentoRiga, InfoRivDataInvio) VALUES (?, 20, ?, ?, ?, ?, ?, ?)",
               {id, IDUscita, copie, tipo, IDDocumento, IDDocumentoRiga, inviata});
    }
    // Every later statement of that kind on the table fails.
    void guasta(const QString& tabella, const QString& evento)
    {
        esegui("CREATE OR REPLACE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'guasto'; END $$");
        // The trigger fires per row, so a statement that matches no row still succeeds. Its name
        // holds only the table, so a second call for the same table would clash.
        esegui(QStringLiteral("CREATE TRIGGER guasto_%1 BEFORE %2 ON %1 FOR EACH ROW EXECUTE FUNCTION guasto()").arg(tabella, evento));
    }

    // trim_scale drops trailing zeros, so 8.00 reads "8" whatever the column's scale.
    QString giacenza(int IDUscita) { return testo("SELECT trim_scale(Giacenza)::text FROM Uscite WHERE IDUscita = ?", {IDUscita}); }
    QString fornite(int IDUscita) { return testo("SELECT trim_scale(CopieFornite)::text FROM Uscite WHERE IDUscita = ?", {IDUscita}); }
    // The claims of a row: "M2"; empty when none.
    QString richieste(int IDDocumentoRiga)
    {
        Query q(*admin, "SELECT TipoRichiesta || CopieRichieste FROM MancanzeEccedenze WHERE IDDocumentoRiga = ? ORDER BY 1", {IDDocumentoRiga});
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r.join(QLatin1Char(','));
    }
    // A null tick reads as false here, though the note's own rules treat it differently from an
    // unticked row.
    bool spuntata(int IDDocumentoRiga) { return valore("SELECT Spunta FROM DocumentiRighe WHERE IDDocumentoRiga = ?", {IDDocumentoRiga}).toBool(); }
    QStringList operazioni()
    {
        Query q(*admin, "SELECT IDTipoOperazione || ' ' || Messaggio FROM OperazioniLog ORDER BY IDOperazioneLog");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // The ledger rows: "type note calculated declared IDDL".
    QStringList estratto()
    {
        // Sorted as text, which puts note 10 before note 11 and lets a test take the last entry.
        Query q(*admin, "SELECT TipoRecord || ' ' || IDDocumentoRiferimento || ' ' || trim_scale(TotaleDocCalcolato) || ' ' || "
                        "trim_scale(TotaleDocRiscontrato) || ' ' || IDDL FROM EstrattoContoEdicola ORDER BY 1");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};
