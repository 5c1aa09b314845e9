#pragma once

// Registers the documents' windows with the window registry.
void DocumentsWindowsRegister();
