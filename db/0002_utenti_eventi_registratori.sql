-- Permissions per user, scheduled events, and the cash-register settings.

CREATE TABLE UtentiLivelli (
    IDUtenteLiv integer NOT NULL,
    NomePermesso citext NOT NULL,
    abilitato integer NOT NULL DEFAULT 1,
    PRIMARY KEY (IDUtenteLiv, NomePermesso)
);

CREATE TABLE Eventi (
    IDEvento integer PRIMARY KEY,
    Descrizione citext,
    Tipo text,
    Azione text,
    Ora text,
    DataScadenza timestamp,
    Ignorabile boolean,
    Parametri text
);

-- Read by position, in key order: port, port settings, handshaking, register in use with its model.
CREATE TABLE ParametriRegistratore (
    IDParametroRegistratore integer PRIMARY KEY,
    Descrizione citext,
    Valore text,
    TipoRegistratore text
);

INSERT INTO ParametriRegistratore (IDParametroRegistratore, Descrizione, Valore, TipoRegistratore) VALUES
    (1, 'Porta', '1', ''),
    (2, 'Configurazione', '9600,n,8,1', ''),
    (3, 'HandShaking', '0', ''),
    (4, 'Registratore', '0', '');

CREATE TABLE RepartoRegistratori (
    IDRepartoRegistratori integer PRIMARY KEY,
    IDTipoProdotto citext NOT NULL,
    NumeroReparto integer,
    NomeReparto citext
);
CREATE INDEX RepartoRegistratori_IDTipoProdotto ON RepartoRegistratori (IDTipoProdotto);
