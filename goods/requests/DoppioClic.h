#pragma once

#include <functional>

class QWidget;

// A read-only box of the request windows that chooses its value on a double click.
void DoppioClicAttach(QWidget* casella, std::function<void()> azione);
