-- Taking a key runs with the caller's own rights: the program's account may already draw from the
-- counters' sequences (they are granted to it, also those made later), and a function that changes
-- user and search path on every call costs more than the insert it serves. Making a sequence
-- stays the definer's.
ALTER FUNCTION contatore_update(text) SECURITY INVOKER RESET ALL;
ALTER FUNCTION contatore_chiave(text) SECURITY INVOKER RESET ALL;
ALTER FUNCTION contatore_chiavi(text, integer) SECURITY INVOKER RESET ALL;
