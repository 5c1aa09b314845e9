-- Customers' standing reservations and their reserved issues, the issue columns that a
-- delivery-note line fills, and the movement reasons that come with every shop database.

-- ---- Reservations ----

-- One row per standing reservation; a daily title reserved for several weekdays has one row
-- per weekday. IDUscita 0: the coming issues of the title; otherwise the one issue reserved.
-- CopieEvase takes the editor's copies-served number and 1 once NumeroUscite reaches 0.
CREATE TABLE IF NOT EXISTS Prenotazioni (
    IDPrenotazione integer PRIMARY KEY
);
ALTER TABLE Prenotazioni
    ADD COLUMN IF NOT EXISTS IDCliente integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS IDProd integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS IDUscita integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS DataOrdine timestamp,
    ADD COLUMN IF NOT EXISTS CopiePrenotate integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS NumeroUscite integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS GiornoSettimana integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS CopieEvase integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Note text,
    ADD COLUMN IF NOT EXISTS Sospesa boolean NOT NULL DEFAULT false,
    ADD COLUMN IF NOT EXISTS SospesaDa timestamp,
    ADD COLUMN IF NOT EXISTS SospesaA timestamp;
-- A delivery serves the open reservations of coming issues of its titles: only those are indexed.
CREATE INDEX IF NOT EXISTS Prenotazioni_Aperte ON Prenotazioni (IDProd, IDPrenotazione)
    WHERE NumeroUscite > 0 AND IDUscita = 0;
CREATE INDEX IF NOT EXISTS Prenotazioni_IDCliente ON Prenotazioni (IDCliente);
CREATE INDEX IF NOT EXISTS Prenotazioni_IDUscita ON Prenotazioni (IDUscita);

-- One row per reserved issue; open while DataEvasione is null.
ALTER TABLE PrenotazioniUscite
    ADD COLUMN IF NOT EXISTS Data timestamp,
    ADD COLUMN IF NOT EXISTS Note text,
    ADD COLUMN IF NOT EXISTS Evasa boolean NOT NULL DEFAULT false,
    ADD COLUMN IF NOT EXISTS Annullata boolean NOT NULL DEFAULT false,
    ADD COLUMN IF NOT EXISTS DataEvasione timestamp,
    ADD COLUMN IF NOT EXISTS SMS integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS Sospesa boolean NOT NULL DEFAULT false,
    ADD COLUMN IF NOT EXISTS SospesaDa timestamp,
    ADD COLUMN IF NOT EXISTS SospesaA timestamp;
CREATE INDEX IF NOT EXISTS PrenotazioniUscite_IDPrenotazione ON PrenotazioniUscite (IDPrenotazione);
CREATE INDEX IF NOT EXISTS PrenotazioniUscite_IDCliente ON PrenotazioniUscite (IDCliente);

-- ---- What a delivery-note line writes on its issue ----

ALTER TABLE Uscite
    ADD COLUMN IF NOT EXISTS DataCons timestamp,
    ADD COLUMN IF NOT EXISTS NumUsciteArr integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS MaggArr numeric NOT NULL DEFAULT 0;

-- ---- Movement reasons ----

-- Reference rows. The delivery-note movements (FB) use their movement type as code and key;
-- the returns reasons (RR) have the keys the returns screens file by (9 normal, 10 excess,
-- 11 refused, 12 last, 13 very last, 16 to 20 extra, offered with codes 7 to 10); the lines of
-- a note, its guide lines and the counter sale carry fixed reasons with no code of their own.
INSERT INTO Causali (IDCausale, Descrizione, CausaleInfoRiv, TipoInfoRiv) VALUES
    (1, 'Mancanza', 1, 'FB'),
    (2, 'Eccedenza', 2, 'FB'),
    (3, 'Rifornimento', 3, 'FB'),
    (4, 'Arretrato', 4, 'FB'),
    (5, 'Variazione prezzo', 5, 'FB'),
    (6, 'Fatturazione conto deposito', 6, 'FB'),
    (7, 'Risposta mancanza/eccedenza', 7, 'FB'),
    (8, 'Rettifica copie rese', 8, 'FB'),
    (9, 'Resa per uscita', 1, 'RR'),
    (10, 'Esuberanza', 4, 'RR'),
    (11, 'Resa respinta', 5, 'RR'),
    (12, 'Ultima resa', 2, 'RR'),
    (13, 'Ultimissima resa', 3, 'RR'),
    (16, 'Resa extra', 7, 'RR'),
    (17, 'Resa extra arretrati', 8, 'RR'),
    (18, 'Esuberanza extra', 9, 'RR'),
    (19, 'Resa extra fuori termine', 10, 'RR'),
    (20, 'Resa extra buono sconto', 11, 'RR'),
    (21, 'Vendita', NULL, NULL),
    (55, 'Fascicolo guida', NULL, 'FU'),
    (66, 'Fornitura', NULL, 'FO')
ON CONFLICT (IDCausale) DO NOTHING;
