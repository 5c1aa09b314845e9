#pragma once

// Registers the windows of the party register with the window registry: the editor
// "frmSoggetto", the list "frmSoggetti", the picker "frmSoggettoSearch", the card movements
// "frmMovimenti" and the card picture "frmfidelity".
void PartiesWindowsRegister();
