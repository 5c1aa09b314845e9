-- The received files already applied, by distributor and by the SHA-256 of their bytes: the same
-- file arriving again (a second workstation, a second download) is not applied twice.
CREATE TABLE IF NOT EXISTS FlussiImportati (
    IDDL integer NOT NULL,
    Impronta bytea NOT NULL CHECK (octet_length(Impronta) = 32),
    NomeFile text NOT NULL CHECK (char_length(NomeFile) <= 255),
    DataImportazione timestamp NOT NULL,
    PRIMARY KEY (IDDL, Impronta)
);

-- The outgoing files whose rows were stamped: one row, written in the transaction of the stamps,
-- per file. Its temporary name carries the token, so a file left under that name by a run that
-- stopped after its commit is given its name at the next run, and one whose run never committed
-- is deleted.
CREATE TABLE IF NOT EXISTS FlussiScritti (
    Token uuid PRIMARY KEY,
    IDDL integer NOT NULL,
    NomeFile text NOT NULL CHECK (char_length(NomeFile) <= 255),
    DataScrittura timestamp NOT NULL
);

-- A unique index over the rows of the condition, made also where earlier runs left duplicates:
-- those are never changed or deleted here (which copy is right is not for an upgrade to decide).
-- The first of each group by key, the one every lookup takes, is kept in the index; the later
-- copies are left out of it by key, and one warning says how many. Every row added or changed
-- from now on is checked.
CREATE OR REPLACE FUNCTION pg_temp.indice_unico_crea(p_indice text, p_tabella text, p_chiave text, p_colonne text,
                                                     p_condizione text) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_copie integer[];
    v_condizione text := p_condizione;
BEGIN
    IF to_regclass(p_indice) IS NOT NULL THEN
        RETURN;
    END IF;
    EXECUTE format('SELECT array_agg(k ORDER BY k) FROM (SELECT %1$I AS k, row_number() OVER (PARTITION BY %2$s ORDER BY %1$I) AS n '
                   'FROM %3$I WHERE %4$s) c WHERE n > 1', p_chiave, p_colonne, p_tabella, p_condizione)
        INTO v_copie;
    IF v_copie IS NOT NULL THEN
        v_condizione := format('(%s) AND %I <> ALL (%L::integer[])', p_condizione, p_chiave, v_copie);
        RAISE WARNING '%: % righe doppie di % lasciate come sono, fuori dall''indice unico (chiavi %)',
            p_indice, cardinality(v_copie), p_tabella, v_copie;
    END IF;
    EXECUTE format('CREATE UNIQUE INDEX %I ON %I (%s) WHERE %s', p_indice, p_tabella, p_colonne, v_condizione);
END;
$$;

-- A distributor's note by type, number and date: the notes the import makes carry their record
-- type, the shop's own documents do not.
SELECT pg_temp.indice_unico_crea('documenti_nota_distributore', 'documenti', 'iddocumento',
                                 'IDFornitore, IDTipoDocumento, Numero, Data',
                                 'TipoRecord IS NOT NULL AND IDFornitore IS NOT NULL AND Data IS NOT NULL');
-- A distributor's title by its code ("0" is what the title window saves for no code).
SELECT pg_temp.indice_unico_crea('prodotti_codice_distributore', 'prodotti', 'idprod', 'IDDL, CodiceTestata',
                                 'IDDL IS NOT NULL AND IDDL <> 0 AND CodiceTestata IS NOT NULL AND CodiceTestata NOT IN (''0'', '''')');
-- A distributor's document type by note type and group.
SELECT pg_temp.indice_unico_crea('tipidocumento_distributore', 'tipidocumento', 'idtipodocumento',
                                 'IDDL, TipoBollaInforiv, GruppoInforiv',
                                 'IDDL IS NOT NULL AND TipoBollaInforiv IS NOT NULL AND GruppoInforiv IS NOT NULL');

DROP FUNCTION pg_temp.indice_unico_crea(text, text, text, text, text);
