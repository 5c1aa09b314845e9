-- Which document types take a row whose quantity is below zero: a distributor's notes and returns
-- (their files carry supplies below zero), the counter's sale (a copy given back at the counter),
-- the invoice of a receipt and the documents that collect the rows of others. A delivery note to a
-- customer, an order to a supplier and every type a shop adds take none.
ALTER TABLE TipiDocumento ADD COLUMN QtaNegativa boolean NOT NULL DEFAULT false;
UPDATE TipiDocumento SET QtaNegativa = true
WHERE IDTipiSoggetto = 'DL' OR IDTipoDocumento IN (7, 8) OR Riepilogativa;
