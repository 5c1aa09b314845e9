-- The bar: its lists of product buttons, the blocks that show them, and the open order lines of
-- the counter (0), the six tables (1-6) and the suspended bill (100).

CREATE TABLE IF NOT EXISTS BarListe (
    IDLista integer PRIMARY KEY,
    Descreizione citext,
    IDCategoriaProd integer,
    sfondo integer
);

-- Colours are Windows colour numbers (red in the lowest byte); Null means the default.
CREATE TABLE IF NOT EXISTS BarListeRighe (
    IDLista integer NOT NULL,
    IDPosizione integer NOT NULL,
    IDProdotto integer,
    Descrizione citext,
    ColoreRiga integer,
    Sfondoriga integer,
    PRIMARY KEY (IDLista, IDPosizione)
);

CREATE TABLE IF NOT EXISTS BarBlocchi (
    IdBlocco integer PRIMARY KEY CHECK (IdBlocco BETWEEN 0 AND 11),
    IdLista integer NOT NULL,
    IDMENU integer
);

-- NumeroRiga is the third column: the line deletion copies the rows column by column.
CREATE TABLE IF NOT EXISTS BarTavoliOrdine (
    IDTavolo integer NOT NULL,
    IDProdotto integer NOT NULL,
    NumeroRiga integer NOT NULL,
    Qta numeric NOT NULL DEFAULT 0,
    PrezzoUnitario numeric NOT NULL DEFAULT 0,
    PrezzoRiga numeric NOT NULL DEFAULT 0,
    OraOrdinazione time,
    IDOperatore integer NOT NULL DEFAULT 1,
    BancoTavolo integer NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS BarTavoliOrdine_Tavolo ON BarTavoliOrdine (IDTavolo, NumeroRiga);
