-- The clean-up of old data deletes, parent by parent, the messages of an issue and the payments
-- of a statement: by key, not by a scan of the whole table each time.
CREATE INDEX IF NOT EXISTS Messaggi_IDUscita ON Messaggi (IDUscita);
CREATE INDEX IF NOT EXISTS Pagamenti_IDEstrattoConto ON Pagamenti (IDEstrattoConto);
