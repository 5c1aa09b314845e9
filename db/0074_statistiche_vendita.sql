-- The statistics of the tables the counter sale reads and writes, gathered as soon as they hold
-- rows that no statistics know of (a new shop's database after its first import): until then a
-- sale's kept statements are planned as for empty tables, and each row of the first day makes
-- them dearer until autovacuum first analyses the tables. The program calls it at the end of an
-- import; the tables are the owner's to analyse.
CREATE FUNCTION statistiche_vendita_prime() RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_tabella text;
BEGIN
    FOR v_tabella IN
        SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'public' AND c.relkind = 'r' AND c.reltuples <= 0
          AND c.relname IN ('documentirighe', 'documenti', 'uscite', 'prodotti')
          AND pg_relation_size(c.oid) > 0
    LOOP
        EXECUTE format('ANALYZE %I', v_tabella);
    END LOOP;
END;
$$;
