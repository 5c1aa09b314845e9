-- The delivery-note check's prints, the publications a note offers without supplying them, and
-- the lookups of the extra supply and of the banded issues.

-- The print of a distributor's delivery note: one row per row, with the header, the
-- distributor and the shop's own party (the first of type ED). Copie are the copies the note
-- gives the row; Cat the market segment of the title, Descrizione the row's own text.
CREATE VIEW vStampabolla AS
SELECT d.IDDocumento AS IdDocumento,
       dl.RagioneSociale AS DLRagioneSociale, dl.Citta AS DLCitta, dl.Prov AS DLProv,
       dl.PartitaIVA, dl.Telefono, dl.Indirizzo,
       ed.IDSoggetto AS EDIDSoggetto, ed.RagioneSociale AS EDRagioneSociale, ed.Citta AS EDCitta,
       ed.Prov AS EDProv, ed.Cap AS EdCap, ed.Indirizzo AS EdIndirizzo, ed.Telefono AS EdTelefono,
       ed.CodiceFiscale AS EdCf, ed.PartitaIVA AS EdPIva,
       d.Numero AS NumeroBolla, d.Data AS DataBolla,
       t.Descrizione AS TipoDocumento,
       r.NumeroRiga, r.Qta AS Copie,
       p.Testata, u.NumeroCopertina, r.PrezzoCopertina, r.PrezzoNetto,
       sm.Descrizione AS Cat, r.Descrizione,
       r.ContoDepositoNonFatturato AS ContoDeposito,
       c.Descrizione AS CausaleMovimento,
       tp.Descrizione AS TipoProdotto
FROM Documenti d
JOIN DocumentiRighe r ON r.IDDocumento = d.IDDocumento
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Soggetti dl ON dl.IDSoggetto = d.IDFornitore
LEFT JOIN LATERAL (SELECT * FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) ed ON true
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN SegmentiMercato sm ON sm.IDSegmentoMercato = p.IDSegmentoMercato
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto
LEFT JOIN Causali c ON c.IDCausale = r.IDCausaleMovimento;

-- The customers' reserved issues that the issues of a delivery note serve: one row per reserved
-- issue, whatever its state (the check's grid counts them all), an issue listed once however
-- many rows of the note it has.
CREATE VIEW vStampaPrenotazioni AS
SELECT n.IDDocumento, pu.IDUscita, pu.IDPrenotazioneUscita, pu.IDPrenotazione, pu.IDCliente,
       c.RagioneSociale AS Cliente, c.Telefono, c.Cellulare,
       pu.Copie, pu.Data, pu.Note,
       p.Testata, u.NumeroCopertina, u.DataUscita
FROM (SELECT DISTINCT IDDocumento, IDUscita FROM DocumentiRighe WHERE IDUscita <> 0) n
JOIN PrenotazioniUscite pu ON pu.IDUscita = n.IDUscita
JOIN Uscite u ON u.IDUscita = pu.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Soggetti c ON c.IDSoggetto = pu.IDCliente;

-- The publications a delivery note offers without supplying them: its rows of an issue with no
-- copies.
CREATE VIEW vDettaglioPubblicazioniDisp AS
SELECT r.IDDocumento, r.IDDocumentoRiga, r.NumeroRiga, p.Testata, u.NumeroCopertina, u.DataUscita,
       u.PrezzoCopertinaEuroDistributore, u.Sottotitolo
FROM DocumentiRighe r
JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
WHERE r.Qta = 0;

-- The internal title codes are looked up by their first digit and the greatest of them.
CREATE INDEX IF NOT EXISTS Prodotti_CodiceTestata ON Prodotti (CodiceTestata);
