#pragma once

// Registers the cover photo windows ("frmFoto", "frmFotoUltime", "FrmFotoAnteprima") by name.
void FotoWindowsRegister();
