#pragma once

// Registers the catalogue load window with the window registry.
void CaricamentoWindowsRegister();
