-- The tobacco price list finds a product by its price-list code, kept in its issue's
-- CodiceInfoRete: once for every row of the list, so through an index.
CREATE INDEX IF NOT EXISTS Uscite_CodiceInfoRete ON Uscite (CodiceInfoRete);
