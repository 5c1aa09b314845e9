#pragma once

class QDateTimeEdit;

// A date box that takes typed digits in each of its sections (day, month, year, and the time's),
// moving on to the next section once one is full; the arrow keys step the section as before.
void DataDigitabile(QDateTimeEdit* box);
