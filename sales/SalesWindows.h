#pragma once

// Registers the windows of the point of sale with the window registry.
void SalesWindowsRegister();
