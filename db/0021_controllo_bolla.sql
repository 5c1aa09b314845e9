-- The delivery-note check: the rows of a distributor's document with their issue and title,
-- the first forms of the messages and returned-copies views it reads, and the table of the
-- shortages and excesses recorded against note rows for reservations.

-- Messages about a note: the exchange subsystem completes the table.
ALTER TABLE Messaggi
    ADD COLUMN IF NOT EXISTS IDBolla integer,
    ADD COLUMN IF NOT EXISTS Testo text;
CREATE INDEX IF NOT EXISTS Messaggi_IDBolla ON Messaggi (IDBolla, IDMessaggio);

CREATE VIEW vMessaggi AS
SELECT m.IDMessaggio, m.IDBolla, m.Testo
FROM Messaggi m;

-- The rows of the returns documents with the title of their issue; the returns subsystem
-- completes it.
CREATE VIEW vDettaglioCopieRese AS
SELECT r.IDDocumento, r.IDDocumentoRiga, r.NumeroRiga, r.IDUscita, u.IDProd, p.Testata, r.Qta
FROM DocumentiRighe r
JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd;

-- One row per row of a distributor document. Copie: further copies a row adds to its quantity
-- in the note's totals; no row carries any so far.
DROP VIEW IF EXISTS vDettaglioRigaDocumento;
CREATE VIEW vDettaglioRigaDocumento AS
SELECT r.IDDocumento, COALESCE(d.IDFornitore, r.IDDL) AS IDDL, r.IDDocumentoRiga, r.NumeroRiga, r.IDUscita, u.IDProd,
       p.Testata, p.Sottotitolo, u.NumeroCopertina, r.PrezzoCopertina, r.PrezzoNetto,
       r.Qta AS QTA, 0 AS Copie, r.Spunta, r.TipoRecord, r.ContoDepositoNonFatturato,
       p.IDTipoProdotto, r.IDCausaleMovimento, u.CopieRese, u.BarcodeAddon AS BarcodeAddOn,
       u.SovraprezzoEuro, u.Giacenza, u.CopieFornite
FROM DocumentiRighe r
LEFT JOIN Documenti d ON d.IDDocumento = r.IDDocumento
LEFT JOIN Uscite u ON u.IDUscita = r.IDUscita
LEFT JOIN Prodotti p ON p.IDProd = u.IDProd;

-- The distributors whose counts set stock directly read the same rows.
CREATE VIEW vDettaglioRigaDocumento999 AS
SELECT * FROM vDettaglioRigaDocumento;

-- Shortages and excesses of note rows recorded for reservations; the reservations subsystem
-- deletes the rows of given reservations.
CREATE TABLE IF NOT EXISTS RifornimentoMancanze (
    TipoRichiesta citext,
    CopieRichieste integer NOT NULL DEFAULT 0,
    DataCreazione date,
    IDDocumento integer,
    IDDocumentoRighe integer,
    IDPrenotazione integer
);
CREATE INDEX IF NOT EXISTS RifornimentoMancanze_IDPrenotazione ON RifornimentoMancanze (IDPrenotazione);

-- The claim of a note row is looked up by the row and the note.
CREATE INDEX IF NOT EXISTS MancanzeEccedenze_IDDocumento ON MancanzeEccedenze (IDDocumento, IDDocumentoRiga);

-- The check's barcode setting.
INSERT INTO Parametri (IDParametro, Descrizione, Valore) VALUES (1, 'barcode controllo', 'False')
ON CONFLICT (IDParametro) DO NOTHING;
