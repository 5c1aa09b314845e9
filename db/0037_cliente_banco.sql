-- The counter's own customer: every counter sale is made out to it. A new shop's database holds
-- it as party 1, before any party the shop enters, so that keys of new parties start above it.
-- A database whose party 1 was entered by the shop (a distributor, the shop's own data, a
-- customer) keeps that party as it is and gets a counter customer of its own under the next
-- free key. The parameter names the key the sale uses.
DO $$
DECLARE
    v_cliente integer;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM Soggetti WHERE IDSoggetto = 1) THEN
        v_cliente := 1;
    ELSE
        v_cliente := GREATEST(contatore_update('IDSoggetto'), (SELECT MAX(IDSoggetto) FROM Soggetti) + 1);
    END IF;
    INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale) VALUES (v_cliente, 'CL', 'Vendita al banco');
    PERFORM contatore_imposta('IDSoggetto', GREATEST(COALESCE(contatore_valore('IDSoggetto'), 0), v_cliente));
    INSERT INTO Parametri (IDParametro, Descrizione, Valore) VALUES (100, 'Cliente vendita al banco', v_cliente::text)
    ON CONFLICT (IDParametro) DO UPDATE SET Valore = EXCLUDED.Valore;
END;
$$;
