#pragma once

// Registers the windows of the requests and claims: the claims list and editor, the service
// variations list and entry window, the restocking requests list and editor, the stock surveys
// list and answer entry.
void RichiesteWindowsRegister();
