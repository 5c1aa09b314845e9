#pragma once

// Registers the send/receive window.
void InviaRiceviWindowsRegister();
