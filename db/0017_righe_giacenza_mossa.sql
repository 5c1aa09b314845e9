-- Each document row records the stock it has moved (in stock units, signed; NULL while it has
-- moved nothing), so that a row's copies enter or leave stock exactly once: a change moves the
-- difference, a removal gives back exactly that, and closing a received note does not move the
-- copies its import has already taken in.
ALTER TABLE DocumentiRighe ADD COLUMN GiacenzaMossa numeric;

-- Rows of received notes still open: their copies entered stock at import.
UPDATE DocumentiRighe r SET GiacenzaMossa = r.Qta
FROM Documenti d JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
WHERE d.IDDocumento = r.IDDocumento AND NOT d.FlagRegistrata AND t.AggiornaGiacenza
  AND t.IDTipiSoggetto IS DISTINCT FROM 'CL' AND r.IDDL IS NOT NULL AND r.IDCausaleMovimento = 66 AND r.IDUscita <> 0;

-- Rows of closed documents that moved at closing.
UPDATE DocumentiRighe r SET GiacenzaMossa = trim_scale(
        CASE WHEN t.ValorizzazioneMagazzino = '+' THEN 1 ELSE -1 END *
        CASE WHEN COALESCE(p.CoeffConv, 1) IN (0, 1) THEN r.Qta ELSE r.Qta / p.CoeffConv END)
FROM Documenti d JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento, Uscite u
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
WHERE d.IDDocumento = r.IDDocumento AND u.IDUscita = r.IDUscita AND d.FlagRegistrata AND t.AggiornaGiacenza
  AND t.IDTipiSoggetto IS DISTINCT FROM 'CL' AND r.IDUscita <> 0 AND r.GiacenzaMossa IS NULL;

-- Customer documents that move row by row: each row has moved its quantity out.
UPDATE DocumentiRighe r SET GiacenzaMossa = -r.Qta
FROM Documenti d JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
WHERE d.IDDocumento = r.IDDocumento AND t.AggiornaGiacenza AND t.IDTipiSoggetto = 'CL' AND r.IDUscita <> 0;

-- One empty value for a missing due date: the empty date, as the document editor writes it.
UPDATE Documenti SET Scadenza = '1900-01-01' WHERE Scadenza IS NULL;
ALTER TABLE Documenti ALTER COLUMN Scadenza SET DEFAULT '1900-01-01';
