-- Restocking requests and stock surveys: what their lists, editors and prints read.

-- ---- Restocking requests ----

-- The day of the request (answer rows of the import have none) and the reservation a request
-- was made for, by which the reservation finds it again.
ALTER TABLE Rifornimenti
    ADD COLUMN IF NOT EXISTS DataRichiesta timestamp,
    ADD COLUMN IF NOT EXISTS IDPrenotazione integer;
CREATE INDEX IF NOT EXISTS Rifornimenti_DataRichiesta ON Rifornimenti (DataRichiesta);
CREATE INDEX IF NOT EXISTS Rifornimenti_IDPrenotazione ON Rifornimenti (IDPrenotazione) WHERE IDPrenotazione IS NOT NULL;

-- Each request or answer row with its issue, title and distributor, and the shop's own data for
-- the print's header.
DROP VIEW IF EXISTS vStampaRifornimenti;
DROP VIEW IF EXISTS vRifornimenti;
CREATE VIEW vRifornimenti AS
SELECT r.*, u.IDProd, p.Testata, u.NumeroCopertina, u.PrezzoCopertinaEuroDistributore, u.DataUscita, u.BarcodeAddon,
       dl.RagioneSociale,
       ed.RagioneSociale AS EdRagioneSociale, ed.Indirizzo, ed.Cap, ed.Citta, ed.Prov, ed.Telefono, ed.CodiceFiscale, ed.PartitaIva
FROM Rifornimenti r
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Soggetti dl ON dl.IDSoggetto = r.IDDL
LEFT JOIN (SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1) ed ON true;

-- The print: the list's columns and the answer as the list shows it.
CREATE VIEW vStampaRifornimenti AS
SELECT v.*,
       CASE WHEN v.DataRisposta IS NULL THEN 'N.P.'
            ELSE CASE v.CausaleMancataEvasione
                     WHEN 0 THEN 'Evasa'
                     WHEN 1 THEN 'Esaurito DL'
                     WHEN 2 THEN 'Richiesta prenotata all''Editore'
                     WHEN 3 THEN 'Ripetere la richiesta dalla data specificata'
                     WHEN 4 THEN 'Esaurito ED/DN'
                     WHEN 5 THEN 'Rifare la richiesta al richieamo resa'
                     WHEN 6 THEN 'Richiedere all''Editore'
                     ELSE '' END || '  ' || to_char(v.DataRisposta, 'DD/MM/YYYY') END AS Risposta
FROM vRifornimenti v;

-- ---- Stock surveys ----

-- The clean-up deletes survey rows by the moment they were made.
ALTER TABLE Rilevamenti ALTER COLUMN DataCreazione SET DEFAULT LOCALTIMESTAMP;
CREATE INDEX IF NOT EXISTS Rilevamenti_DataRilevamento ON Rilevamenti (DataRilevamento);

-- Each survey row with its distributor, issue and title, and the shop's own data for the print.
DROP VIEW IF EXISTS vRilevamenti;
CREATE VIEW vRilevamenti AS
SELECT r.*, s.CodiceFIEG, s.RagioneSociale AS DL, u.IDProdotto, p.Testata, u.NumeroCopertina,
       u.PrezzoCopertinaEuroDistributore AS PrezzoCopertina,
       ed.RagioneSociale AS EDRagioneSociale, ed.Indirizzo AS EDIndirizzo, ed.Cap AS EDCap, ed.Citta AS EDCitta,
       ed.Prov AS EDProv, ed.Telefono AS EDTelefono, ed.PartitaIva AS EDPartitaIVA, ed.CodiceFiscale AS EDCodicefiscale
FROM Rilevamenti r
LEFT JOIN Soggetti s ON s.IDSoggetto = r.IDDL
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN (SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1) ed ON true;
