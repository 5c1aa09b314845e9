-- The update packages applied to this database, one row each, written in the package's own
-- transaction: an updater run that stopped after this database's commit skips the package here
-- at the next run instead of running its scripts a second time.
CREATE TABLE IF NOT EXISTS AggiornamentiApplicati (
    Versione text PRIMARY KEY                -- the package's "newVersion", "1.29.19"
        CONSTRAINT AggiornamentiApplicati_Versione_larghezza CHECK (char_length(Versione) <= 40),
    VersionePrecedente text NOT NULL,        -- its "applicableOn"
    Pacchetto text NOT NULL,                 -- the package folder's name
    DataApplicazione timestamp NOT NULL DEFAULT now()
);
