#pragma once

// Registers the catalogue's windows with the window registry.
void CatalogueWindowsRegister();
