-- The distributor's answers to the shop's claims and restocking requests: the copies it
-- supplies, the reason it gives for what it does not, and the answers that come without a
-- claim or request of the shop's (stored already answered, so they are never sent).
ALTER TABLE MancanzeEccedenze
    ADD COLUMN IF NOT EXISTS Copie integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS CausaleMancataEvasione integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS IDRichiesta integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS TipoMovimento citext;

ALTER TABLE Rifornimenti
    ADD COLUMN IF NOT EXISTS Copie integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS CausaleMancataEvasione integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS IDRichiesta integer NOT NULL DEFAULT 0,
    ADD COLUMN IF NOT EXISTS TipoMovimento citext,
    ADD COLUMN IF NOT EXISTS TipoRichiesta citext,
    ADD COLUMN IF NOT EXISTS IDUtente integer;

