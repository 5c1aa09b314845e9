#pragma once

// Registers the windows of the returns: the confirmation window and its count dialog.
void ResaWindowsRegister();
