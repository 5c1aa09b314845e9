-- Returns notes: the rows of a note as the confirmation window shows them, with and without the
-- rows of which nothing was supplied before, and the rows as the returns note prints them.

-- The rows of a returns note with what the confirmation window shows of them. The first columns
-- stay those the delivery-note check reads, and so do its rows: the window leaves out the rows
-- with nothing supplied before (QtaRec 0) by its own condition.
CREATE OR REPLACE VIEW vDettaglioCopieRese AS
SELECT r.IDDocumento, r.IDDocumentoRiga, r.NumeroRiga, r.IDUscita, u.IDProd, p.Testata, r.Qta,
       u.NumeroCopertina, u.Sottotitolo, r.PrezzoCopertina AS Prezzo, r.PrezzoNetto, r.QtaRec, r.Spunta,
       u.Giacenza, u.CopieFornite, u.CopieRese, r.IDCausaleMovimento, u.BarcodeAddon, u.Foto, d.FlagRegistrataResa
FROM DocumentiRighe r
LEFT JOIN Documenti d ON d.IDDocumento = r.IDDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd;

-- Every row of a returns note, those with nothing supplied before too.
CREATE VIEW vDettaglioCopieReseQtaRecUgualeZero AS
SELECT * FROM vDettaglioCopieRese;

-- One row per row of a returns note for its print. The party columns without a prefix are the
-- distributor's. Resa: a row never counted (-1) prints no copies.
CREATE VIEW vStampaBollaReso AS
SELECT dl.RagioneSociale AS DLRagioneSociale, dl.Citta AS DLCitta, dl.Prov AS DLProv, dl.CodiceEdicola,
       ed.RagioneSociale AS EDRagioneSociale, ed.Citta AS EDCitta, ed.Prov AS EDProv, ed.Cap AS EDCap,
       ed.Indirizzo AS EDIndirizzo, ed.Telefono AS EDTelefono, ed.CodiceFiscale AS EDCodiceFiscale,
       ed.PartitaIVA AS EDPIva,
       trim_scale(r.QtaRec)::integer AS Copie, p.Testata, tp.TipoProdottoInfoRiv AS Cat, u.NumeroCopertina,
       r.PrezzoCopertina, r.PrezzoNetto, d.Numero AS NumeroBolla, d.Data::date AS DataBolla, r.Descrizione,
       tp.Descrizione AS TipoProdotto, c.Descrizione AS CausaliResa,
       CASE WHEN r.Qta < 0 THEN 0 ELSE trim_scale(r.Qta)::integer END AS Resa,
       r.NumeroRiga AS NRiga, et.RagioneSociale AS ETRagioneSociale, t.Descrizione AS TipoDocumento,
       u.Giacenza, dl.PartitaIVA, dl.Indirizzo, dl.Telefono,
       r.IDDocumento, dl.RagioneSociale, dl.Citta, dl.Prov AS Provincia, dl.IDSoggetto, ed.Prov AS EDProvincia,
       ed.CodiceFiscale AS EdCf, et.RagioneSociale AS Editore
FROM DocumentiRighe r
JOIN Documenti d ON d.IDDocumento = r.IDDocumento
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Soggetti dl ON dl.IDSoggetto = d.IDFornitore
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto
LEFT JOIN Soggetti et ON et.IDSoggetto = COALESCE(u.IDEditore, p.IDEditore)
LEFT JOIN Causali c ON c.IDCausale = r.IDCausaleMovimento
LEFT JOIN LATERAL (SELECT * FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) ed ON true;
