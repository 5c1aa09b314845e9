-- The sales registers' rows as before, so defined that a reading of the rows' own columns alone
-- (the summary sums the rows per issue and prices first) costs the scan of the rows and their
-- documents only: each branch takes the columns it needs rather than the whole row, and the
-- distributor's name comes by two joins of one table each (the issue's distributor, else the
-- title's), which the server leaves out when no column of theirs or of the issue is read; one
-- join on the two together kept the issue and the title joined to every row. Two columns are
-- added at the end: the row's own description and purchase price.
CREATE OR REPLACE VIEW vRegistriVendita AS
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
       CASE WHEN u.IDDL IS NOT NULL THEN dlu.RagioneSociale ELSE dlp.RagioneSociale END AS DL,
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
       r.IDDocumentoRiga,
       -- The row's own description and purchase price (0 is none), for sums made per issue.
       r.Descrizione AS DescrizioneRiga,
       NULLIF(r.PrezzoCessione, 0) AS PrezzoCessioneRiga
FROM (SELECT x.IDDocumento, x.IDDocumentoRiga, x.IDUscita, x.Descrizione, x.PrezzoCopertina, x.Qta, x.PrezzoNetto,
             x.PrezzoCessione, x.IDOperatore, x.IDCliente, x.Provenienza, x.DataOraVendita AS Quando
      FROM DocumentiRighe x WHERE x.DataOraVendita IS NOT NULL
      UNION ALL
      SELECT x.IDDocumento, x.IDDocumentoRiga, x.IDUscita, x.Descrizione, x.PrezzoCopertina, x.Qta, x.PrezzoNetto,
             x.PrezzoCessione, x.IDOperatore, x.IDCliente, x.Provenienza, y.Data
      FROM DocumentiRighe x JOIN Documenti y ON y.IDDocumento = x.IDDocumento
      WHERE x.DataOraVendita IS NULL) r
JOIN Documenti d ON d.IDDocumento = r.IDDocumento
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN IVA iv ON iv.IDIva = u.IDIva
LEFT JOIN Soggetti dlu ON dlu.IDSoggetto = u.IDDL
LEFT JOIN Soggetti dlp ON dlp.IDSoggetto = p.IDDL
LEFT JOIN Utenti ut ON ut.IDUtente = r.IDOperatore
LEFT JOIN Soggetti cl ON cl.IDSoggetto = COALESCE(NULLIF(r.IDCliente, 0), d.IDFornitore)
WHERE t.IDTipiSoggetto = 'CL' AND t.AggiornaGiacenza AND t.ValorizzazioneMagazzino = '-'
  AND (r.IDUscita <> 0 OR r.Qta <> 0);
