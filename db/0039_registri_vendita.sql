-- The sales registers' rows: every row of a customer document that takes goods out of stock
-- (the counter's receipts, the customer delivery notes), whichever way it came (the counter or
-- the bar "V", a reservation served "P", typed into the document "D"). An invoice made from a
-- receipt or a deferred invoice moves no stock, so its rows are not here and a sale counts once.
-- A row without a sale time takes its document's date; empty prices and quantities read as 0.
-- The rows with a sale time and those without come in two branches, so that a range on the
-- sale time reaches DocumentiRighe's own column (its index and its statistics).
-- Note rows (no issue, no quantity) are no sale. Other readers of sold copies (the product
-- lists, the under-stock search, the title print) read this view too.
CREATE VIEW vRegistriVendita AS
SELECT r.Quando AS DataOraVendita,
       COALESCE(p.Testata, r.Descrizione) AS Testata,
       u.NumeroCopertina,
       COALESCE(r.PrezzoCopertina, 0) AS PrezzoCopertina,
       COALESCE(r.Qta, 0) AS Qta,
       COALESCE(r.PrezzoNetto, 0) AS PrezzoNetto,
       -- The sale does not store the purchase price: the issue's, unless the row has its own.
       COALESCE(NULLIF(r.PrezzoCessione, 0), u.PrezzoCessione, 0) AS PrezzoCessione,
       u.IDIva AS Iva,
       iv.Aliquota,
       COALESCE(u.IDDL, p.IDDL) AS IDDL,
       dl.RagioneSociale AS DL,
       u.IDProd,
       r.IDUscita AS IdUscita,
       r.IDOperatore AS IDUtente,
       ut.Username,
       cl.RagioneSociale AS Cliente,
       r.Provenienza,
       p.IDEditore,
       p.IDTipoProdotto,
       -- The shop's data, of its first party of type ED: each read once per statement.
       (SELECT e.RagioneSociale FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS RagioneSociale,
       (SELECT e.Indirizzo FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS Indirizzo,
       (SELECT e.Cap FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS Cap,
       (SELECT e.Citta FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS Citta,
       (SELECT e.Prov FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS Prov,
       (SELECT e.Telefono FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS Telefono,
       (SELECT e.CodiceFiscale FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS CodiceFiscale,
       (SELECT e.PartitaIVA FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS PartitaIva,
       r.IDDocumento,
       r.IDDocumentoRiga
FROM (SELECT x.*, x.DataOraVendita AS Quando FROM DocumentiRighe x WHERE x.DataOraVendita IS NOT NULL
      UNION ALL
      SELECT x.*, y.Data FROM DocumentiRighe x JOIN Documenti y ON y.IDDocumento = x.IDDocumento
      WHERE x.DataOraVendita IS NULL) r
JOIN Documenti d ON d.IDDocumento = r.IDDocumento
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN IVA iv ON iv.IDIva = u.IDIva
LEFT JOIN Soggetti dl ON dl.IDSoggetto = COALESCE(u.IDDL, p.IDDL)
LEFT JOIN Utenti ut ON ut.IDUtente = r.IDOperatore
LEFT JOIN Soggetti cl ON cl.IDSoggetto = COALESCE(NULLIF(r.IDCliente, 0), d.IDFornitore)
WHERE t.IDTipiSoggetto = 'CL' AND t.AggiornaGiacenza AND t.ValorizzazioneMagazzino = '-'
  AND (r.IDUscita <> 0 OR r.Qta <> 0);

CREATE INDEX DocumentiRighe_DataOraVendita ON DocumentiRighe (DataOraVendita);

