/*
 * Converts packed colour numbers for Qt and reports failures in a message box.
 */
#include "bar/BarAspetto.h"

#include "platform/Failure.h"
#include "platform/MsgBox.h"

QColor ColoreWindows(int colore)
{
    // Red is the lowest byte: 0x0000FF gives red, 0xFF0000 blue.
    return QColor(colore & 0xFF, (colore >> 8) & 0xFF, (colore >> 16) & 0xFF);
}

void BarErroreMostra(const Failure& f, const QString& suffisso)
{
    const QString n = f.numero == QLatin1String("-1") ? f.descrizione : f.numero;
    MsgBox(QStringLiteral("errore: ") + n + suffisso, vbOKOnly);
}
