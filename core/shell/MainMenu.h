#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The main menu, one table: each entry with its caption, the permission it checks and the
// opener it runs. An opener is registered by name; an entry whose opener is not registered
// yet stands in the menu disabled.
struct MenuVoce {
    const char* menu;         // the top-level menu's name
    const char* menuCaption;  // set on the row that opens a top-level menu
    const char* name;         // the entry's name; "-" for a separator
    const char* caption;
    const char* permesso;     // permission checked before the opener runs, or none
    const char* opener;
};

namespace MainMenu {
extern const MenuVoce voci[];
extern const int vociCount;

using Opener = std::function<void()>;
void openerAdd(const QString& name, Opener opener);
bool openerHas(const QString& name);
void openersClear();

struct Built {
    QHash<QString, QMenu*> menus;
    QHash<QString, QAction*> actions;  // entries and top-level entries without a menu
};
// Builds the menu bar from the table.
Built build(QMenuBar* bar);
// Runs an entry: its permission first, then its opener.
void run(const MenuVoce& voce);
}  // namespace MainMenu
