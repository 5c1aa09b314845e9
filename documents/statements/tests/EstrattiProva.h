/*
 * Seeds the database for the tests of statements and payments. SetUp runs the base set-up, then
 * inserts the parties, the statements and their lines. Derived fixtures call it first, then add
 * documents of their own and read back the log of operations with the helpers here.
 */
#pragma once

#include <QDateTime>

#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

// The distributor 20 "Alfa Distribuzioni" with three statements, 21 "Zeta Distribuzioni" with
// none, and the shop. Statement 1 (n. 45 of 12/03/2007, stated balance 1234,50) has lines of
// every type; statement 2 (n. 44) a weekly balance of 0; statement 3 (n. 43) no FC or TE line.
class EstrattiProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DatiProva::Soggetto(*admin, 20, "DL", "Alfa Distribuzioni", "F20");
        DatiProva::Soggetto(*admin, 21, "DL", "Zeta Distribuzioni");
        DatiProva::Soggetto(*admin, 5, "ED", "Edicola Centrale");
        esegui("UPDATE Soggetti SET Indirizzo = 'Via Po 3', Citta = 'Torino' WHERE IDSoggetto = 20");
        esegui("INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data, Importo) VALUES "
               "(1, 20, 45, '2007-03-12', 1234.5), (2, 20, 44, '2007-03-05', -7), (3, 20, 43, '2007-02-26', 9)");
        // The amounts give rounding something to decide: 100.004 lies under the half cent and
        // 60.255 exactly on it. The spaces around "Bolla Uno" are stored as they stand. The FC and
        // TE lines of this statement add up to 100.004 - 40.25 + 60.255 = 120.009.
        riga(101, 1, "FC", " Bolla Uno ", "2007-03-05", "100.004");
        riga(102, 1, "TE", "Resa Uno", "2007-03-06", "-40.25");
        riga(103, 1, "FC", "Bolla Due", "2007-03-07", "60.255");
        riga(104, 1, "SP", "Spese Trasporto", "2007-03-08", "5.5");
        riga(105, 1, "XD", "Addebito Vario", "2007-03-09", "2");
        riga(106, 1, "XC", "Accredito Vario", "2007-03-09", "-3");
        riga(107, 1, "VE", "Versamento Cassa", "2007-03-10", "10");
        riga(108, 1, "VP", "Pagamento Banca", "2007-03-11", "-20");
        riga(109, 1, "ZZ", "Tipo Ignoto", "2007-03-11", "1");
        // Returns are stored with a minus sign, so 50 and -50 cancel out.
        riga(201, 2, "FC", "Bolla Pari", "2007-03-01", "50");
        riga(202, 2, "TE", "Resa Pari", "2007-03-02", "-50");
        riga(301, 3, "SP", "Solo Spese", "2007-02-20", "4");
    }

    // Date and amount travel as text and the server casts them, so 60.255 reaches the numeric
    // column exactly, without passing through a double.
    void riga(int id, int estratto, const char* tipo, const char* causale, const char* data, const char* importo)
    {
        esegui("INSERT INTO EstrattiContoRighe (IDEstrattoContoRighe, IDEstrattoConto, Tipo, Causale, DataMovimentoContabile, Importo) "
               "VALUES (?, ?, ?, ?, ?::timestamp, ?::numeric)",
               {id, estratto, tipo, causale, data, importo});
    }
    // The id also serves as the document's number, so document 910 is number 910.
    void documento(int id, int tipo, int fornitore, const char* data, const char* totale)
    {
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore, TotaleBolla) "
               "VALUES (?, ?, ?, ?::timestamp, ?, ?::numeric)",
               {id, tipo, id, data, fornitore, totale});
    }
    // The operations logged, in order, as type and message.
    QStringList operazioni()
    {
        // In SQL a null on either side of || makes the whole text null, so such an entry would
        // read as an empty string.
        Query q(*admin, "SELECT IDTipoOperazione || ' ' || Messaggio FROM OperazioniLog ORDER BY IDOperazioneLog");
        q.execOrThrow();
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};
