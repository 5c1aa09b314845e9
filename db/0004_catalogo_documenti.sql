-- Catalogue and documents: titles and issues, their reference tables, product types, VAT codes,
-- payment terms, document types with their counters, documents and their rows, and the views
-- that the catalogue and document screens read.
--
-- Conventions: compared texts are citext; money and quantities are numeric; whole copies are
-- integer; the empty date is 1900-01-01 00:00:00; flags are boolean; totals, quantities and
-- stock are NOT NULL DEFAULT 0.

-- ---- Reference tables of the catalogue ----

-- Market segments and periodicities: codes as the distributors send them.
CREATE TABLE SegmentiMercato (
    IDSegmentoMercato integer PRIMARY KEY,
    Descrizione citext
);

CREATE TABLE Periodicita (
    IDPeriodicita integer PRIMARY KEY,
    Descrizione citext
);

CREATE TABLE Associazioni (
    IDAssociazione citext PRIMARY KEY,
    Descrizione citext
);

-- Product types: 1 to 7 and 9 are publications, 8 and above 9 other products. A distributor's
-- type carries its one-letter InfoRiv code; the shop's own types have none.
CREATE TABLE TipiProdotto (
    IDTipoProdotto integer PRIMARY KEY,
    Descrizione citext,
    TipoProdottoInfoRiv citext
);

INSERT INTO TipiProdotto (IDTipoProdotto, Descrizione, TipoProdottoInfoRiv) VALUES
    (1, 'Periodici', 'P'),
    (2, 'Quotidiani', 'Q'),
    (3, 'Collezionabili', 'C'),
    (4, 'Libri', 'L'),
    (5, 'Fumetti', 'F'),
    (6, 'Enigmistica', 'E'),
    (7, 'Supporti multimediali', 'M'),
    (8, 'Altri prodotti', NULL),
    (9, 'Pubblicazioni locali', NULL),
    (10, 'Tabacchi', NULL);

-- New types are other products: numbers above the starting ones.
UPDATE Contatori SET Valore = 10 WHERE Nome = 'IDTipoProdotto';

-- VAT codes. Key 1 is the publications' code (VAT paid by the publisher): hidden from the
-- VAT-rate list, so it can be neither changed nor deleted there.
CREATE TABLE IVA (
    IDIva integer PRIMARY KEY,
    Descrizione citext,
    Aliquota numeric NOT NULL DEFAULT 0
);

INSERT INTO IVA (IDIva, Descrizione, Aliquota) VALUES
    (1, 'IVA assolta dall''editore (art. 74)', 0),
    (2, 'IVA 22%', 22),
    (3, 'IVA 10%', 10),
    (4, 'IVA 5%', 5),
    (5, 'IVA 4%', 4);

UPDATE Contatori SET Valore = 5 WHERE Nome = 'IDIVA';

-- Payment terms: the due date moves to the end of the month when finemese is set, then by
-- giorni / 30 months.
CREATE TABLE TipiPagamento (
    IDTipoPagamento integer PRIMARY KEY,
    Descrizione citext,
    finemese boolean,
    giorni integer NOT NULL DEFAULT 0
);

INSERT INTO TipiPagamento (IDTipoPagamento, Descrizione, finemese, giorni) VALUES
    (1, 'Rimessa diretta', false, 0),
    (2, '30 giorni data fattura', false, 30),
    (3, '30 giorni fine mese', true, 30),
    (4, '60 giorni fine mese', true, 60);

UPDATE Contatori SET Valore = 4 WHERE Nome = 'IDTipoPagamento';

-- ---- Titles and issues ----

-- Prodotti and Uscite exist in their first form: complete them.
ALTER TABLE Prodotti
    ADD COLUMN Sottotitolo citext,
    ADD COLUMN BarcodeTitolo citext,
    ADD COLUMN CodiceTestata citext,
    ADD COLUMN CodiceInfoRete citext,
    ADD COLUMN CodiceCollezione integer,
    ADD COLUMN CodiceBandedAssociato citext,
    ADD COLUMN CodiceMultiedizione citext,
    ADD COLUMN Pubblicazione50 citext,
    ADD COLUMN GiorniScadenzaResa integer,
    ADD COLUMN NumeroUsciteTotali integer,
    ADD COLUMN Scortaminima numeric,
    ADD COLUMN LocazioneScaffale citext,
    ADD COLUMN DescrizioneAggEdicola citext,
    ADD COLUMN IDEditore integer,
    ADD COLUMN IDSottoEditore integer,
    ADD COLUMN IDSegmentoMercato integer,
    ADD COLUMN IDPeriodicita integer,
    ADD COLUMN IDTipoProdotto integer,
    ADD COLUMN IDDL integer,
    ADD COLUMN InfoRiv boolean,
    ADD COLUMN Vendibile integer NOT NULL DEFAULT 0,
    ADD COLUMN UMAcquisto citext,
    ADD COLUMN UMVendita citext,
    ADD COLUMN CoeffConv numeric,
    ADD COLUMN agio numeric;

CREATE INDEX Prodotti_IDDL_CodiceTestata ON Prodotti (IDDL, CodiceTestata);
CREATE INDEX Prodotti_Testata ON Prodotti (Testata);
CREATE INDEX Prodotti_IDTipoProdotto ON Prodotti (IDTipoProdotto);

ALTER TABLE Uscite
    ADD COLUMN IDDL integer,
    ADD COLUMN IDEditore integer,
    ADD COLUMN IDSottoEditore integer,
    ADD COLUMN IDProdotto citext,
    ADD COLUMN InfoRiv boolean,
    ADD COLUMN DataUltimaModifica timestamp,
    ADD COLUMN NumeroCopertina citext,
    ADD COLUMN DataUscita timestamp,
    ADD COLUMN Sottotitolo citext,
    ADD COLUMN CodiceInfoRete citext,
    ADD COLUMN Addon citext,
    ADD COLUMN BarcodeAddon citext,
    ADD COLUMN NumeroConInserti citext,
    ADD COLUMN DescrizioneInserti citext,
    ADD COLUMN notenumerodistributore text,
    ADD COLUMN NoteNumeroEdicola text,
    ADD COLUMN Esaurito boolean,
    ADD COLUMN PrezzoCopertinaEuroDistributore numeric,
    ADD COLUMN PrezzoCessione numeric,
    ADD COLUMN PrezzoNetto numeric,
    ADD COLUMN ScontoEdicola numeric,
    ADD COLUMN SovraprezzoEuro numeric,
    ADD COLUMN ScorporoIVA numeric,
    ADD COLUMN SovrascontoNatale citext,
    ADD COLUMN PercentualeSovrascontoNatale numeric,
    ADD COLUMN PrezzoVenditaExtra numeric,
    ADD COLUMN CopieFornite integer NOT NULL DEFAULT 0,
    ADD COLUMN Giacenza integer NOT NULL DEFAULT 0,
    ADD COLUMN MaterialePubblicitario integer NOT NULL DEFAULT 0,
    ADD COLUMN CopieArrivateInizialmenteInBolla integer NOT NULL DEFAULT 0,
    ADD COLUMN NumeroDistribuzione numeric NOT NULL DEFAULT 0,
    ADD COLUMN CopieRese integer NOT NULL DEFAULT 0,
    ADD COLUMN DataResa timestamp,
    ADD COLUMN CopieUltimaResa integer NOT NULL DEFAULT 0,
    ADD COLUMN DataUltimaResa timestamp,
    ADD COLUMN CopieUltimissimaResa integer NOT NULL DEFAULT 0,
    ADD COLUMN DataUltimissimaResa timestamp,
    ADD COLUMN CopieResaExtra integer NOT NULL DEFAULT 0,
    ADD COLUMN DataResaExtra timestamp,
    ADD COLUMN CopieReseRiscontrate integer NOT NULL DEFAULT 0,
    ADD COLUMN CopieEsu integer NOT NULL DEFAULT 0,
    ADD COLUMN DataEsu timestamp,
    ADD COLUMN ResaRespinta integer NOT NULL DEFAULT 0,
    ADD COLUMN DataResaRespinta timestamp,
    ADD COLUMN CopieCCdep integer NOT NULL DEFAULT 0,
    ADD COLUMN DataPresuntaFattCD timestamp,
    ADD COLUMN DataFattContoDeposito timestamp,
    ADD COLUMN NumeroFatt50 citext,
    ADD COLUMN DataFattRestante50 timestamp,
    ADD COLUMN CodiceBuono citext,
    ADD COLUMN DescrizioneBuonoSconto citext,
    ADD COLUMN PrezzoBuonoScontoEuro numeric,
    ADD COLUMN DataInizioPromozione timestamp,
    ADD COLUMN ScadBuono timestamp,
    ADD COLUMN UltNum citext,
    ADD COLUMN CopieResaBuono integer NOT NULL DEFAULT 0,
    ADD COLUMN DataResaBuono timestamp,
    ADD COLUMN CodiceBanded citext,
    ADD COLUMN FascicoloGuidaPaccotti citext,
    ADD COLUMN Foto text,
    ADD COLUMN IDIva integer,
    ADD COLUMN UMA citext,
    ADD COLUMN UMV citext,
    ADD COLUMN IDAssociazione citext,
    ADD COLUMN MultiploPerPaccotti integer,
    ADD COLUMN FlagContoDepositoFatt citext,
    ADD COLUMN FlagScad citext;

CREATE INDEX Uscite_BarcodeAddon ON Uscite (BarcodeAddon);
CREATE INDEX Uscite_IDDL_IDProdotto ON Uscite (IDDL, IDProdotto);
CREATE INDEX Uscite_FascicoloGuidaPaccotti ON Uscite (FascicoloGuidaPaccotti);
CREATE INDEX Uscite_IDIva ON Uscite (IDIva);

-- The party data that the catalogue views show, in one place. Only the columns that every
-- party has so far are real here; the others become real when the party register's script
-- completes Soggetti, by replacing this view with the same columns and types.
CREATE VIEW vSoggettiCatalogo AS
SELECT s.IDSoggetto, s.IDTipoSoggetto, s.RagioneSociale,
       s.CodiceFIEG, s.Indirizzo, s.Cap, s.Citta, s.Prov, s.Telefono,
       s.CodiceFiscale, s.PartitaIVA AS PartitaIva
FROM Soggetti s;

-- The sub-publisher parties.
CREATE VIEW vSottoEditori AS
SELECT IDSoggetto, RagioneSociale, CodiceFIEG
FROM vSoggettiCatalogo WHERE IDTipoSoggetto = 'SE';

-- One row per product, also where a key is 0 or points to no row (names then empty).
CREATE VIEW vProdotti AS
SELECT p.*,
       dl.RagioneSociale AS DL, dl.CodiceFIEG AS CodFIEGDL,
       ed.RagioneSociale AS Editore, ed.CodiceFIEG AS CodFIEGEditore,
       se.RagioneSociale AS SottoEditore, se.CodiceFIEG AS CodFIEGSottoEditore,
       pe.Descrizione AS DescrizionePeriodicita,
       tp.Descrizione AS TipoProdotto,
       sm.Descrizione AS SegmentiMercato,
       ed.RagioneSociale AS EdRagione, ed.Indirizzo AS EdIndirizzo, ed.Cap AS EdCap,
       ed.Citta AS EdCitta, ed.Prov AS EdProv, ed.Telefono AS EdTel,
       ed.CodiceFiscale AS EdCF, ed.PartitaIva AS EdPiva
FROM Prodotti p
LEFT JOIN vSoggettiCatalogo dl ON dl.IDSoggetto = p.IDDL
LEFT JOIN vSoggettiCatalogo ed ON ed.IDSoggetto = p.IDEditore
LEFT JOIN vSoggettiCatalogo se ON se.IDSoggetto = p.IDSottoEditore
LEFT JOIN Periodicita pe ON pe.IDPeriodicita = p.IDPeriodicita
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto
LEFT JOIN SegmentiMercato sm ON sm.IDSegmentoMercato = p.IDSegmentoMercato;

-- One row per issue with its title's and parties' data. The issue's own columns come first;
-- where the title has a column of the same name (Sottotitolo, CodiceInfoRete, IDDL, ...) the
-- issue's is the one shown. IVA is the rate of the issue's VAT code in percent.
DROP VIEW vUscite;
CREATE VIEW vUscite AS
SELECT u.*,
       p.CodiceTestata, p.Testata, p.IDTipoProdotto, tp.Descrizione AS TipoProdotto,
       tp.TipoProdottoInfoRiv,
       p.IDPeriodicita, pe.Descrizione AS Periodicita,
       p.IDSegmentoMercato, sm.Descrizione AS SegmentoMercato,
       p.CodiceCollezione, p.CodiceMultiedizione, p.CodiceBandedAssociato,
       p.BarcodeTitolo, p.LocazioneScaffale, p.DescrizioneAggEdicola,
       p.UMAcquisto, p.UMVendita, p.CoeffConv, p.agio, p.Vendibile,
       p.GiorniScadenzaResa AS GiorniScadResa,
       ed.CodiceFIEG AS UscitaEditoreCodiceFIEG, ed.RagioneSociale AS UscitaEditore,
       se.RagioneSociale AS UscitaSottoEditore,
       dl.CodiceFIEG AS UscitaDLCodiceFIEG, dl.RagioneSociale AS UscitaDL,
       a.Descrizione AS DescAssociazione,
       iv.Aliquota AS IVA
FROM Uscite u
JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto
LEFT JOIN Periodicita pe ON pe.IDPeriodicita = p.IDPeriodicita
LEFT JOIN SegmentiMercato sm ON sm.IDSegmentoMercato = p.IDSegmentoMercato
LEFT JOIN vSoggettiCatalogo ed ON ed.IDSoggetto = u.IDEditore
LEFT JOIN vSoggettiCatalogo se ON se.IDSoggetto = u.IDSottoEditore
LEFT JOIN vSoggettiCatalogo dl ON dl.IDSoggetto = u.IDDL
LEFT JOIN Associazioni a ON a.IDAssociazione = u.IDAssociazione
LEFT JOIN IVA iv ON iv.IDIva = u.IDIva;

-- The issues of a title as its list and report show them. The totals of claims and restocking
-- requests read 0 until their tables exist; the script that creates them replaces this view.
CREATE VIEW vAnagraficaUscite AS
SELECT u.IDUscita, u.IDProd, u.NumeroCopertina, u.DataUscita, u.PrezzoCopertinaEuroDistributore,
       u.CopieFornite, u.Giacenza, u.CopieRese, u.Esaurito, u.Sottotitolo, u.DataResa, u.InfoRiv,
       0::numeric AS TotME, 0::numeric AS TotMER, 0::numeric AS TotRif,
       p.Testata, p.Sottotitolo AS ProdSottotitolo, p.CodiceTestata, p.CodiceInfoRete AS CodiceInforete,
       ed.CodiceFIEG AS CodFIEGEditore, p.GiorniScadenzaResa,
       pe.Descrizione AS DescrizionePeriodicita, p.IDPeriodicita,
       tp.Descrizione AS TipoProdotto, p.IDTipoProdotto AS ProdIDTipoProdotto,
       p.LocazioneScaffale,
       ed.RagioneSociale AS EdRagioneSociale, ed.Indirizzo AS EdIndirizzo, ed.Cap AS EdCap,
       ed.Citta AS EdCitta, ed.Prov AS EdProv, ed.Telefono AS EdTelefono,
       ed.CodiceFiscale AS EdCodiceFiscale, ed.PartitaIva AS EdPartitaIva
FROM Uscite u
JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN vSoggettiCatalogo ed ON ed.IDSoggetto = p.IDEditore
LEFT JOIN Periodicita pe ON pe.IDPeriodicita = p.IDPeriodicita
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto;

-- ---- Documents ----

-- What a document type decides. Types added by the distributor import take their keys from
-- the counter "IDTipoDocumento", which starts above every fixed type number.
CREATE TABLE TipiDocumento (
    IDTipoDocumento integer PRIMARY KEY,
    Descrizione citext,
    IDTipiSoggetto citext,
    ValorizzazioneMagazzino citext NOT NULL DEFAULT '',
    AggiornaGiacenza boolean NOT NULL DEFAULT false,
    Contabile boolean NOT NULL DEFAULT false,
    Riepilogativa boolean NOT NULL DEFAULT false,
    NomeContatore citext,
    IDTipoDocSorgente integer NOT NULL DEFAULT 0,
    ReportFileName text,
    IDDL integer,
    TipoBollaInforiv citext,
    GruppoInforiv citext
);
CREATE INDEX TipiDocumento_IDDL ON TipiDocumento (IDDL, TipoBollaInforiv, GruppoInforiv);

INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, ValorizzazioneMagazzino,
                           AggiornaGiacenza, Contabile, Riepilogativa, NomeContatore, IDTipoDocSorgente,
                           ReportFileName, GruppoInforiv) VALUES
    (1, 'Bolla Quotidiani', 'DL', '+', true, false, false, NULL, 0, NULL, 'BC'),
    (2, 'Bolla Periodici', 'DL', '+', true, false, false, NULL, 0, NULL, 'BC'),
    (3, 'Bolla Collezionabili', 'DL', '+', true, false, false, NULL, 0, NULL, 'BC'),
    (4, 'Bolla Arretrati', 'DL', '+', true, false, false, NULL, 0, NULL, 'BC'),
    (5, 'Bolla Conto Deposito', 'DL', '+', true, false, false, NULL, 0, NULL, 'BC'),
    (6, 'Bolla Varie', 'DL', '+', true, false, false, NULL, 0, NULL, 'BC'),
    (201, 'Reso Quotidiani', 'DL', '-', true, false, false, NULL, 0, NULL, 'RI'),
    (202, 'Reso Periodici', 'DL', '-', true, false, false, NULL, 0, NULL, 'RI'),
    (203, 'Reso Collezionabili', 'DL', '-', true, false, false, NULL, 0, NULL, 'RI'),
    (204, 'Reso Arretrati', 'DL', '-', true, false, false, NULL, 0, NULL, 'RI'),
    (205, 'Reso Conto Deposito', 'DL', '-', true, false, false, NULL, 0, NULL, 'RI'),
    (206, 'Reso Varie', 'DL', '-', true, false, false, NULL, 0, NULL, 'RI'),
    (7, 'CASSA', 'CL', '-', true, false, false, 'NumeroVendita', 0, 'ReportFattura.rpt', NULL),
    (8, 'Fattura da scontrino', 'CL', '-', false, true, false, 'NumeroFatturaScontrino', 0, 'ReportFattura.rpt', NULL),
    (9, 'Documento di trasporto', 'CL', '-', true, true, false, 'NumeroDDT', 0, 'ReportDocumento.rpt', NULL),
    (10, 'Fattura differita', 'CL', '', false, true, true, 'NumeroFatturaDifferita', 0, 'ReportFattura.rpt', NULL),
    (107, 'Ordine a fornitore', 'FO', '+', false, false, false, 'NumeroOrdineFornitore', 0, 'ReportDocumento.rpt', NULL),
    (112, 'Estratto conto cliente', 'CL', '', false, true, true, 'NumeroEstrattoConto', 0, 'ReportEstrattoContoCliente.rpt', NULL);

-- Counters named by the starting types that the core does not have yet.
INSERT INTO Contatori (Nome, Valore) VALUES
    ('NumeroFatturaScontrino', 0), ('NumeroDDT', 0), ('NumeroOrdineFornitore', 0)
ON CONFLICT (Nome) DO NOTHING;

UPDATE Contatori SET Valore = 1000 WHERE Nome = 'IDTipoDocumento';

-- Document headers. A new document starts with every flag false, every total 0, and its links
-- and send stamp empty.
CREATE TABLE Documenti (
    IDDocumento integer PRIMARY KEY,
    IDTipoDocumento integer NOT NULL,
    Numero integer NOT NULL DEFAULT 0,
    Data timestamp,
    Descrizione citext,
    IDFornitore integer,
    IDOperatore integer,
    Scadenza timestamp,
    CondizionePagamento citext,
    Note1 text,
    Note2 text,
    NumScontrino integer NOT NULL DEFAULT 0,
    DataScontrino timestamp,
    Vettore integer NOT NULL DEFAULT 0,
    colli numeric NOT NULL DEFAULT 0,
    peso numeric NOT NULL DEFAULT 0,
    trasporto text,
    porto text,
    dataintrasporto timestamp,
    oraintrasporto text,
    aspetto text,
    IncaricatoTrasporto citext,
    TotaleImponibile numeric NOT NULL DEFAULT 0,
    TotaleIVA numeric NOT NULL DEFAULT 0,
    TotaleBolla numeric NOT NULL DEFAULT 0,
    TotaleCopie numeric NOT NULL DEFAULT 0,
    ValoreBolla numeric NOT NULL DEFAULT 0,
    ValoreBuoni numeric NOT NULL DEFAULT 0,
    TotaleFIEG numeric NOT NULL DEFAULT 0,
    TotaleAltri numeric NOT NULL DEFAULT 0,
    NumeroPacchi integer NOT NULL DEFAULT 0,
    NumeroCeste integer NOT NULL DEFAULT 0,
    NumeroTitoli integer NOT NULL DEFAULT 0,
    Note text,
    TipoRecord citext,
    FlagRegistrata boolean NOT NULL DEFAULT false,
    FlagRegistrataResa boolean NOT NULL DEFAULT false,
    Pagato boolean DEFAULT false,
    DataPagamento timestamp,
    Contabilizzato boolean NOT NULL DEFAULT false,
    IDFatturaDifferita integer,
    IDEstrattoConto integer,
    InfoRivDataInvio timestamp
);
CREATE INDEX Documenti_Tipo_Numero ON Documenti (IDTipoDocumento, Numero);
CREATE INDEX Documenti_IDFornitore_Data ON Documenti (IDFornitore, Data);
CREATE INDEX Documenti_IDFatturaDifferita ON Documenti (IDFatturaDifferita);
CREATE INDEX Documenti_IDEstrattoConto ON Documenti (IDEstrattoConto);

-- Document rows. A row's document need not exist until its transaction commits.
CREATE TABLE DocumentiRighe (
    IDDocumentoRiga integer PRIMARY KEY,
    IDDocumento integer NOT NULL,
    NumeroRiga integer NOT NULL DEFAULT 0,
    IDUscita integer NOT NULL DEFAULT 0,
    Descrizione citext,
    UM citext,
    Qta numeric NOT NULL DEFAULT 0,
    QtaRec numeric NOT NULL DEFAULT 0,
    PrezzoNetto numeric NOT NULL DEFAULT 0,
    PrezzoCopertina numeric NOT NULL DEFAULT 0,
    IVA numeric NOT NULL DEFAULT 0,
    PrezzoCessione numeric NOT NULL DEFAULT 0,
    Sconto numeric NOT NULL DEFAULT 0,
    CompensoCompiegamento numeric NOT NULL DEFAULT 0,
    SviluppoNetto numeric NOT NULL DEFAULT 0,
    ContoDepositoNonFatturato citext,
    Buono citext,
    IDDL integer,
    TipoRecord citext,
    Note text,
    IDCausaleMovimento integer NOT NULL DEFAULT 0,
    DataOraVendita timestamp,
    Spunta boolean DEFAULT false,
    IDOperatore integer,
    Provenienza citext,
    IDCliente integer,
    IDDocRif integer NOT NULL DEFAULT 0,
    IDDocRigaRif integer NOT NULL DEFAULT 0,
    InfoRivDataInvio timestamp
);
CREATE INDEX DocumentiRighe_IDDocumento ON DocumentiRighe (IDDocumento, NumeroRiga);
CREATE INDEX DocumentiRighe_IDUscita ON DocumentiRighe (IDUscita);

-- Rows with their issue's data; rows without an issue have these columns empty.
CREATE VIEW vDocumentiRighe AS
SELECT r.*, u.IDProd, u.BarcodeAddon, u.CodiceInfoRete, p.IDTipoProdotto, tp.TipoProdottoInfoRiv
FROM DocumentiRighe r
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto;

-- The rows of a document as the delivery-note check reads them; that subsystem completes it.
CREATE VIEW vDettaglioRigaDocumento AS
SELECT r.*
FROM DocumentiRighe r;

CREATE VIEW vDocumentiLista AS
SELECT d.*, s.RagioneSociale
FROM Documenti d
LEFT JOIN Soggetti s ON s.IDSoggetto = d.IDFornitore;

CREATE VIEW vDocumenti AS
SELECT d.*, t.Contabile, t.Riepilogativa, t.GruppoInforiv, t.IDTipiSoggetto,
       t.Descrizione AS DescrizioneTipoDoc
FROM Documenti d
LEFT JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento;

-- The counters that number documents: those the types name and the two of the summary runs.
CREATE VIEW vNumerazioneDocumenti AS
SELECT c.Nome, c.Valore
FROM Contatori c
WHERE c.Nome IN (SELECT NomeContatore FROM TipiDocumento WHERE NomeContatore IS NOT NULL)
   OR c.Nome IN ('NumeroFatturaDifferita', 'NumeroEstrattoConto');
