-- Counters whose keys are taken on connections of their own (the operations log, the error
-- records) while an import holds the same counter in its long transaction: a row lock would
-- make them wait on their own program. They draw from a sequence instead, which never waits;
-- a key taken is never given back, even by a rollback. The other counters keep the locked row.

ALTER TABLE Contatori ADD COLUMN Sequenza text;

CREATE SEQUENCE contatore_iderrore AS integer MINVALUE 0;
CREATE SEQUENCE contatore_idoperazionelog AS integer MINVALUE 0;

-- Each sequence goes on from the counter's present value.
SELECT setval('contatore_iderrore', COALESCE((SELECT Valore FROM Contatori WHERE Nome = 'IDErrore'), 0), true);
SELECT setval('contatore_idoperazionelog', COALESCE((SELECT Valore FROM Contatori WHERE Nome = 'IDOperazioneLog'), 0), true);
UPDATE Contatori SET Sequenza = 'contatore_iderrore' WHERE Nome = 'IDErrore';
UPDATE Contatori SET Sequenza = 'contatore_idoperazionelog' WHERE Nome = 'IDOperazioneLog';

-- Advances a counter and returns the new value; NULL when the counter does not exist. A counter
-- with a sequence reads its row without locking it.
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

-- The last value given; NULL when the counter does not exist.
CREATE FUNCTION contatore_valore(p_nome text) RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN Sequenza IS NULL THEN Valore
                ELSE COALESCE(pg_sequence_last_value(Sequenza::regclass), 0)::integer END
    FROM Contatori WHERE Nome = p_nome::citext;
$$;

-- Sets the last value given, so that the next key is p_valore + 1. Nothing for a counter that
-- does not exist.
CREATE FUNCTION contatore_imposta(p_nome text, p_valore integer) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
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
