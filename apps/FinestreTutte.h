#pragma once

// Every library's windows in the window registry: the program registers them before its menu is
// built, and the check of the windows' sizes opens every one of them.
void FinestreTutteRegistra();
