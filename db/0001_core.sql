-- Application core: counters, parameters, operations log, users, and the first forms of
-- the tables that start-up reads (later scripts complete them).

CREATE EXTENSION IF NOT EXISTS citext;

CREATE TABLE Contatori (
    Nome citext PRIMARY KEY,
    Valore integer NOT NULL DEFAULT 0
);

-- Advances a counter and returns the new value. The row stays locked until the caller's
-- transaction ends, so no other connection gets the same value; a rollback gives it back.
-- NULL when the counter does not exist.
CREATE FUNCTION contatore_update(p_nome text) RETURNS integer
LANGUAGE sql VOLATILE AS $$
    UPDATE Contatori SET Valore = Valore + 1 WHERE Nome = p_nome::citext RETURNING Valore;
$$;

INSERT INTO Contatori (Nome, Valore) VALUES
    ('IDBarcode', 0), ('IDDocumento', 0), ('IDDocumentoRiga', 0), ('IDErrore', 0),
    ('IDEstrattoConto', 0), ('IDEstrattoContoEDRiga', 0), ('IDEstrattoContoRiga', 0),
    ('IDEvento', 0), ('IDIVA', 0), ('IDLabel', 0), ('IDMancanzaEccedenza', 0),
    ('IDMessaggio', 0), ('IDOperazioneLog', 0), ('IDPagamento', 0), ('IDPrenotazione', 0),
    ('IDPrenotazioneUscita', 0), ('IDProd', 0), ('IDRepartoRegistratori', 0),
    ('IDRifornimento', 0), ('IDSoggetto', 0), ('IDTipoDocumento', 0), ('IDTipoPagamento', 0),
    ('IDTipoProdotto', 0), ('IDUscita', 0), ('IDUtente', 1), ('IDVariazioniServizio', 0),
    ('IDVenditaTerminale', 0), ('NumeroEstrattoConto', 0), ('NumeroFatturaDifferita', 0),
    ('NumeroVendita', 0), ('IDRilevamento', 0);

CREATE TABLE Parametri (
    IDParametro integer PRIMARY KEY,
    Descrizione citext,
    Valore text
);

INSERT INTO Parametri (IDParametro, Descrizione, Valore) VALUES
    (1, 'barcode controllo', 'False'),
    (3, 'FTP server aggiornamenti', ''),
    (4, 'FTP utente aggiornamenti', ''),
    (5, 'FTP password aggiornamenti', ''),
    (6, 'FTP cartella aggiornamenti', ''),
    (7, 'FTP percorso aggiornamenti', ''),
    (8, 'FTP server copie di backup', ''),
    (9, 'FTP utente copie di backup', ''),
    (10, 'FTP password copie di backup', ''),
    (11, 'FTP cartella copie di backup', ''),
    (12, 'FTP percorso copie di backup', ''),
    (13, 'Elimina file dal server FTP del distributore', 'false'),
    (14, 'EliminaBollaDoppia', 'false'),
    (15, 'UtenteSMS', ''),
    (16, 'PasswordSMS', ''),
    (17, 'Mittente', '');

CREATE TABLE TipiOperazioniLog (
    IDTipoOperazione citext PRIMARY KEY,
    Descrizione text
);

CREATE TABLE OperazioniLog (
    IDOperazioneLog integer PRIMARY KEY,
    IDUtente integer NOT NULL DEFAULT 0,
    IDTipoOperazione citext,
    Messaggio text,
    DataOra timestamp
);
CREATE INDEX OperazioniLog_DataOra ON OperazioniLog (DataOra);

CREATE TABLE Errori (
    IDErrore integer PRIMARY KEY,
    IDDL integer NOT NULL DEFAULT 0,
    IDOperazioneLog integer NOT NULL DEFAULT 0,
    TipoRecordErrato citext,
    DatiRecord text,
    NumFieldErr text
);
CREATE INDEX Errori_IDOperazioneLog ON Errori (IDOperazioneLog);

CREATE VIEW vOperazioniLog AS
SELECT o.IDOperazioneLog, o.IDUtente, o.IDTipoOperazione, o.Messaggio, o.DataOra,
       t.Descrizione,
       COALESCE(e.TipoRecordErrato, '') AS TipoRecordErrato,
       COALESCE(e.NumFieldErr, '') AS NumFieldErr,
       COALESCE(e.DatiRecord, '') AS DatiRecord
FROM OperazioniLog o
LEFT JOIN TipiOperazioniLog t ON t.IDTipoOperazione = o.IDTipoOperazione
LEFT JOIN LATERAL (SELECT * FROM Errori x WHERE x.IDOperazioneLog = o.IDOperazioneLog
                   ORDER BY x.IDErrore LIMIT 1) e ON true;

-- Passwords are salted hashes; the first administrator's is set when the shop is set up.
CREATE TABLE Utenti (
    IDUtente integer PRIMARY KEY,
    Username citext NOT NULL,
    Password text NOT NULL DEFAULT '',
    Descrizione citext,
    Amministratore boolean NOT NULL DEFAULT false
);

INSERT INTO Utenti (IDUtente, Username, Password, Descrizione, Amministratore)
VALUES (1, 'admin', '', 'Amministratore', true);

-- Parties: the first form that start-up reads.
CREATE TABLE Soggetti (
    IDSoggetto integer PRIMARY KEY,
    IDTipoSoggetto citext NOT NULL,
    RagioneSociale citext
);
CREATE INDEX Soggetti_IDTipoSoggetto ON Soggetti (IDTipoSoggetto);

CREATE VIEW vEdicola AS
SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED';

-- Titles and issues: the first form that the warm-up query reads.
CREATE TABLE Prodotti (
    IDProd integer PRIMARY KEY,
    Testata citext
);

CREATE TABLE Uscite (
    IDUscita integer PRIMARY KEY,
    IDProd integer NOT NULL
);
CREATE INDEX Uscite_IDProd ON Uscite (IDProd);

CREATE VIEW vUscite AS
SELECT u.IDUscita, u.IDProd, p.Testata
FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd;
