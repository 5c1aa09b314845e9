-- The reservations' views, and the restocking request a back-issue reservation owns.

-- A back-issue reservation keeps one request to its distributor, found by the reservation.
ALTER TABLE Rifornimenti
    ADD COLUMN IF NOT EXISTS IDPrenotazione integer,
    ADD COLUMN IF NOT EXISTS DataRichiesta timestamp;
CREATE INDEX IF NOT EXISTS Rifornimenti_IDPrenotazione ON Rifornimenti (IDPrenotazione);

-- A reservation with its customer, title and issue (IDUscita 0: no issue, the coming ones).
DROP VIEW IF EXISTS vPrenotazioniPrint;
DROP VIEW IF EXISTS vPrenotazioni;
CREATE VIEW vPrenotazioni AS
SELECT p.IDPrenotazione, p.IDCliente, p.IDProd, p.IDUscita, p.DataOrdine, p.CopiePrenotate, p.NumeroUscite,
       p.GiornoSettimana, p.CopieEvase, p.Note, p.Sospesa, p.SospesaDa, p.SospesaA,
       s.IDSoggetto, s.RagioneSociale, pr.Testata, pr.IDTipoProdotto, u.NumeroCopertina, u.DataUscita
FROM Prenotazioni p
LEFT JOIN Soggetti s ON s.IDSoggetto = p.IDCliente
LEFT JOIN Prodotti pr ON pr.IDProd = p.IDProd
LEFT JOIN Uscite u ON u.IDUscita = p.IDUscita AND p.IDUscita <> 0;

CREATE VIEW vPrenotazioniPrint AS
SELECT v.*, to_char(v.DataOrdine, 'DD/MM/YYYY') AS DataOrdineTesto
FROM vPrenotazioni v;

-- A reserved issue with its reservation, title, issue and customer. The note and the
-- suspension are the reserved issue's own. The first columns stay as the counter reads them.
CREATE OR REPLACE VIEW vPrenotazioniUscite AS
SELECT pu.IDPrenotazioneUscita, pu.Copie AS CopiePrenotate, pu.IDUscita, pu.IDCliente, pu.IDPrenotazione,
       pu.DataEvasione, p.DataOrdine, pu.Sospesa, pu.SospesaDa, pu.SospesaA, pu.Note, pu.Data, pu.SMS,
       COALESCE(u.IDProd, p.IDProd) AS IDProd, pr.Testata, u.NumeroCopertina, u.DataUscita, u.PrezzoCopertinaEuroDistributore AS PrezzoCopertina,
       s.IDSoggetto, s.RagioneSociale
FROM PrenotazioniUscite pu
LEFT JOIN Prenotazioni p ON p.IDPrenotazione = pu.IDPrenotazione
LEFT JOIN Uscite u ON u.IDUscita = pu.IDUscita
LEFT JOIN Prodotti pr ON pr.IDProd = COALESCE(u.IDProd, p.IDProd)
LEFT JOIN Soggetti s ON s.IDSoggetto = pu.IDCliente;

DROP VIEW IF EXISTS vPrenotazioniValorizzatePrint;
CREATE VIEW vPrenotazioniValorizzatePrint AS
SELECT v.*, to_char(v.DataUscita, 'DD/MM/YYYY') AS DataUscitaTesto,
       COALESCE(v.PrezzoCopertina, 0) * COALESCE(v.CopiePrenotate, 0) AS Valore
FROM vPrenotazioniUscite v;
