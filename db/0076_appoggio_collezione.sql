-- The work table of the catalogue load takes every line of a distributor's file: an @AP record
-- has 229 characters, more than the 185 of an FS record. The load itself refuses, naming it, a
-- line longer than any record.
ALTER TABLE Appoggio ALTER COLUMN Buffer TYPE text;

-- The collection code written by the day's import was a number ("5" for the record's "05"):
-- a distributor's title takes back the record's two digits. A code of two characters, an empty
-- one, and those of the shop's own titles stay as they are.
UPDATE Prodotti SET CodiceCollezione = '0' || CodiceCollezione
WHERE InfoRiv AND CodiceCollezione ~ '^[0-9]$';
