#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include "tests/support/AlLavoro.h"
#include "tests/support/DatiProva.h"

// The shop of the sales registers' tests, at work on 12 June 2024: a daily of the distributor 10
// (cover 1,60, net 1,20), sweets with VAT 22 of the supplier 40 (1,22 with VAT, 1 net, bought
// at 0,70), a local book without VAT (10, bought at an empty price), a monthly of the
// distributor 11; the users admin (1) and mario (2); the customer 30.
class RegistriProvaTest : public AlLavoroTest {
protected:
    void SetUp() override
    {
        AlLavoroTest::SetUp();
        using namespace DatiProva;
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, Indirizzo, Cap, Citta, Prov, PartitaIVA) VALUES "
               "(5, 'ED', 'Edicola Centrale', 'Via Roma 1', '10100', 'Torino', 'TO', '01234567890')");
        esegui("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (1, 'CL', 'Cliente Banco') "
               "ON CONFLICT (IDSoggetto) DO NOTHING");
        Soggetto(*admin, 10, "DL", "Distribuzione Nord");
        Soggetto(*admin, 11, "DL", "Distribuzione Sud");
        Soggetto(*admin, 30, "CL", "Bar Centrale");
        Soggetto(*admin, 40, "FO", "Dolciaria Srl");
        Soggetto(*admin, 41, "FO", "Libreria Srl");
        esegui("INSERT INTO Utenti (IDUtente, Username) VALUES (2, 'mario')");
        esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, IDEditore) VALUES "
               "(100, 'Corriere', 2, 10, NULL), (200, 'Caramelle', 8, 0, 40), (300, 'Guida Locale', 9, 0, 41), (400, 'Mensile', 1, 11, NULL)");
        esegui("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, IDDL, IDIva, PrezzoCopertinaEuroDistributore, PrezzoNetto, "
               "PrezzoCessione, Giacenza) VALUES "
               "(1001, 100, '161', 10, 1, 1.6, 1.2, NULL, 50), (2000, 200, NULL, 0, 2, 1.22, 1, 0.7, 50), "
               "(3000, 300, NULL, 0, 1, 10, 10, NULL, 50), (4001, 400, '7', 11, 1, 5, 4, NULL, 50)");
        esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) VALUES "
               "(900, 7, 1, '2024-06-11', 'CASSA', 1), (901, 7, 2, '2024-06-12', 'CASSA', 1)");
    }

    // A sold row of the counter's document of that day, as the sale stores it.
    void vendita(int IDDocumentoRiga, const QDateTime& quando, int IDUscita, const QString& qta, const QString& prezzo,
                 const QString& netto, int operatore = 1, const QString& provenienza = "V")
    {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita, Qta, PrezzoCopertina, PrezzoNetto, DataOraVendita, "
               "IDOperatore, Provenienza, IDCausaleMovimento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 21)",
               {IDDocumentoRiga, quando.date() == QDate(2024, 6, 11) ? 900 : 901, IDUscita, qta, prezzo, netto, quando, operatore,
                provenienza});
    }

    static QDateTime alle(int giorno, int ora, int minuto = 0, int secondo = 0)
    {
        return QDateTime(QDate(2024, 6, giorno), QTime(ora, minuto, secondo));
    }
};
