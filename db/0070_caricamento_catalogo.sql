-- A distributor's catalogue load under way: written with the deletion of the old catalogue and
-- taken away by the commit of a load that ran to its end. A row left here means that the
-- distributor's catalogue is partial (the load was stopped, failed or was cancelled) until the
-- file is loaded again; the load window says so when it opens.
CREATE TABLE IF NOT EXISTS CaricamentiCatalogo (
    IDDL integer PRIMARY KEY,
    NomeFile text NOT NULL,
    Inizio timestamp NOT NULL
);

-- A title's collection code is two characters as the record has them ("02" is not 2). The
-- numbers stored so far by the catalogue loads and imports come back with their two digits;
-- those typed by hand stay as they were typed. Every view of the schema is kept aside; the views
-- that read the column go (with those built on them), and whatever went is made again unchanged,
-- each once the views it reads are back.
DO $$
DECLARE
    v record;
    fatte integer;
BEGIN
    IF (SELECT data_type FROM information_schema.columns
        WHERE table_schema = current_schema() AND table_name = 'prodotti' AND column_name = 'codicecollezione') = 'text' THEN
        RETURN;
    END IF;
    CREATE TEMP TABLE viste_schema ON COMMIT DROP AS
        SELECT c.relname AS nome, pg_get_viewdef(c.oid) AS definizione
        FROM pg_class c WHERE c.relkind = 'v' AND c.relnamespace = current_schema()::regnamespace;
    FOR v IN SELECT DISTINCT c.relname AS nome
             FROM pg_depend d JOIN pg_rewrite r ON r.oid = d.objid JOIN pg_class c ON c.oid = r.ev_class
             WHERE d.classid = 'pg_rewrite'::regclass AND d.refobjid = 'prodotti'::regclass
               AND d.refobjsubid = (SELECT attnum FROM pg_attribute WHERE attrelid = 'prodotti'::regclass AND attname = 'codicecollezione')
               AND c.relkind = 'v' LOOP
        EXECUTE format('DROP VIEW IF EXISTS %I CASCADE', v.nome);
    END LOOP;

    ALTER TABLE Prodotti ALTER COLUMN CodiceCollezione TYPE text
        USING CASE WHEN InfoRiv AND CodiceCollezione BETWEEN 0 AND 99 THEN lpad(CodiceCollezione::text, 2, '0')
                   ELSE CodiceCollezione::text END;

    LOOP
        fatte := 0;
        FOR v IN SELECT * FROM viste_schema WHERE to_regclass(quote_ident(nome)) IS NULL ORDER BY nome LOOP
            BEGIN
                EXECUTE format('CREATE VIEW %I AS %s', v.nome, v.definizione);
                fatte := fatte + 1;
            EXCEPTION WHEN undefined_table THEN
                NULL;  -- it reads a view not made again yet
            END;
        END LOOP;
        EXIT WHEN fatte = 0;
    END LOOP;
    IF EXISTS (SELECT 1 FROM viste_schema WHERE to_regclass(quote_ident(nome)) IS NULL) THEN
        RAISE EXCEPTION 'viste non ricreate: %', (SELECT string_agg(nome, ', ') FROM viste_schema WHERE to_regclass(quote_ident(nome)) IS NULL);
    END IF;
END
$$;
