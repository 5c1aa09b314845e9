-- The list print of the messages: each message with what it refers to, its distributor and the
-- shop's own data, and the columns the list's search acts on.
CREATE INDEX IF NOT EXISTS Messaggi_Tipo_Data ON Messaggi (TipoMessaggio, Data);

DROP VIEW IF EXISTS vStampaMessaggi;
CREATE VIEW vStampaMessaggi AS
SELECT p.Testata, d.Numero AS NumeroBolla, e.Numero AS NumeroEstrattoconto, m.Riferito,
       dl.RagioneSociale AS DL, m.Oggetto, m.Data, m.TipoMessaggio, m.InfoRivDataInvio,
       ed.RagioneSociale AS EDRagioneSociale, ed.Citta, ed.Prov, ed.Indirizzo, ed.Cap, ed.Telefono,
       ed.CodiceFiscale, ed.PartitaIVA,
       m.IDMessaggio, m.IDDL, m.IDUscita, m.IDBolla, m.IDEstrattoConto
FROM Messaggi m
LEFT JOIN Soggetti dl ON dl.IDSoggetto = m.IDDL
LEFT JOIN Uscite u ON u.IDUscita = m.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Documenti d ON d.IDDocumento = m.IDBolla
LEFT JOIN EstrattiConto e ON e.IDEstrattoConto = m.IDEstrattoConto
LEFT JOIN LATERAL (SELECT s.* FROM Soggetti s WHERE s.IDTipoSoggetto = 'ED' ORDER BY s.IDSoggetto LIMIT 1) ed ON true;

-- The flow files already fetched from the server of the distributor 999, which keeps them there.
CREATE TABLE IF NOT EXISTS BolleScaricate (
    nomefile text NOT NULL,
    data date
);
CREATE INDEX IF NOT EXISTS BolleScaricate_nomefile ON BolleScaricate (nomefile);
