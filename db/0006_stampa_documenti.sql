-- The print data of a document: one row per document row, with the document, its party and
-- the shop. Amounts follow the document's totals: customer documents value publications at
-- the cover price, every other row at the net price; the row's VAT rate is added on top.
CREATE VIEW vDocumentoStampa AS
SELECT d.IDDocumento AS IdDocumento,
       t.Descrizione AS TipoDocumento,
       d.Numero, d.Data, d.Scadenza, d.CondizionePagamento, d.Note1, d.Note2,
       ed.RagioneSociale AS EDRagioneSociale, ed.Indirizzo AS EDIndirizzo, ed.Cap AS EDCap,
       ed.Citta AS EDCitta, ed.Prov AS EDProv, ed.Telefono AS EDTelefono,
       ed.PartitaIVA AS EDPartitaIVA, ed.CodiceFiscale AS EDCodiceFiscale,
       s.RagioneSociale, s.Indirizzo, s.Cap, s.Citta, s.Prov, s.PartitaIVA, s.CodiceFiscale,
       r.NumeroRiga, r.Descrizione, r.UM, r.Qta, x.Prezzo AS PrezzoUnitario,
       round(r.IVA)::integer AS Aliquota,
       x.Importo, round(x.Importo * r.IVA / 100, 2) AS ImportoIVA,
       d.TotaleImponibile, d.TotaleIVA, d.TotaleBolla,
       d.IncaricatoTrasporto AS TrasportoACura, v.RagioneSociale AS Vettore,
       d.colli AS Colli, d.peso AS Peso, d.porto AS Porto, d.aspetto AS Aspetto,
       d.dataintrasporto AS DataInTrasporto, d.oraintrasporto AS OraInTrasporto
FROM Documenti d
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
JOIN DocumentiRighe r ON r.IDDocumento = d.IDDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Soggetti s ON s.IDSoggetto = d.IDFornitore
LEFT JOIN Soggetti v ON v.IDSoggetto = d.Vettore AND d.Vettore <> 0
LEFT JOIN LATERAL (SELECT * FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) ed ON true
CROSS JOIN LATERAL (
    SELECT pr.Prezzo,
           round(CASE WHEN COALESCE(p.CoeffConv, 1) IN (0, 1) THEN r.Qta ELSE r.Qta / p.CoeffConv END * pr.Prezzo, 2) AS Importo
    FROM (SELECT CASE WHEN t.IDTipiSoggetto = 'CL' AND p.IDTipoProdotto IN (1, 2, 3, 4, 5, 6, 7, 9)
                      THEN r.PrezzoCopertina ELSE r.PrezzoNetto END AS Prezzo) pr
) x;
