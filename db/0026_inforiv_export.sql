-- What the outgoing InfoRiv file reads: the messages, claims, surveys, restocking requests,
-- service variations and payments of a distributor with the columns its records carry, the
-- returns rows with their reason code, and the send stamp of each. Another script may have
-- made some of these tables already: only what is missing is added.

-- ---- Messages ----

ALTER TABLE Messaggi
    ADD COLUMN IF NOT EXISTS InfoRivDataInvio timestamp,
    ADD COLUMN IF NOT EXISTS DataCreazione timestamp,
    ADD COLUMN IF NOT EXISTS DataUltimoAggiornamento date;
CREATE INDEX IF NOT EXISTS Messaggi_IDDL_Invio ON Messaggi (IDDL, IDMessaggio) WHERE InfoRivDataInvio IS NULL;

-- Every column of the message, with the codes of what it refers to.
DROP VIEW IF EXISTS vMessaggi;
CREATE VIEW vMessaggi AS
SELECT m.*, s.RagioneSociale, u.IDProdotto, t.TipoBollaInforiv, d.Numero, e.Numero AS NumeroEC
FROM Messaggi m
LEFT JOIN Soggetti s ON s.IDSoggetto = m.IDDL
LEFT JOIN Uscite u ON u.IDUscita = m.IDUscita
LEFT JOIN Documenti d ON d.IDDocumento = m.IDBolla
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN EstrattiConto e ON e.IDEstrattoConto = m.IDEstrattoConto;

-- ---- Claims ----

-- Each claim with the note it is made on and the issue's product code.
CREATE OR REPLACE VIEW vMancanzeEccedenze AS
SELECT me.*, d.Data, t.TipoBollaInforiv, d.Numero, d.FlagRegistrata, u.IDProdotto, u.IDProd, p.Testata
FROM MancanzeEccedenze me
LEFT JOIN Documenti d ON d.IDDocumento = me.IDDocumento
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Uscite u ON u.IDUscita = me.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd;
CREATE INDEX IF NOT EXISTS MancanzeEccedenze_Invio ON MancanzeEccedenze (IDDocumento) WHERE InfoRivDataInvio IS NULL;

-- ---- Stock surveys (the table and its columns come with the import of the survey sheets) ----

-- Each survey with the distributor's code and the issue's product code.
DROP VIEW IF EXISTS vRilevamenti;
CREATE VIEW vRilevamenti AS
SELECT r.*, s.CodiceFIEG, u.IDProdotto
FROM Rilevamenti r
LEFT JOIN Soggetti s ON s.IDSoggetto = r.IDDL
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita;

-- ---- Restocking requests ----

ALTER TABLE Rifornimenti
    ADD COLUMN IF NOT EXISTS FornitoTotale integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS GiacenzaAttuale integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Nota text;

-- The requests as the RF record carries them. No request tells yet its kind, its reminder or
-- the copies returned in excess: they stay empty (0 copies) until something records them.
DROP VIEW IF EXISTS vRifornimentiArretrati;
CREATE VIEW vRifornimentiArretrati AS
SELECT r.IDRifornimento, r.IDDL, r.IDUscita, r.InfoRivDataInvio, r.DataRisposta,
       NULL::citext AS FlagRifAr, NULL::integer AS NumeroSollecito, u.IDProdotto,
       r.FornitoTotale, 0 AS ResaEsuberanzaExtra, r.GiacenzaAttuale, r.CopieRichieste, r.Nota
FROM Rifornimenti r
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita;

-- ---- Service variations ----

CREATE TABLE IF NOT EXISTS VariazioniServizio (
    IDVariazioneServizio integer PRIMARY KEY
);
ALTER TABLE VariazioniServizio
    ADD COLUMN IF NOT EXISTS IDDL integer,
    ADD COLUMN IF NOT EXISTS IDProd integer,
    ADD COLUMN IF NOT EXISTS IDUscita integer,
    ADD COLUMN IF NOT EXISTS DataInizioVariazione timestamp,
    ADD COLUMN IF NOT EXISTS DataFineVariazione timestamp,
    ADD COLUMN IF NOT EXISTS NumeroInizioVariazione citext,
    ADD COLUMN IF NOT EXISTS NumeroFineVariazione citext,
    ADD COLUMN IF NOT EXISTS FornitoUltimoNumero integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS GiacenzaUltimoNumero numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS CopieRichieste integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Note text,
    ADD COLUMN IF NOT EXISTS DataUltimoAggiornamento date,
    ADD COLUMN IF NOT EXISTS InfoRivDataInvio timestamp,
    ADD COLUMN IF NOT EXISTS DataCreazione timestamp;
CREATE INDEX IF NOT EXISTS VariazioniServizio_IDDL ON VariazioniServizio (IDDL);

DROP VIEW IF EXISTS vVariazioniServizio;
CREATE VIEW vVariazioniServizio AS
SELECT v.*, p.Testata, p.CodiceTestata, dl.RagioneSociale,
       ed.RagioneSociale AS EdRagione, ed.Indirizzo, ed.Cap, ed.Citta, ed.Prov, ed.Telefono,
       ed.CodiceFiscale, ed.PartitaIva
FROM VariazioniServizio v
LEFT JOIN Prodotti p ON p.IDProd = v.IDProd
LEFT JOIN Soggetti dl ON dl.IDSoggetto = v.IDDL
LEFT JOIN (SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'ED' ORDER BY IDSoggetto LIMIT 1) ed ON true;

-- ---- Payments ----

CREATE TABLE IF NOT EXISTS Pagamenti (
    IDPagamento integer PRIMARY KEY
);
ALTER TABLE Pagamenti
    ADD COLUMN IF NOT EXISTS IDDL integer,
    ADD COLUMN IF NOT EXISTS IDEstrattoConto integer,
    ADD COLUMN IF NOT EXISTS DataPagamento timestamp,
    ADD COLUMN IF NOT EXISTS TipoPagamento integer,
    ADD COLUMN IF NOT EXISTS Importo numeric NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS FlagAccontoSaldo citext,
    ADD COLUMN IF NOT EXISTS DescPagamento citext,
    ADD COLUMN IF NOT EXISTS Note text,
    ADD COLUMN IF NOT EXISTS InfoRivDataInvio timestamp;
CREATE INDEX IF NOT EXISTS Pagamenti_IDDL ON Pagamenti (IDDL);

DROP VIEW IF EXISTS vPagamenti;
CREATE VIEW vPagamenti AS
SELECT p.*, tp.Descrizione AS DescTipoPagamento, e.Numero, e.Data, s.CodiceFIEG
FROM Pagamenti p
LEFT JOIN TipiPagamento tp ON tp.IDTipoPagamento = p.TipoPagamento
LEFT JOIN EstrattiConto e ON e.IDEstrattoConto = p.IDEstrattoConto
LEFT JOIN Soggetti s ON s.IDSoggetto = p.IDDL;

-- ---- Returns rows ----

-- The rows of the returns notes with the note's data and the InfoRiv code of the row's reason.
DROP VIEW IF EXISTS vRese;
CREATE VIEW vRese AS
SELECT r.IDDocumentoRiga, d.IDFornitore, r.IDDocumento, d.Data, t.TipoBollaInforiv AS TipoBolla, d.Numero,
       r.NumeroRiga, u.IDProdotto, r.Qta, r.IDCausaleMovimento, c.CausaleInfoRiv::text AS CausaleResa,
       r.PrezzoCopertina, r.PrezzoNetto, r.PrezzoCessione, r.Sconto, r.CompensoCompiegamento,
       r.ContoDepositoNonFatturato, r.Buono, r.Note, r.InfoRivDataInvio
FROM DocumentiRighe r
JOIN Documenti d ON d.IDDocumento = r.IDDocumento
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Causali c ON c.IDCausale = r.IDCausaleMovimento;

-- ---- What the writer selects ----

-- The sales rows still to report, and the notes still to send, of a distributor.
CREATE INDEX IF NOT EXISTS DocumentiRighe_DaInviare ON DocumentiRighe (IDDocumento) WHERE InfoRivDataInvio IS NULL;
CREATE INDEX IF NOT EXISTS Documenti_DaInviare ON Documenti (IDFornitore, IDTipoDocumento) WHERE InfoRivDataInvio IS NULL;
