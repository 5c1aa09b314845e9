#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures of the party windows, drawn rather than shipped: one icon per party type and
// the picture of the prepaid card.

// The icon of a type ("SE" shares the shop's); the plain party icon for any other code.
QIcon SoggettoIcona(const QString& IDTipoSoggetto);
// The prepaid card, at the given width (height in the card's proportion).
QPixmap BadgeImmagine(int larghezza);
