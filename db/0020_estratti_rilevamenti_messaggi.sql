-- The distributor's account statements with their lines, its stock-survey requests, the
-- messages it sends, and the columns its answers write on the shop's restocking requests.
-- Other scripts may have made some of these tables already: add only what is missing.

ALTER TABLE EstrattiConto
    ADD COLUMN IF NOT EXISTS DescCausale citext,
    ADD COLUMN IF NOT EXISTS DataMovimentoContabile timestamp,
    ADD COLUMN IF NOT EXISTS Importo numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS ImportoFIEG numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS ImportoAltri numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Note text;
-- One statement per distributor, number and date.
DROP INDEX IF EXISTS EstrattiConto_IDDL_Numero;
CREATE UNIQUE INDEX IF NOT EXISTS EstrattiConto_IDDL_Numero_Data ON EstrattiConto (IDDL, Numero, Data);
CREATE INDEX IF NOT EXISTS EstrattiConto_Data ON EstrattiConto (Data);

-- The counter is "IDEstrattoContoRiga"; the key column ends in "Righe".
CREATE TABLE IF NOT EXISTS EstrattiContoRighe (
    IDEstrattoContoRighe integer PRIMARY KEY
);
ALTER TABLE EstrattiContoRighe
    ADD COLUMN IF NOT EXISTS IDEstrattoConto integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Tipo citext,
    ADD COLUMN IF NOT EXISTS NumeroEstrattoRif bigint NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS DataEstrattoRif timestamp,
    ADD COLUMN IF NOT EXISTS Causale citext,
    ADD COLUMN IF NOT EXISTS DataMovimentoContabile timestamp,
    ADD COLUMN IF NOT EXISTS Importo numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS ImportoFIEG numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS ImportoAltri numeric NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS EstrattiContoRighe_IDEstrattoConto ON EstrattiContoRighe (IDEstrattoConto, IDEstrattoContoRighe);

-- Stock-survey requests, one row per requested issue. Times of day are timestamps of the empty
-- day (30 December 1899), as the survey screens and the writer compare them.
CREATE TABLE IF NOT EXISTS Rilevamenti (
    IDRilevamento integer PRIMARY KEY
);
ALTER TABLE Rilevamenti
    ADD COLUMN IF NOT EXISTS IDFoglioRilevamento citext,
    ADD COLUMN IF NOT EXISTS IDDL integer,
    ADD COLUMN IF NOT EXISTS Tipo citext,
    ADD COLUMN IF NOT EXISTS DataRichiestaRilevamento timestamp,
    ADD COLUMN IF NOT EXISTS OraRichiestaRilevamento timestamp,
    ADD COLUMN IF NOT EXISTS IDUscita integer,
    ADD COLUMN IF NOT EXISTS ModalitaRilevamentoGiorno integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS GiorniDaUscita integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS NumeroProgressivo integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS FornitoTotale integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Giacenza integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS DataRilevamento timestamp,
    ADD COLUMN IF NOT EXISTS OraRilevamento timestamp,
    ADD COLUMN IF NOT EXISTS FlagVenditaRilevataDaScanner boolean NOT NULL DEFAULT false,
    ADD COLUMN IF NOT EXISTS Spedito integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS InfoRivDataInvio timestamp,
    ADD COLUMN IF NOT EXISTS DataCreazione timestamp NOT NULL DEFAULT now();
CREATE INDEX IF NOT EXISTS Rilevamenti_IDDL ON Rilevamenti (IDDL);

-- Messages received from the distributors.
ALTER TABLE Messaggi
    ADD COLUMN IF NOT EXISTS TipoMessaggio citext,
    ADD COLUMN IF NOT EXISTS IDDL integer,
    ADD COLUMN IF NOT EXISTS Data timestamp,
    ADD COLUMN IF NOT EXISTS Riferito citext,
    ADD COLUMN IF NOT EXISTS IDUscita integer,
    ADD COLUMN IF NOT EXISTS IDEstrattoConto integer,
    ADD COLUMN IF NOT EXISTS Oggetto citext,
    ADD COLUMN IF NOT EXISTS DataInizioValidita timestamp,
    ADD COLUMN IF NOT EXISTS DataFineValidita timestamp,
    ADD COLUMN IF NOT EXISTS Priorita citext,
    ADD COLUMN IF NOT EXISTS IDUtente integer;
CREATE INDEX IF NOT EXISTS Messaggi_IDEstrattoConto ON Messaggi (IDEstrattoConto);

-- What the distributor's answer writes on a restocking request.
ALTER TABLE Rifornimenti
    ADD COLUMN IF NOT EXISTS DataRipetizioneRichiesta timestamp,
    ADD COLUMN IF NOT EXISTS Note text;
