-- Parties: the party register, its types and views, customers' prepaid cards with their
-- movements, and the two folder names used on the distributors' FTP servers.

CREATE TABLE TipiSoggetto (
    IDTipoSoggetto citext PRIMARY KEY,
    Descrizione citext
);

INSERT INTO TipiSoggetto (IDTipoSoggetto, Descrizione) VALUES
    ('CL', 'Clienti'),
    ('FO', 'Fornitori'),
    ('ET', 'Editori'),
    ('SE', 'Sotto Editori'),
    ('DL', 'Distributori'),
    ('CC', 'Concessionari'),
    ('ED', 'Edicola'),
    ('VE', 'Vettori');

-- Soggetti exists in its first form: complete it. Publishers added by the import of
-- distributor files carry only key, type, trade code and name, so the other columns may be
-- empty.
ALTER TABLE Soggetti
    ADD COLUMN Indirizzo citext,
    ADD COLUMN Cap citext,
    ADD COLUMN Citta citext,
    ADD COLUMN Prov citext,
    ADD COLUMN PartitaIVA citext,
    ADD COLUMN CodiceFiscale citext,
    ADD COLUMN Telefono citext,
    ADD COLUMN Cellulare citext,
    ADD COLUMN Fax citext,
    ADD COLUMN Email citext,
    ADD COLUMN SitoWeb citext,
    ADD COLUMN IDTipoPagamento integer,
    ADD COLUMN Banca citext,
    ADD COLUMN Piazza citext,
    ADD COLUMN ABI citext,
    ADD COLUMN CAB citext,
    ADD COLUMN CC citext,
    ADD COLUMN DocumentoRiepilogo integer,
    ADD COLUMN CodiceFIEG citext,
    ADD COLUMN CodiceEdicola citext,
    ADD COLUMN FTPServer text,
    ADD COLUMN FTPUserName text,
    ADD COLUMN FTPPassword text,
    ADD COLUMN FTPPath text,
    ADD COLUMN DLCorvalli boolean,
    ADD COLUMN InfoRivCounter integer NOT NULL DEFAULT 0,
    ADD COLUMN InfoRivCounterData timestamp NOT NULL DEFAULT '1900-01-01 00:00:00';

CREATE INDEX Soggetti_RagioneSociale ON Soggetti (IDTipoSoggetto, RagioneSociale);
CREATE INDEX Soggetti_CodiceFIEG ON Soggetti (CodiceFIEG);

-- One view per party type, with every column of the table. Simple views, so that writes
-- through vDL and vEditori reach the table.
DROP VIEW vEdicola;
CREATE VIEW vEdicola AS
SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED';

CREATE VIEW vDL AS
SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'DL';

CREATE VIEW vEditori AS
SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ET';

-- Customers' prepaid cards. The issue keeps one card per customer and never stores a code
-- contained in a stored one.
CREATE TABLE Badge (
    codbadge text PRIMARY KEY,
    idcliente integer NOT NULL,
    dataemissione timestamp NOT NULL DEFAULT '1900-01-01 00:00:00',
    saldo numeric NOT NULL DEFAULT 0,
    datasaldo timestamp NOT NULL DEFAULT '1900-01-01 00:00:00'
);
CREATE INDEX Badge_idcliente ON Badge (idcliente);

-- The movements of the cards: top-ups (positive) and payments (negative). A top-up takes the
-- highest number of the whole table plus one and a payment the highest of its card plus one,
-- so a number never repeats within one card.
CREATE TABLE BadgeRighe (
    codbadge text NOT NULL,
    idmovimento integer NOT NULL,
    ImportoMovimento numeric NOT NULL DEFAULT 0,
    dataMovimento timestamp NOT NULL,
    causale citext,
    IdDocRiferimento integer NOT NULL DEFAULT 1,
    PRIMARY KEY (codbadge, idmovimento)
);
CREATE INDEX BadgeRighe_idmovimento ON BadgeRighe (idmovimento);

-- Every writer of a movement reads the balance as the card's credit, and no writer updates
-- it: the database adds each new movement to its card in the movement's own transaction, so
-- the balance is always the sum of the movements added. A movement for no stored card is
-- refused. Removing old movements (clean-up) leaves the balance as it is.
CREATE FUNCTION badgerighe_saldo() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE Badge
       SET saldo = saldo + NEW.ImportoMovimento,
           datasaldo = NEW.dataMovimento
     WHERE btrim(codbadge) = btrim(NEW.codbadge);
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Nessuna card con il codice %', NEW.codbadge USING ERRCODE = 'foreign_key_violation';
    END IF;
    RETURN NEW;
END
$$;

CREATE TRIGGER BadgeRighe_Saldo AFTER INSERT ON BadgeRighe
FOR EACH ROW EXECUTE FUNCTION badgerighe_saldo();

-- The folder names on the distributors' FTP servers, one pair for every distributor:
-- "I" receives the shop's files, "O" holds the distributor's. The first row by key of each
-- direction is the one used.
CREATE TABLE CartelleInforiv (
    IDCartellaInforiv integer PRIMARY KEY,
    Direzione citext NOT NULL,
    Descrizione text
);
CREATE INDEX CartelleInforiv_Direzione ON CartelleInforiv (Direzione, IDCartellaInforiv);

INSERT INTO CartelleInforiv (IDCartellaInforiv, Direzione, Descrizione) VALUES
    (1, 'I', 'INPUT'),
    (2, 'O', 'OUTPUT');
