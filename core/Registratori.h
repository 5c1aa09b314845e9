#pragma once

#include <QString>

// The shop's cash register as configured in ParametriRegistratore.
extern int gRegistratorePorta;
extern QString gRegistratoreSettings;
extern int gRegistratoreHandshaking;
extern bool gRegistratoreAttivo;
extern QString gRegistratoreTipo;

// The folder the receipt files' fixed folders hang from: a workstation setting, by default the
// program folder. An empty text restores the default.
QString RegistratoreCartellaBase();
void RegistratoreCartellaBaseSet(const QString& cartella);

// Reads the register's settings; true when a register is in use.
bool ControlloRegistratori();
// Department of a product type on the register: 1 and an empty name when the type has none.
int getNumeroRepartoRegistratori(int idTipoProdotto);
QString getNomeRepartoRegistratori(int idTipoProdotto);
