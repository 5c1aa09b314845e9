-- The work table of the catalogue load and of the record-order inversion: one row per line of a
-- distributor's file. The data account may not create tables, so it lives here and each run
-- empties it instead of dropping it. Ordine keeps the order in which the lines were added, which
-- the pairing of the inversion needs; the copy sorts by product code and record type instead.
CREATE TABLE IF NOT EXISTS Appoggio (
    Ordine bigserial PRIMARY KEY,
    TipoRecord varchar(50),
    IDProdotto varchar(50),
    Buffer varchar(185)
);
