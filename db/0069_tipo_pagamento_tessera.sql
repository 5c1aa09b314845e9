-- The terms of a prepaid card's sale document: paid at once. A shop that has its own type 20 keeps
-- it; new payment types are numbered after it.
INSERT INTO TipiPagamento (IDTipoPagamento, Descrizione, finemese, giorni)
VALUES (20, 'Tessera prepagata', false, 0)
ON CONFLICT (IDTipoPagamento) DO NOTHING;

UPDATE Contatori SET Valore = 20 WHERE Nome = 'IDTipoPagamento' AND Valore < 20;
