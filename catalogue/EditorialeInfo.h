#pragma once

#include <QString>

// The shop's notes on an issue and its title: the title's extra description and shelf location
// (shared by every issue of the title) and the issue's own subtitle.
struct EditorialeInfo {
    QString Testata;           // shown only
    QString Sottotitolo;       // the distributor's subtitle of the issue, shown only
    QString DescrizioneAggEdicola;
    QString LocazioneScaffale;
    QString NoteNumeroEdicola;
};

// Reads the notes of the issue; false when it has no row or on error ("UscitaInfoLoad").
bool UscitaInfoLoad(int IDUscita, EditorialeInfo& info);
// Writes the three notes as typed, in one transaction: when the issue or its title is missing, or
// on error ("InfoSave"), false and nothing changed.
bool InfoSave(int IDUscita, const EditorialeInfo& info);
