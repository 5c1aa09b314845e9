-- The point of sale's reserved issues and handheld-terminal sales.

-- The reserved issues as the counter serves them. Made here only when the reservations have not
-- made it already.
DO $$
BEGIN
    IF to_regclass('vprenotazioniuscite') IS NULL THEN
        CREATE VIEW vPrenotazioniUscite AS
        SELECT pu.IDPrenotazioneUscita, pu.Copie AS CopiePrenotate, pu.IDUscita, pu.IDCliente, pu.IDPrenotazione,
               pu.DataEvasione
        FROM PrenotazioniUscite pu;
    END IF;
END
$$;

-- The lines of the terminals' files, kept until they are sold or deleted. IDUscita 0: no issue
-- has the code (yet).
CREATE TABLE IF NOT EXISTS VenditeTerminale (
    IDVenditaTerminale integer PRIMARY KEY,
    Data timestamp,
    Ora varchar(5),
    BarCode citext CONSTRAINT VenditeTerminale_BarCode_larghezza CHECK (char_length(BarCode) <= 50),
    QTA numeric NOT NULL DEFAULT 0,
    IDUscita integer NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS VenditeTerminale_IDUscita ON VenditeTerminale (IDUscita);

INSERT INTO Contatori (Nome, Valore) VALUES ('IDVenditaTerminale', 0) ON CONFLICT (Nome) DO NOTHING;
