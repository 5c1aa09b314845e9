#pragma once

#include <QString>

// The start of the program. Returns Running when the program goes on living through its
// windows, or the exit code when it must end at once.
namespace modNevari {
constexpr int Running = -1;
int Main(const QString& commandLine);
// Registers the login and the main window with the window registry.
void ShellWindowsRegister();
// Releases the application object at the program's end.
void Shutdown();
}
