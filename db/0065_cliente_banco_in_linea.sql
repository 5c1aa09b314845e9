-- The counter customer's key for a statement that needs it inline (a sale's header written in
-- one statement): the same reading as the program's, Parametri row 100 trimmed, party 1 without
-- the row or its value, and an error naming the value when it holds no key above 0.
CREATE OR REPLACE FUNCTION cliente_banco_id() RETURNS integer
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
DECLARE
    v_valore text;
    v_testo text;
BEGIN
    SELECT Valore INTO v_valore FROM Parametri WHERE IDParametro = 100;
    IF v_valore IS NULL THEN
        RETURN 1;
    END IF;
    v_testo := btrim(v_valore, E' \t\n\r\f\v');
    IF v_testo ~ '^[+-]?[0-9]{1,10}$' AND v_testo::bigint BETWEEN 1 AND 2147483647 THEN
        RETURN v_testo::integer;
    END IF;
    RAISE EXCEPTION 'Cliente della vendita al banco non valido: %', v_valore;
END;
$$;
