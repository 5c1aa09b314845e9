#pragma once

// Opens the configuration window modally; when it saved the file, the configuration is loaded
// again ("Impossibile completare l'operazione" when that fails).
void AppConfigOpen();
