-- Document engine: the stock of an issue moves by exact quantities, the shortage and excess
-- claims, the restocking requests and the messages that the shared helpers withdraw, the
-- shop's ledger of closed notes, and the views over them.
--
-- Conventions as in the earlier scripts: compared texts are citext; money, quantities and
-- stock are numeric and NOT NULL DEFAULT 0; the empty date is 1900-01-01 00:00:00 (a send
-- stamp is empty when it is NULL or that date).

-- ---- Stock with decimals ----

-- A row of 2,5 kg or a twelfth of a pack moves the stock by exactly that much: stock and
-- supplied copies hold decimals. The views over Uscite go first and come back unchanged.
DROP VIEW vAnagraficaUscite;
DROP VIEW vUscite;

ALTER TABLE Uscite
    ALTER COLUMN Giacenza TYPE numeric,
    ALTER COLUMN CopieFornite TYPE numeric;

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

-- ---- Claims, restocking requests, messages ----

-- Shortage ("M") and excess ("E") claims against a distributor's delivery note, and the
-- distributor's answers. The claims subsystem completes the table.
CREATE TABLE MancanzeEccedenze (
    IDMancanzaEccedenza integer PRIMARY KEY,
    IDDL integer,
    IDUscita integer,
    CopieRichieste integer NOT NULL DEFAULT 0,
    DataRichiesta timestamp,
    IDDocumento integer,
    IDDocumentoRiga integer,
    IDUtente integer,
    GiacenzaAttuale integer NOT NULL DEFAULT 0,
    FornitoTotale integer NOT NULL DEFAULT 0,
    Nota text,
    TipoRichiesta citext,
    DataRisposta timestamp,
    InfoRivDataInvio timestamp
);
CREATE INDEX MancanzeEccedenze_IDDocumentoRiga ON MancanzeEccedenze (IDDocumentoRiga);
CREATE INDEX MancanzeEccedenze_IDUscita ON MancanzeEccedenze (IDUscita);

-- Restocking requests to a distributor and its answers. The requests subsystem completes it.
CREATE TABLE Rifornimenti (
    IDRifornimento integer PRIMARY KEY,
    IDDL integer,
    IDUscita integer,
    CopieRichieste integer NOT NULL DEFAULT 0,
    DataRisposta timestamp,
    InfoRivDataInvio timestamp
);
CREATE INDEX Rifornimenti_IDUscita ON Rifornimenti (IDUscita);

-- Messages exchanged with the distributors. The exchange subsystem completes it.
CREATE TABLE Messaggi (
    IDMessaggio integer PRIMARY KEY
);

-- ---- The shop's ledger ----

-- One row per closed delivery note ("BC") or confirmed returns note ("RR"). A note enters
-- the ledger once, however often it is closed.
CREATE TABLE EstrattoContoEdicola (
    IDEstrattoContoEDRiga integer PRIMARY KEY,
    TipoRecord citext NOT NULL,
    IDDocumentoRiferimento integer NOT NULL,
    TotaleDocCalcolato numeric NOT NULL DEFAULT 0,
    TotaleDocRiscontrato numeric NOT NULL DEFAULT 0,
    DataBolla timestamp,
    DataRegistrazione timestamp,
    IDDL integer
);
CREATE UNIQUE INDEX EstrattoContoEdicola_Nota ON EstrattoContoEdicola (TipoRecord, IDDocumentoRiferimento);
CREATE INDEX EstrattoContoEdicola_IDDL_DataBolla ON EstrattoContoEdicola (IDDL, DataBolla);

-- ---- Views ----

-- The distributors' delivery notes received by the shop.
CREATE VIEW vBolleDiCarico AS
SELECT d.IDDocumento, d.IDTipoDocumento, d.IDFornitore, d.Numero, d.Data, d.Descrizione, d.FlagRegistrata
FROM Documenti d
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
WHERE t.GruppoInforiv = 'BC';

-- The issues of a title with their claims and requests: TotME is the stock effect of every
-- claim (shortages count minus), TotMER that of the claims the distributor has answered,
-- TotRif the copies of the restocking requests.
CREATE VIEW vAnagraficaUscite AS
SELECT u.IDUscita, u.IDProd, u.NumeroCopertina, u.DataUscita, u.PrezzoCopertinaEuroDistributore,
       u.CopieFornite, u.Giacenza, u.CopieRese, u.Esaurito, u.Sottotitolo, u.DataResa, u.InfoRiv,
       COALESCE(me.TotME, 0) AS TotME, COALESCE(me.TotMER, 0) AS TotMER, COALESCE(rf.TotRif, 0) AS TotRif,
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
LEFT JOIN TipiProdotto tp ON tp.IDTipoProdotto = p.IDTipoProdotto
LEFT JOIN (
    SELECT IDUscita,
           SUM(CASE WHEN TipoRichiesta::text = 'M' THEN -CopieRichieste ELSE CopieRichieste END)::numeric AS TotME,
           SUM(CASE WHEN DataRisposta IS NULL OR DataRisposta = '1900-01-01' THEN 0
                    WHEN TipoRichiesta::text = 'M' THEN -CopieRichieste ELSE CopieRichieste END)::numeric AS TotMER
    FROM MancanzeEccedenze GROUP BY IDUscita
) me ON me.IDUscita = u.IDUscita
LEFT JOIN (
    SELECT IDUscita, SUM(CopieRichieste)::numeric AS TotRif FROM Rifornimenti GROUP BY IDUscita
) rf ON rf.IDUscita = u.IDUscita;
