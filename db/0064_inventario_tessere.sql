-- The inventory of other goods (product types 8 and above 9): one row per issue, with its purchase
-- price, its stock and its selling price before VAT; empty prices read as 0.
CREATE VIEW vStampaInventario2 AS
SELECT p.IDTipoProdotto, u.CodiceInfoRete AS CodiceInforete, p.Testata,
       COALESCE(u.PrezzoCessione, 0) AS PrezzoCessione, u.Giacenza, COALESCE(u.PrezzoNetto, 0) AS PrezzoNetto,
       u.IDUscita
FROM Uscite u
JOIN Prodotti p ON p.IDProd = u.IDProd
WHERE p.IDTipoProdotto = 8 OR p.IDTipoProdotto > 9;

-- The prepaid cards with their holder's party data, for the card sheets.
CREATE VIEW vClientiBadge AS
SELECT b.codbadge, s.IDSoggetto, s.RagioneSociale, s.Citta, s.Indirizzo, s.CAP, s.Prov, s.IDTipoSoggetto
FROM Badge b
JOIN Soggetti s ON s.IDSoggetto = b.idcliente;
