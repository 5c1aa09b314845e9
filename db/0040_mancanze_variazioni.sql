-- Claims and service variations: what their lists show and print.

-- ---- Shortage and excess claims ----

-- Each claim with its issue and title, its distributor and the note it is made on (the export
-- reads the note's date, number, type code and closing flag, and the issue's product code).
DROP VIEW IF EXISTS vStampaMancanzeEccedenze;
DROP VIEW IF EXISTS vMancanzeEccedenze;
CREATE VIEW vMancanzeEccedenze AS
SELECT me.*, d.Data, t.TipoBollaInforiv, d.Numero, d.FlagRegistrata, u.IDProdotto, u.IDProd, p.Testata,
       u.NumeroCopertina, u.PrezzoCopertinaEuroDistributore, u.DataUscita, dl.RagioneSociale
FROM MancanzeEccedenze me
LEFT JOIN Documenti d ON d.IDDocumento = me.IDDocumento
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Uscite u ON u.IDUscita = me.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Soggetti dl ON dl.IDSoggetto = me.IDDL;

-- The print: every column the list's conditions name, the answer as the list shows it, and the
-- shop's own data for the header.
CREATE VIEW vStampaMancanzeEccedenze AS
SELECT v.IDMancanzaEccedenza, v.IDDocumento, v.DataRichiesta, v.InfoRivDataInvio, v.IDDL, v.IDProd, v.DataRisposta, v.Testata,
       v.NumeroCopertina, v.PrezzoCopertinaEuroDistributore, v.TipoRichiesta, v.CopieRichieste, v.DataUscita, v.Copie,
       v.CausaleMancataEvasione, v.RagioneSociale, v.Nota, v.Numero AS NumeroBolla, v.Data AS DataBolla,
       CASE WHEN v.DataRisposta IS NULL THEN 'N.P.'
            WHEN v.CausaleMancataEvasione = 0 THEN to_char(v.DataRisposta, 'DD/MM/YYYY') || '  ' || to_char(v.DataRisposta, 'DD/MM/YYYY')
            WHEN v.CausaleMancataEvasione = 7 THEN to_char(v.DataRisposta, 'DD/MM/YYYY') || '  Non accreditata'
            ELSE to_char(v.DataRisposta, 'DD/MM/YYYY') || '  ' END AS Risposta,
       ed.RagioneSociale AS EDRagioneSociale, ed.Indirizzo AS EDIndirizzo, ed.Cap AS EDCap, ed.Citta AS EDCitta, ed.Prov AS EDProv
FROM vMancanzeEccedenze v
LEFT JOIN (SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1) ed ON true;

-- The list searches by request date.
CREATE INDEX IF NOT EXISTS MancanzeEccedenze_DataRichiesta ON MancanzeEccedenze (DataRichiesta);

-- ---- Service variations ----

-- No window writes the issue of a variation: the duplicate check compares 0 with 0. The
-- clean-up deletes by the moment a row was made.
UPDATE VariazioniServizio SET IDUscita = 0 WHERE IDUscita IS NULL;
ALTER TABLE VariazioniServizio
    ALTER COLUMN IDUscita SET DEFAULT 0,
    ALTER COLUMN DataCreazione SET DEFAULT LOCALTIMESTAMP;
CREATE INDEX IF NOT EXISTS VariazioniServizio_DataInizioVariazione ON VariazioniServizio (DataInizioVariazione);
