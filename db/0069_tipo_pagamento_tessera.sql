-- The terms of a prepaid card's sale document: paid at once. A shop that has its own type 20 keeps
-- it; new payment types are numbered after it, so that none is ever given its key.
INSERT INTO TipiPagamento (IDTipoPagamento, Descrizione, finemese, giorni)
VALUES (20, 'Tessera prepagata', false, 0)
ON CONFLICT (IDTipoPagamento) DO NOTHING;

SELECT contatore_imposta('IDTipoPagamento', 20) WHERE contatore_valore('IDTipoPagamento') < 20;
