#pragma once

// The touch menu: seven group buttons and, for each group, its column of sub-buttons.
struct TouchGruppo {
    const char* caption;
};

struct TouchVoce {
    int gruppo;
    int indice;
    const char* caption;
    const char* permesso;
    const char* opener;
};

namespace TouchMenu {
extern const TouchGruppo gruppi[];
extern const int gruppiCount;
extern const TouchVoce voci[];
extern const int vociCount;
}
