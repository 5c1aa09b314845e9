-- Widths of the text columns that the windows write and of the indexed text columns. A text
-- box of a window takes no more than its column's width (core/Colonne.cpp gives the same
-- widths), and an indexed text column has a width that its index always holds: a b-tree entry
-- takes at most about 2700 bytes, and 100 characters are at most 400.
ALTER TABLE Soggetti
    ADD CONSTRAINT Soggetti_IDTipoSoggetto_larghezza CHECK (char_length(IDTipoSoggetto) <= 10),
    ADD CONSTRAINT Soggetti_RagioneSociale_larghezza CHECK (char_length(RagioneSociale) <= 100),
    ADD CONSTRAINT Soggetti_Indirizzo_larghezza CHECK (char_length(Indirizzo) <= 100),
    ADD CONSTRAINT Soggetti_Cap_larghezza CHECK (char_length(Cap) <= 5),
    ADD CONSTRAINT Soggetti_Citta_larghezza CHECK (char_length(Citta) <= 50),
    ADD CONSTRAINT Soggetti_Prov_larghezza CHECK (char_length(Prov) <= 2),
    ADD CONSTRAINT Soggetti_PartitaIVA_larghezza CHECK (char_length(PartitaIVA) <= 11),
    ADD CONSTRAINT Soggetti_CodiceFiscale_larghezza CHECK (char_length(CodiceFiscale) <= 16),
    ADD CONSTRAINT Soggetti_Telefono_larghezza CHECK (char_length(Telefono) <= 30),
    ADD CONSTRAINT Soggetti_Cellulare_larghezza CHECK (char_length(Cellulare) <= 30),
    ADD CONSTRAINT Soggetti_Fax_larghezza CHECK (char_length(Fax) <= 30),
    ADD CONSTRAINT Soggetti_Email_larghezza CHECK (char_length(Email) <= 100),
    ADD CONSTRAINT Soggetti_SitoWeb_larghezza CHECK (char_length(SitoWeb) <= 100),
    ADD CONSTRAINT Soggetti_Banca_larghezza CHECK (char_length(Banca) <= 50),
    ADD CONSTRAINT Soggetti_Piazza_larghezza CHECK (char_length(Piazza) <= 50),
    ADD CONSTRAINT Soggetti_ABI_larghezza CHECK (char_length(ABI) <= 5),
    ADD CONSTRAINT Soggetti_CAB_larghezza CHECK (char_length(CAB) <= 5),
    ADD CONSTRAINT Soggetti_CC_larghezza CHECK (char_length(CC) <= 20),
    ADD CONSTRAINT Soggetti_CodiceFIEG_larghezza CHECK (char_length(CodiceFIEG) <= 7),
    ADD CONSTRAINT Soggetti_CodiceEdicola_larghezza CHECK (char_length(CodiceEdicola) <= 4),
    ADD CONSTRAINT Soggetti_FTPServer_larghezza CHECK (char_length(FTPServer) <= 255),
    ADD CONSTRAINT Soggetti_FTPUserName_larghezza CHECK (char_length(FTPUserName) <= 100),
    ADD CONSTRAINT Soggetti_FTPPassword_larghezza CHECK (char_length(FTPPassword) <= 100),
    ADD CONSTRAINT Soggetti_FTPPath_larghezza CHECK (char_length(FTPPath) <= 255);

ALTER TABLE Badge ADD CONSTRAINT Badge_codbadge_larghezza CHECK (char_length(codbadge) <= 50);
ALTER TABLE BadgeRighe ADD CONSTRAINT BadgeRighe_codbadge_larghezza CHECK (char_length(codbadge) <= 50);
ALTER TABLE CartelleInforiv
    ADD CONSTRAINT CartelleInforiv_Descrizione_larghezza CHECK (char_length(Descrizione) <= 100),
    ADD CONSTRAINT CartelleInforiv_Direzione_larghezza CHECK (char_length(Direzione) <= 10);

-- The other indexed text columns: names, codes and types that the program or the distributors'
-- files give, each far wider than what they hold.
ALTER TABLE Prodotti
    ADD CONSTRAINT Prodotti_Testata_larghezza CHECK (char_length(Testata) <= 100),
    ADD CONSTRAINT Prodotti_CodiceTestata_larghezza CHECK (char_length(CodiceTestata) <= 20);
ALTER TABLE Uscite
    ADD CONSTRAINT Uscite_BarcodeAddon_larghezza CHECK (char_length(BarcodeAddon) <= 30),
    ADD CONSTRAINT Uscite_FascicoloGuidaPaccotti_larghezza CHECK (char_length(FascicoloGuidaPaccotti) <= 20),
    ADD CONSTRAINT Uscite_IDProdotto_larghezza CHECK (char_length(IDProdotto) <= 30);
ALTER TABLE TipiDocumento
    ADD CONSTRAINT TipiDocumento_TipoBollaInforiv_larghezza CHECK (char_length(TipoBollaInforiv) <= 10),
    ADD CONSTRAINT TipiDocumento_GruppoInforiv_larghezza CHECK (char_length(GruppoInforiv) <= 10);
ALTER TABLE TipiSoggetto ADD CONSTRAINT TipiSoggetto_IDTipoSoggetto_larghezza CHECK (char_length(IDTipoSoggetto) <= 10);
ALTER TABLE TipiOperazioniLog
    ADD CONSTRAINT TipiOperazioniLog_IDTipoOperazione_larghezza CHECK (char_length(IDTipoOperazione) <= 50);
-- The record of the applied scripts is made by the program that applies them.
DO $$
BEGIN
    IF to_regclass('versionidatabase') IS NOT NULL THEN
        ALTER TABLE VersioniDatabase ADD CONSTRAINT VersioniDatabase_Script_larghezza CHECK (char_length(Script) <= 100);
    END IF;
END
$$;
ALTER TABLE Contatori ADD CONSTRAINT Contatori_Nome_larghezza CHECK (char_length(Nome) <= 50);
ALTER TABLE UtentiLivelli ADD CONSTRAINT UtentiLivelli_NomePermesso_larghezza CHECK (char_length(NomePermesso) <= 50);
ALTER TABLE Causali ADD CONSTRAINT Causali_TipoInfoRiv_larghezza CHECK (char_length(TipoInfoRiv) <= 10);
ALTER TABLE EstrattoContoEdicola
    ADD CONSTRAINT EstrattoContoEdicola_TipoRecord_larghezza CHECK (char_length(TipoRecord) <= 10);
ALTER TABLE Associazioni
    ADD CONSTRAINT Associazioni_IDAssociazione_larghezza CHECK (char_length(IDAssociazione) <= 20);
ALTER TABLE RepartoRegistratori
    ADD CONSTRAINT RepartoRegistratori_IDTipoProdotto_larghezza CHECK (char_length(IDTipoProdotto) <= 20);

-- A number as a document prints it: Italian separators, and only the decimals it has
-- (3 copies print "3", half a kilo "0,5").
CREATE FUNCTION NumeroStampa(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN n < 0 THEN '-' ELSE '' END
           || replace(to_char(trunc(abs(n)), 'FM999,999,999,999,990'), ',', '.')
           || COALESCE(',' || NULLIF(substring(trim_scale(abs(n) - trunc(abs(n)))::text FROM 3), ''), '')
$$;

-- The print data of a document, as the templates print it: the document's dates without a
-- time of day, who takes care of the transport by name instead of its code, quantities and
-- parcels with the decimals they have.
DROP VIEW vDocumentoStampa;
CREATE VIEW vDocumentoStampa AS
SELECT d.IDDocumento AS IdDocumento,
       t.Descrizione AS TipoDocumento,
       d.Numero, d.Data::date AS Data, d.Scadenza::date AS Scadenza, d.CondizionePagamento, d.Note1, d.Note2,
       ed.RagioneSociale AS EDRagioneSociale, ed.Indirizzo AS EDIndirizzo, ed.Cap AS EDCap,
       ed.Citta AS EDCitta, ed.Prov AS EDProv, ed.Telefono AS EDTelefono,
       ed.PartitaIVA AS EDPartitaIVA, ed.CodiceFiscale AS EDCodiceFiscale,
       s.RagioneSociale, s.Indirizzo, s.Cap, s.Citta, s.Prov, s.PartitaIVA, s.CodiceFiscale,
       r.NumeroRiga, r.Descrizione, r.UM, r.Qta, NumeroStampa(r.Qta) AS QtaStampa, x.Prezzo AS PrezzoUnitario,
       round(r.IVA)::integer AS Aliquota,
       x.Importo, round(x.Importo * r.IVA / 100, 2) AS ImportoIVA,
       d.TotaleImponibile, d.TotaleIVA, d.TotaleBolla,
       CASE upper(d.IncaricatoTrasporto)
           WHEN 'D' THEN 'Destinatario'
           WHEN 'M' THEN 'Mittente'
           WHEN 'V' THEN 'Vettore'
           ELSE d.IncaricatoTrasporto::text
       END AS TrasportoACura,
       v.RagioneSociale AS Vettore,
       d.colli AS Colli, NumeroStampa(d.colli) AS ColliStampa, d.peso AS Peso, NumeroStampa(d.peso) AS PesoStampa,
       d.porto AS Porto, d.aspetto AS Aspetto,
       d.dataintrasporto::date AS DataInTrasporto, d.oraintrasporto AS OraInTrasporto
FROM Documenti d
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento
JOIN DocumentiRighe r ON r.IDDocumento = d.IDDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd
LEFT JOIN Soggetti s ON s.IDSoggetto = d.IDFornitore
LEFT JOIN Soggetti v ON v.IDSoggetto = d.Vettore AND d.Vettore <> 0
LEFT JOIN LATERAL (SELECT * FROM Soggetti e WHERE e.IDTipoSoggetto = 'ED' ORDER BY e.IDSoggetto LIMIT 1) ed ON true
CROSS JOIN LATERAL (
    SELECT pr.Prezzo,
           round(CASE WHEN COALESCE(p.CoeffConv, 1) IN (0, 1) THEN r.Qta ELSE r.Qta / p.CoeffConv END * pr.Prezzo, 2) AS Importo
    FROM (SELECT CASE WHEN t.IDTipiSoggetto = 'CL' AND p.IDTipoProdotto IN (1, 2, 3, 4, 5, 6, 7, 9)
                      THEN r.PrezzoCopertina ELSE r.PrezzoNetto END AS Prezzo) pr
) x;
