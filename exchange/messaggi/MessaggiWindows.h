#pragma once

// Registers the windows of the messages: the list and the editor.
void MessaggiWindowsRegister();
