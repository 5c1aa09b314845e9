-- The tobacco price list finds a product by its price-list code, kept in its issue's
-- CodiceInfoRete: once for every row of the list, so through an index, with a width that the
-- index always holds (the distributors' codes have 9 characters, the suppliers' a few more).
ALTER TABLE Uscite
    ADD CONSTRAINT Uscite_CodiceInfoRete_larghezza CHECK (char_length(CodiceInfoRete) <= 50);
CREATE INDEX IF NOT EXISTS Uscite_CodiceInfoRete ON Uscite (CodiceInfoRete);
