-- The shop's other products (type 8 and the types after the local publications): one Prodotti
-- row with its one Uscite row, which holds the prices, the stock, the barcode, the supplier and
-- the VAT code. The supplier is the issue's IDEditore, offered also as IDFornitore, the name
-- that the sale's readers use.
CREATE VIEW vProdottiIVA AS
SELECT u.IDUscita, u.IDProd, p.Testata, u.CodiceInfoRete, u.BarcodeAddon,
       p.UMAcquisto, p.UMVendita, p.CoeffConv, p.CodiceMultiedizione, p.Scortaminima,
       p.agio AS Agio, p.IDTipoProdotto, tp.Descrizione AS TipoProdotto,
       u.Giacenza, u.CopieFornite, u.PrezzoCessione, u.PrezzoNetto,
       u.PrezzoCopertinaEuroDistributore, u.ScontoEdicola, u.NoteNumeroEdicola,
       u.DataUscita, u.DataUltimaModifica,
       u.IDEditore, u.IDEditore AS IDFornitore, f.RagioneSociale AS UscitaFornitore,
       u.IDIva, iv.Aliquota AS IVA, iv.Descrizione AS DescrizioneIva
FROM Uscite u
JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto
LEFT JOIN Soggetti f ON f.IDSoggetto = u.IDEditore
LEFT JOIN IVA iv ON iv.IDIva = u.IDIva
WHERE p.IDTipoProdotto = 8 OR p.IDTipoProdotto > 9;

-- The printed list: the same rows, filters and order, with the shop's name for the heading.
CREATE VIEW vStampaProdottiIva AS
SELECT v.*,
       (SELECT e.RagioneSociale FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) AS Edicola
FROM vProdottiIVA v;

