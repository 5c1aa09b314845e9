#pragma once

// Registers the bar's windows by name.
void BarWindowsRegister();
