-- The distributors' statements as the statements and payments windows read them, their print,
-- and the payments made against them.

-- One row per statement, for the statement lists.
DROP VIEW IF EXISTS vEstrattiConto;
CREATE VIEW vEstrattiConto AS
SELECT e.IDEstrattoConto, e.IDDL, e.Numero, e.Data, e.Importo
FROM EstrattiConto e;

-- Payments: a new one is a balance unless it says otherwise; the window lists those of one
-- statement of one distributor.
ALTER TABLE Pagamenti ALTER COLUMN FlagAccontoSaldo SET DEFAULT 'S';
CREATE INDEX IF NOT EXISTS Pagamenti_IDDL_IDEstrattoConto ON Pagamenti (IDDL, IDEstrattoConto, IDPagamento);

-- The view joins the payment type, the statement and the distributor's FIEG code. The export
-- stamps what it has sent through it: the stamp reaches the table.
DROP VIEW IF EXISTS vPagamenti;
CREATE VIEW vPagamenti AS
SELECT p.IDPagamento, p.IDDL, p.IDEstrattoConto, p.DataPagamento, p.TipoPagamento, p.Importo, p.FlagAccontoSaldo,
       p.DescPagamento, p.Note, p.InfoRivDataInvio,
       tp.Descrizione AS DescTipoPagamento, e.Numero, e.Data, s.CodiceFIEG
FROM Pagamenti p
LEFT JOIN TipiPagamento tp ON tp.IDTipoPagamento = p.TipoPagamento
LEFT JOIN EstrattiConto e ON e.IDEstrattoConto = p.IDEstrattoConto
LEFT JOIN Soggetti s ON s.IDSoggetto = p.IDDL;

CREATE OR REPLACE FUNCTION vPagamenti_Invio() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    UPDATE Pagamenti SET InfoRivDataInvio = NEW.InfoRivDataInvio WHERE IDPagamento = OLD.IDPagamento;
    RETURN NEW;
END $$;
CREATE TRIGGER vPagamenti_Invio INSTEAD OF UPDATE ON vPagamenti FOR EACH ROW EXECUTE FUNCTION vPagamenti_Invio();

-- ---- The statement's print ----
-- Both views have the same 24 columns, named as the print's field file names them: the line with its amount in Dare or Avere (rounded to
-- the cent, as the window shows it), its place in the print, then the distributor's and the
-- shop's address. The delivery and returns lines come first (Ordinamento 1), the print's own
-- totals and weekly balance after them (2 and 3), then the other lines (4).

DROP VIEW IF EXISTS vEstrattoContoRigheOrdinate;
CREATE VIEW vEstrattoContoRigheOrdinate AS
SELECT r.Causale::text AS "CAUSALE",
       CASE WHEN r.Tipo = 'FC' THEN round(r.Importo, 2) ELSE 0 END AS "Dare",
       CASE WHEN r.Tipo = 'TE' THEN round(abs(r.Importo), 2) ELSE 0 END AS "Avere",
       r.DataMovimentoContabile AS "DataMovimentoContabile", r.Tipo::text AS "Tipo", r.IDEstrattoConto AS "IDEstrattoConto",
       r.IDEstrattoContoRighe AS "IDEstrattoContoRighe", e.IDDL AS "IDDL",
       1 AS "Ordinamento",
       dl.RagioneSociale::text AS "DLRagioneSociale", dl.Indirizzo::text AS "DLIndirizzo", dl.Cap::text AS "DLCap",
       dl.Citta::text AS "DLCitta", dl.Prov::text AS "DLProv",
       ed.RagioneSociale::text AS "EDRagioneSociale", ed.Indirizzo::text AS "EDIndirizzo", ed.Cap::text AS "EDCap",
       ed.Citta::text AS "EDCitta", ed.Prov::text AS "EDProv", ed.Telefono::text AS "EDTelefono",
       ed.CodiceFiscale::text AS "EDCodicefiscale", ed.PartitaIVA::text AS "EDPartitaIVA",
       dl.Telefono::text AS "DLTelefono", dl.PartitaIVA::text AS "DLPiva"
FROM EstrattiContoRighe r
JOIN EstrattiConto e ON e.IDEstrattoConto = r.IDEstrattoConto
LEFT JOIN Soggetti dl ON dl.IDSoggetto = e.IDDL
LEFT JOIN LATERAL (SELECT * FROM Soggetti s WHERE s.IDTipoSoggetto = 'ED' ORDER BY s.IDSoggetto LIMIT 1) ed ON true
WHERE r.Tipo IN ('FC', 'TE');

-- SP and XD are owed to the distributor; XC and VE count with their sign, VP as its magnitude.
DROP VIEW IF EXISTS vEstrattoContoTotali;
CREATE VIEW vEstrattoContoTotali AS
SELECT r.Causale::text AS "CAUSALE",
       CASE WHEN r.Tipo IN ('SP', 'XD') THEN round(r.Importo, 2) ELSE 0 END AS "Dare",
       CASE WHEN r.Tipo IN ('XC', 'VE') THEN round(r.Importo, 2)
            WHEN r.Tipo = 'VP' THEN round(abs(r.Importo), 2) ELSE 0 END AS "Avere",
       r.DataMovimentoContabile AS "DataMovimentoContabile", r.Tipo::text AS "Tipo", r.IDEstrattoConto AS "IDEstrattoConto",
       r.IDEstrattoContoRighe AS "IDEstrattoContoRighe", e.IDDL AS "IDDL",
       4 AS "Ordinamento",
       dl.RagioneSociale::text AS "DLRagioneSociale", dl.Indirizzo::text AS "DLIndirizzo", dl.Cap::text AS "DLCap",
       dl.Citta::text AS "DLCitta", dl.Prov::text AS "DLProv",
       ed.RagioneSociale::text AS "EDRagioneSociale", ed.Indirizzo::text AS "EDIndirizzo", ed.Cap::text AS "EDCap",
       ed.Citta::text AS "EDCitta", ed.Prov::text AS "EDProv", ed.Telefono::text AS "EDTelefono",
       ed.CodiceFiscale::text AS "EDCodicefiscale", ed.PartitaIVA::text AS "EDPartitaIVA",
       dl.Telefono::text AS "DLTelefono", dl.PartitaIVA::text AS "DLPiva"
FROM EstrattiContoRighe r
JOIN EstrattiConto e ON e.IDEstrattoConto = r.IDEstrattoConto
LEFT JOIN Soggetti dl ON dl.IDSoggetto = e.IDDL
LEFT JOIN LATERAL (SELECT * FROM Soggetti s WHERE s.IDTipoSoggetto = 'ED' ORDER BY s.IDSoggetto LIMIT 1) ed ON true
WHERE r.Tipo IN ('SP', 'XD', 'XC', 'VE', 'VP');

-- The ledger's search: one distributor, one kind of note, a range of note dates.
CREATE INDEX IF NOT EXISTS EstrattoContoEdicola_IDDL_Tipo_DataBolla ON EstrattoContoEdicola (IDDL, TipoRecord, DataBolla);
