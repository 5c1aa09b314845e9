#pragma once

#include <QString>

// One due scheduled event of the application object's list.
class CEvent {
public:
    int IDEvento = 0;
    QString Descrizione;
    QString Ora;  // time of day, as stored
    QString Azione;
    QString Parametri;
    bool Ignorabile = false;
    bool Scaduto = false;  // executed or dismissed
    int Elapsed = 0;       // whole minutes from now to Ora, kept by the agent
};
