#pragma once

// Registers the other products' windows ("frmProdotto", "frmProdotti") by name.
void ProductsWindowsRegister();
