-- The server's two accounts of the program, run by the server's superuser on the database
-- "postgres". The passwords arrive as psql variables set on standard input (admin_pw, data_pw),
-- never on a command line. Safe to run again: it brings existing accounts to these rights.
--
--   nevari_dati   logs in; gets its rights on each shop database's tables from NevariDb (and
--                 again from the updater, a restore and a clone).
--   nevari_admin  logs in, creates databases (and so owns the shop databases it creates,
--                 clones and restores), may end other sessions of non-superusers (dropping or
--                 restoring a database in use), and creates logins only through
--                 nevari_login_crea below. Not a superuser and without CREATEROLE: on this
--                 server version CREATEROLE could grant itself pg_execute_server_program.
\set ON_ERROR_STOP 1
SELECT 'CREATE ROLE nevari_admin' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'nevari_admin') \gexec
SELECT 'CREATE ROLE nevari_dati' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'nevari_dati') \gexec
ALTER ROLE nevari_admin LOGIN NOSUPERUSER CREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS PASSWORD :'admin_pw';
ALTER ROLE nevari_dati LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS PASSWORD :'data_pw';
-- Granted once: granting it again would only earn a notice at every start.
SELECT 'GRANT pg_signal_backend TO nevari_admin' WHERE NOT pg_has_role('nevari_admin', 'pg_signal_backend', 'MEMBER') \gexec

-- A login for a shop database: a plain role that logs in, made a member of the caller so that
-- the caller can give it a database. An existing role is changed only when it is such a plain
-- role, never a privileged one or one that belongs to a predefined role.
CREATE OR REPLACE FUNCTION public.nevari_login_crea(nome text, password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    IF nome IS NULL OR nome !~ '^[A-Za-z][A-Za-z0-9_]{0,62}$' OR nome ~* '^pg_'
       OR nome IN ('nevari_admin', 'postgres') OR password IS NULL OR password = '' THEN
        RAISE EXCEPTION 'Nome di accesso non valido: %', nome USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = nome) THEN
        IF EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = nome
                   AND (r.rolsuper OR r.rolcreaterole OR r.rolcreatedb OR r.rolreplication OR r.rolbypassrls
                        OR EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid
                                   WHERE m.member = r.oid AND g.rolname ~ '^pg_'))) THEN
            RAISE EXCEPTION 'Account con diritti particolari: %', nome USING ERRCODE = '42501';
        END IF;
        EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', nome, password);
    ELSE
        EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS PASSWORD %L',
                       nome, password);
    END IF;
    IF NOT pg_has_role(session_user, nome, 'MEMBER') THEN
        EXECUTE format('GRANT %I TO %I', nome, session_user);
    END IF;
END
$$;
REVOKE ALL ON FUNCTION public.nevari_login_crea(text, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public.nevari_login_crea(text, text) TO nevari_admin;
