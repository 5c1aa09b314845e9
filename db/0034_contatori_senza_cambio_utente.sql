-- Taking a key runs with the caller's own rights: the program's account may already draw from the
-- counters' sequences (they are granted to it, also those made later), and a function that changes
-- user and search path on every call costs more than the insert it serves. Making a sequence
-- stays the definer's.
CREATE OR REPLACE FUNCTION contatore_update(p_nome text) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_sequenza text;
    v_valore integer;
BEGIN
    SELECT Sequenza INTO v_sequenza FROM Contatori WHERE Nome = p_nome::citext;
    IF NOT FOUND THEN
        RETURN NULL;
    END IF;
    IF v_sequenza IS NOT NULL THEN
        RETURN nextval(v_sequenza::regclass);
    END IF;
    UPDATE Contatori SET Valore = Valore + 1 WHERE Nome = p_nome::citext RETURNING Valore INTO v_valore;
    RETURN v_valore;
END;
$$;

CREATE OR REPLACE FUNCTION contatore_chiave(p_nome text) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_valore integer := contatore_update(p_nome);
BEGIN
    IF v_valore IS NULL THEN
        RAISE EXCEPTION 'Il contatore non ha dato una chiave: %', p_nome;
    END IF;
    RETURN v_valore;
END;
$$;

CREATE OR REPLACE FUNCTION contatore_chiavi(p_nome text, p_quante integer) RETURNS SETOF integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_sequenza text;
BEGIN
    SELECT Sequenza INTO v_sequenza FROM Contatori WHERE Nome = p_nome::citext;
    IF v_sequenza IS NULL THEN
        RAISE EXCEPTION 'Il contatore non ha dato una chiave: %', p_nome;
    END IF;
    RETURN QUERY SELECT nextval(v_sequenza::regclass)::integer FROM generate_series(1, GREATEST(p_quante, 1));
END;
$$;
