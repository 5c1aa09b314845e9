#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// Who may see or use an entry, on top of its permission.
enum class RegolaVoce {
    Nessuna,
    SoloMaster,          // disabled on a workstation that is not the master
    SoloAmministratori,  // a whole menu shown only to administrators
    Nascosta,            // a menu never shown on the bar (popped up by the sale list)
};

// The main menu, one table: each entry with its caption, the permission it checks and the
// opener it runs. An opener is registered by name with the windows it needs; an entry whose
// opener or windows are not registered stands in the menu disabled, and so does an entry
// without an opener (it has no action).
struct MenuVoce {
    const char* menu;         // the top-level menu's name
    const char* menuCaption;  // set on the row that opens a top-level menu
    const char* name;         // the entry's name; "-" for a separator
    const char* caption;
    const char* permesso;     // permission checked before the opener runs, or none
    const char* opener;
    RegolaVoce regola = RegolaVoce::Nessuna;
};

namespace MainMenu {
extern const MenuVoce voci[];
extern const int vociCount;

using Opener = std::function<void()>;
using Disponibile = std::function<bool()>;
// An opener that needs the windows named (none: always available).
void openerAdd(const QString& name, Opener opener, const QStringList& finestre = {});
// An opener whose availability is decided when asked.
void openerAdd(const QString& name, Opener opener, Disponibile disponibile);
bool openerHas(const QString& name);
// Registered, and every window it needs is registered.
bool openerDisponibile(const QString& name);
void openersClear();

// Runs an entry: its permission first (refused: nothing more), then its opener. A failure
// inside the opener is reported under the opener's name.
void esegui(const char* permesso, const char* opener);
void run(const MenuVoce& voce);

struct Built {
    QHash<QString, QMenu*> menus;
    QHash<QString, QAction*> actions;  // entries and top-level entries without a menu
};
// Builds the menu bar from the table.
Built build(QMenuBar* bar);
// The bar from the keyboard: F10, or Alt pressed and let go alone, opens the bar's first menu
// (the arrows then move along the bar) while the bar's window is the one in use.
void TastieraAbilita(QMenuBar* bar);
// Enables each entry whose opener is available (and, for master-only entries, on the master
// workstation), shows the administrators' menus to administrators only. Each menu also does
// this for its own entries whenever it opens.
void statoAggiorna(const Built& built);
}  // namespace MainMenu
