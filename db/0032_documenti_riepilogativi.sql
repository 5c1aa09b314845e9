-- Customers' summary documents and the customer statement print.

-- The customers, one row per party, keyed by IDSoggetto.
CREATE VIEW vClienti AS
SELECT * FROM Soggetti WHERE IDTipoSoggetto = 'CL';

-- A customer's statement: one row per row of the party's documents, summary documents left out
-- (their rows repeat their sources'). DataRC is the document's date; the computed columns:
--   Expr1 the document's type, Expr2 the row's gross amount, Expr3 its net amount, Expr4 its VAT,
--   Expr5 whether the document is paid ("Si"/"No"), Expr6 the payment date, Expr7 the due date,
--   Expr8 the document's taxable total, Expr9 the row's number within its document.
CREATE VIEW vStampaestrattoContoClienti AS
SELECT d.IDFornitore AS Fornitore,
       d.Data AS DataRC,
       s.IDSoggetto, s.RagioneSociale, s.Citta, s.Prov, s.Cap, s.Telefono, s.CodiceFiscale AS Codicefiscale,
       s.PartitaIVA, s.Indirizzo,
       d.Numero, d.TotaleBolla,
       r.Qta, r.PrezzoNetto, r.IVA, r.PrezzoCopertina, r.Descrizione,
       t.Descrizione AS Expr1,
       r.PrezzoCopertina * r.Qta AS Expr2,
       CASE WHEN r.IVA > 0 THEN r.PrezzoNetto * r.Qta ELSE r.PrezzoCopertina * r.Qta END AS Expr3,
       CASE WHEN r.IVA > 0 THEN (r.PrezzoCopertina - r.PrezzoNetto) * r.Qta ELSE 0 END AS Expr4,
       CASE WHEN COALESCE(d.Pagato, false) THEN 'Si' ELSE 'No' END AS Expr5,
       d.DataPagamento AS Expr6,
       d.Scadenza AS Expr7,
       d.TotaleImponibile AS Expr8,
       r.NumeroRiga AS Expr9,
       d.IDDocumento
FROM Documenti d
JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento AND NOT t.Riepilogativa
JOIN DocumentiRighe r ON r.IDDocumento = d.IDDocumento
JOIN Soggetti s ON s.IDSoggetto = d.IDFornitore;

-- A statement prints like every other document, over the document print's rows: the statement
-- report's template reads another record set.
UPDATE TipiDocumento SET ReportFileName = 'ReportFattura.rpt'
WHERE IDTipoDocumento = 112 AND ReportFileName = 'ReportEstrattoContoCliente.rpt';
