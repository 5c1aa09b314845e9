#pragma once

#include <QString>

// One due scheduled event of the application object's list.
class CEvent {
public:
    int IDEvent = 0;
    QString Descrizione;
    QString Tipo;
    QString Azione;
    QString Ora;           // time of day as stored ("9.05.00")
    bool Scaduto = false;  // run or cancelled today
    bool Ignorabile = false;
    double Elapsed = 0;    // minutes from now to Ora, kept up to date by the agent
    QString Parametri;

    // Writes the event's state back to its row.
    bool EventUpdate();
};
