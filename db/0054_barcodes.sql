-- The codes of a product are replaced by product (the alternative codes are remade per type and
-- per title), so the rows of a product are found through an index.
CREATE INDEX IF NOT EXISTS Barcodes_IDProd ON Barcodes (IDProd);
