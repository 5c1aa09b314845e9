/*
 * Registers the message list and editor under their names, each with a factory creating a window
 * without parent.
 */
#include "exchange/messaggi/MessaggiWindows.h"

#include "core/WindowRegistry.h"
#include "exchange/messaggi/frmMessaggi.h"
#include "exchange/messaggi/frmMessaggio.h"

void MessaggiWindowsRegister()
{
    WindowRegistry::add(QStringLiteral("frmMessaggi"), [] { return new frmMessaggi; });
    WindowRegistry::add(QStringLiteral("frmMessaggio"), [] { return new frmMessaggio; });
}
