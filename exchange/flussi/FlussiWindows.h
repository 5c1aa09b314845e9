#pragma once

// Registers the windows of the flow files with the window registry.
void FlussiWindowsRegister();
