#pragma once

// Registers the windows of the delivery-note check with the window registry.
void ControlloBollaWindowsRegister();
