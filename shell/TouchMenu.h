#pragma once

#include "shell/MainMenu.h"

// The touch menu: seven group buttons and, for each group, its column of sub-buttons. Each
// sub-button runs an opener of the main menu after its permission, like the menu bar.
struct TouchGruppo {
    const char* caption;
};

struct TouchVoce {
    int gruppo;
    int indice;  // the button's index in its group; the indices are not contiguous
    const char* caption;
    const char* permesso;
    const char* opener;
    RegolaVoce regola = RegolaVoce::Nessuna;
    bool clessidra = false;  // the hourglass pointer while the opener runs
};

namespace TouchMenu {
extern const TouchGruppo gruppi[];
extern const int gruppiCount;
extern const TouchVoce voci[];
extern const int vociCount;
// The row of a sub-button; nullptr when the group has no button with that index.
const TouchVoce* voce(int gruppo, int indice);
}
