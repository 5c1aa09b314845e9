#pragma once

// Small database procedures of the start-up and of the catalogue load.
void SQLHeating();
int GetNumDL();
void SetIndiciUscite();
