-- The shelf labels' staging tables and the print views of the stock and title reports.

CREATE TABLE IF NOT EXISTS Labels (
    IDLabel integer PRIMARY KEY,
    BarCode citext
);

CREATE TABLE IF NOT EXISTS Barcode (
    IDLabel integer PRIMARY KEY,
    BarCode citext
);

-- The inventory picks the issues released in a period: by date.
CREATE INDEX IF NOT EXISTS Uscite_DataUscita ON Uscite (DataUscita);

-- The shop's own party (its first row of type ED), one row at most, joined to every print row.
CREATE VIEW vStampaEdicola AS
SELECT e.RagioneSociale, e.Citta, e.Prov, e.Indirizzo, e.Cap, e.Telefono, e.CodiceFiscale, e.PartitaIVA
FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1;

-- The publications' issues (product types 1 to 7 and 9) with their distributor, as every stock
-- report reads them.
CREATE VIEW vStampaUscitePubblicazioni AS
SELECT u.IDUscita, u.IDProd, p.Testata, u.NumeroCopertina, u.PrezzoCopertinaEuroDistributore, u.PrezzoNetto,
       u.Giacenza, u.CopieFornite, u.CopieRese, u.CopieCCdep, u.Esaurito, u.DataUscita, u.DataResa,
       u.DataPresuntaFattCD, u.DataFattContoDeposito, p.IDTipoProdotto, p.GiorniScadenzaResa,
       COALESCE(u.IDDL, p.IDDL) AS IdSoggetto, dl.RagioneSociale AS DLRagioneSociale
FROM Uscite u
JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Soggetti dl ON dl.IDSoggetto = COALESCE(u.IDDL, p.IDDL)
WHERE p.IDTipoProdotto BETWEEN 1 AND 7 OR p.IDTipoProdotto = 9;

CREATE VIEW vstampaInventarioNuovo AS
SELECT v.IDUscita AS IdUscita, v.Testata, v.NumeroCopertina, v.PrezzoCopertinaEuroDistributore, v.PrezzoNetto,
       v.Giacenza, v.DataUscita, v.CopieFornite, v.IdSoggetto, v.DataResa, v.DataPresuntaFattCD, v.IDTipoProdotto
FROM vStampaUscitePubblicazioni v;

-- Every stock movement of an issue: the rows of the documents that move stock, with the
-- document type's direction as it is written ("+" raises the stock, "-" lowers it).
CREATE VIEW vRicercaMovimenti AS
SELECT r.IDUscita AS IdUscita, r.Qta, COALESCE(r.DataOraVendita, d.Data) AS DataOraVendita, t.ValorizzazioneMagazzino
FROM DocumentiRighe r
JOIN Documenti d ON d.IDDocumento = r.IDDocumento
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
WHERE t.AggiornaGiacenza AND r.IDUscita <> 0;

-- Issues in stock and not returned, with the title's return deadline in days.
CREATE VIEW vStampaTitoliScaduti AS
SELECT v.IDUscita, v.IDProd, v.Testata, v.NumeroCopertina, v.PrezzoCopertinaEuroDistributore, v.PrezzoNetto,
       v.CopieFornite, v.Giacenza, v.DataUscita, COALESCE(v.GiorniScadenzaResa, 0) AS GiorniScadenza,
       v.IdSoggetto, v.DLRagioneSociale AS RagioneSociale,
       ed.RagioneSociale AS EDRag, ed.Citta, ed.Prov, ed.Indirizzo, ed.Cap, ed.Telefono, ed.CodiceFiscale,
       ed.PartitaIVA AS PartitaIva
FROM vStampaUscitePubblicazioni v LEFT JOIN vStampaEdicola ed ON true
WHERE v.Giacenza > 0 AND (v.DataResa IS NULL OR v.DataResa = '1900-01-01');

-- Issues marked sold out.
CREATE VIEW vStampaTitoliEsauriti AS
SELECT v.Testata, v.NumeroCopertina, v.PrezzoCopertinaEuroDistributore, v.PrezzoNetto, v.CopieFornite,
       v.DataUscita, v.DataResa, v.DLRagioneSociale AS RagioneSociale,
       ed.RagioneSociale AS EDRag, ed.Citta, ed.Prov, ed.Indirizzo, ed.Cap, ed.Telefono, ed.CodiceFiscale,
       ed.PartitaIVA AS PartitaIva, v.IdSoggetto, v.IDUscita
FROM vStampaUscitePubblicazioni v LEFT JOIN vStampaEdicola ed ON true
WHERE v.Esaurito;

-- Issues with copies on deposit account.
CREATE VIEW vStampaContiDeposito AS
SELECT v.Testata, v.NumeroCopertina, v.PrezzoCopertinaEuroDistributore, v.PrezzoNetto, v.CopieCCdep AS CopieCCDep,
       v.DLRagioneSociale, v.DataUscita, v.CopieFornite,
       ed.RagioneSociale AS EDRagioneSociale, ed.Citta AS EDCitta, ed.Prov AS EDProv, ed.Indirizzo AS EDIndirizzo,
       ed.Cap AS EDCap, ed.Telefono AS EDTelefono, ed.CodiceFiscale AS EDcodiceFiscale, ed.PartitaIVA AS EDPartitaIva,
       v.DataPresuntaFattCD, v.DataFattContoDeposito, v.IdSoggetto, v.IDUscita
FROM vStampaUscitePubblicazioni v LEFT JOIN vStampaEdicola ed ON true
WHERE v.CopieCCdep > 0;

-- Returned issues whose stock is not 0.
CREATE VIEW vStampaDiscordanze AS
SELECT v.Testata, v.NumeroCopertina, v.PrezzoCopertinaEuroDistributore, v.PrezzoNetto, v.Giacenza, v.CopieRese,
       v.DLRagioneSociale AS RagioneSociale, v.DataUscita, v.DataResa, v.CopieFornite,
       ed.RagioneSociale AS EdRag, ed.Citta, ed.Prov, ed.Indirizzo, ed.Cap, ed.Telefono, ed.CodiceFiscale,
       ed.PartitaIVA AS PartitaIva, v.IdSoggetto, v.IDUscita
FROM vStampaUscitePubblicazioni v LEFT JOIN vStampaEdicola ed ON true
WHERE v.DataResa IS NOT NULL AND v.DataResa <> '1900-01-01' AND v.Giacenza <> 0;

-- Every issue with its copies and stock, under its distributor's name and details.
CREATE VIEW vStampaStatistiche AS
SELECT v.Testata, v.NumeroCopertina, v.CopieFornite, v.CopieRese, v.Giacenza, v.PrezzoNetto, v.DataUscita,
       dl.RagioneSociale, dl.Citta, dl.Prov, dl.Indirizzo, dl.Cap, dl.Telefono, dl.CodiceFiscale,
       dl.PartitaIVA AS PartitaIva, v.IDProd AS IdProd, v.IdSoggetto, v.IDUscita
FROM vStampaUscitePubblicazioni v LEFT JOIN Soggetti dl ON dl.IDSoggetto = v.IdSoggetto;
