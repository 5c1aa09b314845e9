#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "platform/Currency.h"

class Connection;

// A publication that a delivery note offers without supplying any copies of it.
struct PubblicazioneDisponibile {
    int IDDocumentoRiga = 0;
    QString Testata;
    QString NumeroCopertina;
    QDateTime DataUscita;  // invalid when not given
    std::optional<Currency> Prezzo;  // none when not given
    QString Sottotitolo;
};

// The note's offered publications, in the note's row order. Throws a Failure.
QList<PubblicazioneDisponibile> PubblicazioniDisponibili(Connection& cn, int IDBolla);
