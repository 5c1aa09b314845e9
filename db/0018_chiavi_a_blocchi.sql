-- Keys of an internal counter a block at a time, for a run that writes many rows (an import):
-- one call instead of one per row. Keys left unused are simply never used.
CREATE FUNCTION contatore_chiavi(p_nome text, p_quante integer) RETURNS SETOF integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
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
