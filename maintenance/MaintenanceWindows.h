#pragma once

// Registers the windows of set-up and maintenance with the window registry.
void MaintenanceWindowsRegister();

// True while this installation's first-run set-up is still to be done: the installer leaves
// the file "PrimoAvvio" in the program folder and the wizard removes it when it completes.
bool SetupPending();
