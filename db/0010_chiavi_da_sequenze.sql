-- Internal keys (the counters named "ID...") draw from sequences: a workstation never waits for
-- another one's open transaction (an import, a sale) to take a key. A key taken is never given
-- back, even by a rollback. The numbers people see (document numbers and the like) keep their
-- locked row: inside one transaction they stay consecutive and a rollback gives them back.

-- Gives a counter a sequence of its own that goes on from the counter's present value.
CREATE FUNCTION contatore_sequenza_crea(p_nome text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_sequenza text := 'contatore_' || lower(p_nome);
BEGIN
    IF EXISTS (SELECT 1 FROM Contatori WHERE Nome = p_nome::citext AND Sequenza IS NOT NULL) THEN
        RETURN;
    END IF;
    EXECUTE format('CREATE SEQUENCE IF NOT EXISTS %I AS integer MINVALUE 0', v_sequenza);
    PERFORM setval(quote_ident(v_sequenza)::regclass,
                   COALESCE((SELECT Valore FROM Contatori WHERE Nome = p_nome::citext), 0), true);
    UPDATE Contatori SET Sequenza = quote_ident(v_sequenza) WHERE Nome = p_nome::citext;
END;
$$;

SELECT contatore_sequenza_crea(Nome) FROM Contatori WHERE Nome ILIKE 'ID%' AND Sequenza IS NULL;

-- An internal counter added later gets its sequence at once.
CREATE FUNCTION contatori_chiave_nuova() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF NEW.Nome ILIKE 'ID%' AND NEW.Sequenza IS NULL THEN
        PERFORM contatore_sequenza_crea(NEW.Nome);
    END IF;
    RETURN NULL;
END;
$$;

CREATE TRIGGER contatori_chiave_nuova AFTER INSERT ON Contatori
    FOR EACH ROW EXECUTE FUNCTION contatori_chiave_nuova();

-- The sequences are the definer's: the program's account reaches them through these functions.
CREATE OR REPLACE FUNCTION contatore_update(p_nome text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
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

CREATE OR REPLACE FUNCTION contatore_valore(p_nome text) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT CASE WHEN Sequenza IS NULL THEN Valore
                ELSE COALESCE(pg_sequence_last_value(Sequenza::regclass), 0)::integer END
    FROM Contatori WHERE Nome = p_nome::citext;
$$;

CREATE OR REPLACE FUNCTION contatore_imposta(p_nome text, p_valore integer) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_sequenza text;
BEGIN
    SELECT Sequenza INTO v_sequenza FROM Contatori WHERE Nome = p_nome::citext;
    IF NOT FOUND THEN
        RETURN;
    END IF;
    IF v_sequenza IS NOT NULL THEN
        PERFORM setval(v_sequenza::regclass, GREATEST(p_valore, 0), true);
    ELSE
        UPDATE Contatori SET Valore = p_valore WHERE Nome = p_nome::citext;
    END IF;
END;
$$;

-- A key for a statement that needs one inline: like contatore_update, but a counter that does
-- not exist is an error, so that no row is written without its key.
CREATE FUNCTION contatore_chiave(p_nome text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_valore integer := contatore_update(p_nome);
BEGIN
    IF v_valore IS NULL THEN
        RAISE EXCEPTION 'Il contatore non ha dato una chiave: %', p_nome;
    END IF;
    RETURN v_valore;
END;
$$;

-- A number typed by hand for a numbering counter: the counter follows it only when it is the
-- next one, so that numbers given later never repeat it. Locks the counter's row as a number
-- taken from it does. Answers false when the counter does not exist.
CREATE FUNCTION contatore_avanza_se_prossimo(p_nome text, p_numero integer) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_valore integer;
BEGIN
    SELECT Valore INTO v_valore FROM Contatori WHERE Nome = p_nome::citext FOR UPDATE;
    IF NOT FOUND THEN
        RETURN false;
    END IF;
    IF p_numero = v_valore + 1 THEN
        UPDATE Contatori SET Valore = p_numero WHERE Nome = p_nome::citext;
    END IF;
    RETURN true;
END;
$$;
