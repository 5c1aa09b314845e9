-- What the InfoRiv import looks up and keeps: movement reasons, and the first forms of the
-- statements, restocking requests and reserved issues that its lookups read (the subsystems
-- that own them complete them). Note and statement numbers have 10 digits: bigint.

-- Movement reasons. A reason code is unique only together with its record type. The rows are
-- reference data of the shop database.
CREATE TABLE Causali (
    IDCausale integer PRIMARY KEY,
    Descrizione citext,
    CausaleInfoRiv integer,
    TipoInfoRiv citext
);
CREATE INDEX Causali_TipoInfoRiv ON Causali (TipoInfoRiv, CausaleInfoRiv, IDCausale);

-- Another script may have made these tables already: add only what is missing.
CREATE TABLE IF NOT EXISTS EstrattiConto (
    IDEstrattoConto integer PRIMARY KEY
);
ALTER TABLE EstrattiConto
    ADD COLUMN IF NOT EXISTS IDDL integer,
    ADD COLUMN IF NOT EXISTS Numero bigint NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Data timestamp;
ALTER TABLE EstrattiConto ALTER COLUMN Numero TYPE bigint;
CREATE INDEX IF NOT EXISTS EstrattiConto_IDDL_Numero ON EstrattiConto (IDDL, Numero, Data);

CREATE TABLE IF NOT EXISTS Rifornimenti (
    IDRifornimento integer PRIMARY KEY
);
ALTER TABLE Rifornimenti
    ADD COLUMN IF NOT EXISTS IDDL integer;

CREATE TABLE IF NOT EXISTS PrenotazioniUscite (
    IDPrenotazioneUscita integer PRIMARY KEY
);
ALTER TABLE PrenotazioniUscite
    ADD COLUMN IF NOT EXISTS IDPrenotazione integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS IDUscita integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS IDCliente integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Copie integer NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS PrenotazioniUscite_IDUscita ON PrenotazioniUscite (IDUscita, IDCliente, IDPrenotazione);

-- A delivery note's number has 10 digits, more than integer holds. The views that read the
-- column (directly or through other views) are set aside and made again unchanged, the
-- dependent ones after those they read.
DO $$
DECLARE
    v record;
BEGIN
    CREATE TEMP TABLE viste_documenti ON COMMIT DROP AS
    WITH RECURSIVE dipendenti(oid, livello) AS (
        SELECT r.ev_class, 1
        FROM pg_depend d
        JOIN pg_rewrite r ON r.oid = d.objid
        WHERE d.classid = 'pg_rewrite'::regclass
          AND d.refclassid = 'pg_class'::regclass
          AND d.refobjid = 'documenti'::regclass
          AND d.refobjsubid = (SELECT attnum FROM pg_attribute
                               WHERE attrelid = 'documenti'::regclass AND attname = 'numero')
          AND r.ev_class <> 'documenti'::regclass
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

    FOR v IN SELECT * FROM viste_documenti ORDER BY livello DESC, nome LOOP
        EXECUTE format('DROP VIEW %I.%I', v.schema, v.nome);
    END LOOP;

    ALTER TABLE Documenti ALTER COLUMN Numero TYPE bigint;

    FOR v IN SELECT * FROM viste_documenti ORDER BY livello, nome LOOP
        EXECUTE format('CREATE VIEW %I.%I AS %s', v.schema, v.nome, v.definizione);
    END LOOP;
END
$$;
