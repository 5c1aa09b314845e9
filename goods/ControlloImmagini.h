#pragma once

#include <QIcon>

// The small pictures of the delivery-note check, drawn so that they need no files: the closed
// document of the picker, the ticked row, the differing count and the title with an attachment.
namespace ControlloImmagini {
QIcon Chiusa();
QIcon Modify();
QIcon NotEgual();
QIcon Allegato();
}  // namespace ControlloImmagini
