-- The delivery-note check's totals follow the counts: a row's further copies are its claim's
-- (the first by key, as the grid shows it), plus for an excess, minus for a shortage. The note's
-- computed total (QTA + Copie) x PrezzoNetto is then the value of the copies counted.
CREATE OR REPLACE VIEW vDettaglioRigaDocumento AS
SELECT r.IDDocumento, COALESCE(d.IDFornitore, r.IDDL) AS IDDL, r.IDDocumentoRiga, r.NumeroRiga, r.IDUscita, u.IDProd,
       p.Testata, p.Sottotitolo, u.NumeroCopertina, r.PrezzoCopertina, r.PrezzoNetto,
       r.Qta AS QTA,
       COALESCE((SELECT CASE WHEN m.TipoRichiesta = 'M' THEN -COALESCE(m.CopieRichieste, 0) ELSE COALESCE(m.CopieRichieste, 0) END
                 FROM MancanzeEccedenze m WHERE m.IDDocumentoRiga = r.IDDocumentoRiga
                 ORDER BY m.IDMancanzaEccedenza LIMIT 1), 0)::integer AS Copie,
       r.Spunta, r.TipoRecord, r.ContoDepositoNonFatturato,
       p.IDTipoProdotto, r.IDCausaleMovimento, u.CopieRese, u.BarcodeAddon AS BarcodeAddOn,
       u.SovraprezzoEuro, u.Giacenza, u.CopieFornite
FROM DocumentiRighe r
LEFT JOIN Documenti d ON d.IDDocumento = r.IDDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd;

