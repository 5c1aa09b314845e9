#pragma once

// Registers the windows of the point of sale and of its cash registers with the window registry.
void SalesWindowsRegister();
