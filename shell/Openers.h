#pragma once

#include <QString>

class frmNevariMain;

// The openers of the main window, registered by name for the menu bar and the touch menu
// (MainMenu::openerAdd). Each one opens its window through the window registry, so an entry
// is usable as soon as the subsystem that builds the window registers it.
namespace Openers {
void Register(frmNevariMain* main);

// The chains that start with the choice of a distributor document in frmBolle.
void ControlloBollaOpen();
void ConfermaResaOpen();
void OpenReseRiscontrate();
void AbbinaBandedOpen();

void EdicolaOpen();
void AppConfigOpen();
void BarOpen(frmNevariMain* main);
void AggiornamentiOpen(frmNevariMain* main);
void AltroTaskOpen();
void EsportaProdottiOpen();
void CalcolatriceOpen();
void LogApplicazioneOpen();
}  // namespace Openers
