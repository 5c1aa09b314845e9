-- Alternative codes of products and the till's command codes. A row with an IDProd stands for
-- that product; a row without one whose Fissi is set is a command code, its command named by
-- the first three characters of Descrizione ("F4 ", "F8 ", "F9 ", "F10").
CREATE TABLE IF NOT EXISTS Barcodes (
    IDBarcode integer PRIMARY KEY,
    BarCode citext CONSTRAINT Barcodes_BarCode_larghezza CHECK (char_length(BarCode) <= 30),
    IDProd integer,
    Fissi numeric,
    Descrizione citext
);
CREATE INDEX IF NOT EXISTS Barcodes_BarCode ON Barcodes (BarCode);

-- The till finds the issues whose code begins with a scanned code (an in-store prefix, a
-- code without its add-on): a byte-ordered index on the codes as compared, without case, so
-- that the prefix range of a prepared statement is found through it.
CREATE INDEX IF NOT EXISTS Uscite_BarcodeAddonPrefisso ON Uscite (lower(BarcodeAddon::text) text_pattern_ops);

-- The title search at the till lists the sellable titles by name.
CREATE INDEX IF NOT EXISTS Prodotti_Vendibile_Testata ON Prodotti (Vendibile, Testata);
