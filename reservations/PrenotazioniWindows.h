#pragma once

// Registers the reservations' windows under their names.
void PrenotazioniWindowsRegister();
