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
-- those typed by hand stay as they were typed. The views that read the column (directly or
-- through other views) are set aside and made again unchanged, the dependent ones after those
-- they read.
DO $$
DECLARE
    v record;
BEGIN
    IF (SELECT data_type FROM information_schema.columns
        WHERE table_schema = current_schema() AND table_name = 'prodotti' AND column_name = 'codicecollezione') = 'text' THEN
        RETURN;
    END IF;
    CREATE TEMP TABLE viste_prodotti ON COMMIT DROP AS
    WITH RECURSIVE dipendenti(oid, livello) AS (
        SELECT r.ev_class, 1
        FROM pg_depend d
        JOIN pg_rewrite r ON r.oid = d.objid
        WHERE d.classid = 'pg_rewrite'::regclass
          AND d.refclassid = 'pg_class'::regclass
          AND d.refobjid = 'prodotti'::regclass
          AND d.refobjsubid = (SELECT attnum FROM pg_attribute
                               WHERE attrelid = 'prodotti'::regclass AND attname = 'codicecollezione')
          AND r.ev_class <> 'prodotti'::regclass
      UNION
        SELECT r.ev_class, x.livello + 1
        FROM dipendenti x
        JOIN pg_depend d ON d.refobjid = x.oid AND d.refclassid = 'pg_class'::regclass
                        AND d.classid = 'pg_rewrite'::regclass
        JOIN pg_rewrite r ON r.oid = d.objid
        WHERE r.ev_class <> x.oid
    )
    SELECT n.nspname AS schema, c.relname AS nome, max(x.livello) AS livello,
           pg_get_viewdef(c.oid) AS definizione
    FROM dipendenti x
    JOIN pg_class c ON c.oid = x.oid
    JOIN pg_namespace n ON n.oid = c.relnamespace
    WHERE c.relkind = 'v'
    GROUP BY n.nspname, c.relname, c.oid;

    FOR v IN SELECT * FROM viste_prodotti ORDER BY livello DESC, nome LOOP
        EXECUTE format('DROP VIEW %I.%I', v.schema, v.nome);
    END LOOP;

    ALTER TABLE Prodotti ALTER COLUMN CodiceCollezione TYPE text
        USING CASE WHEN InfoRiv AND CodiceCollezione BETWEEN 0 AND 99 THEN lpad(CodiceCollezione::text, 2, '0')
                   ELSE CodiceCollezione::text END;

    FOR v IN SELECT * FROM viste_prodotti ORDER BY livello, nome LOOP
        EXECUTE format('CREATE VIEW %I.%I AS %s', v.schema, v.nome, v.definizione);
    END LOOP;
END
$$;
