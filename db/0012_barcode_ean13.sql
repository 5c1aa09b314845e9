-- A 13-digit code finds the issues whose code begins with it (the add-on follows): an index on
-- the codes' first 13 characters, compared without case as the column is.
CREATE INDEX Uscite_BarcodeEan13 ON Uscite (lower(left(BarcodeAddon::text, 13)));
