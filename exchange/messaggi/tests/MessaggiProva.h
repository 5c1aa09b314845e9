/*
 * Holds the rows that the message tests start from and a helper to add messages. The tests rely on
 * these keys: notes 700 to 702 and statement 800 belong to distributor 20, so distributor 21 has
 * neither.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

// A shop with two distributors, a title with an issue, a delivery note of each kind (registered
// and not) and a statement, for the messages' tests.
class MessaggiProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        DatiProva::ChiaveUnoLibera(*admin);
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Citta, Prov, Indirizzo, Cap, PartitaIVA) VALUES "
               "(1, 'ED', 'Edicola del Ponte', 'Torino', 'TO', 'Via Roma 3', '10100', '01234567890')");
        DatiProva::Soggetto(*admin, 20, "DL", "Distribuzione Nord", "ABC", "1234");
        DatiProva::Soggetto(*admin, 21, "DL", "Consorzio Sud", "XYZ", "5678");
        DatiProva::Titolo(*admin, 300, "Gazzetta del Lunedi", 1, 20);
        DatiProva::Uscita(*admin, 500, 300, "42");
        // Note 700 is registered, 701 and 702 are not. The dates rise with the keys, so a
        // newest-first list shows 702 before 701.
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, Descrizione, FlagRegistrata) VALUES "
               "(700, 1, 20, 11, '2024-06-10', 'Bolla Quotidiani 11', true), (701, 1, 20, 12, '2024-06-11', 'Bolla Quotidiani 12', false), "
               "(702, 1, 20, 13, '2024-06-12', 'Bolla Quotidiani 13', false)");
        esegui("INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data) VALUES (800, 20, 77, '2024-05-31')");
    }

    // Writes a message straight into the table, bypassing MessaggioSave, so a test can store
    // values the save would not, such as the letter "X". A null inviato means not sent. Text and
    // priority are fixed, "Testo del messaggio" and "M", and tests compare against them.
    void messaggio(int id, const QString& tipo, int IDDL, const QString& data, const QString& oggetto, const QVariant& inviato = QVariant(),
                   const QString& riferito = QStringLiteral("N"), int IDUscita = 0, int IDBolla = 0, int IDEstratto = 0)
    {
        esegui("INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Oggetto, Testo, Riferito, IDUscita, IDBolla, IDEstrattoConto, "
               "Priorita, InfoRivDataInvio) VALUES (?, ?, ?, ?, ?, 'Testo del messaggio', ?, ?, ?, ?, 'M', ?)",
               {id, tipo, IDDL, data, oggetto, riferito, IDUscita, IDBolla, IDEstratto, inviato});
    }
};
