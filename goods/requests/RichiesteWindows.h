#pragma once

// Registers the windows of the requests and claims: the claims list and editor, the service
// variations list and entry window.
void RichiesteWindowsRegister();
