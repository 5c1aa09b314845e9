#pragma once

// Registers the distributor statements' and payments' windows with the window registry.
void StatementsWindowsRegister();
