#pragma once

// Registers the windows of the stock reports and labels with the window registry.
void ReportsWindowsRegister();
