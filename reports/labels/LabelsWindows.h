#pragma once

// Registers the label windows with the window registry.
void LabelsWindowsRegister();
