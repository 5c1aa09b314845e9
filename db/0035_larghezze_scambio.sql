-- Widths of the exchange's indexed text columns: a longer value is refused with a clear error
-- instead of an index entry the b-tree cannot hold.
ALTER TABLE Messaggi
    ADD CONSTRAINT Messaggi_TipoMessaggio_larghezza CHECK (char_length(TipoMessaggio) <= 10);
ALTER TABLE BolleScaricate
    ADD CONSTRAINT BolleScaricate_NomeFile_larghezza CHECK (char_length(nomefile) <= 255);
