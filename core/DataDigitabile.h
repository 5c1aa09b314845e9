#pragma once

class QDateTimeEdit;

// A date box that takes typed digits in each of its sections (day, month, year, and the time's),
// moving on to the next section once one is full; the arrow keys step the section as before.
// While a day that its month has not (31/02) waits for its refusal, the box shows the month's
// last day; a key that saves or closes (a button's letter, Enter, a function key) or a press on
// another control of the window refuses the day first and goes no further, so nothing reads
// the date shown meanwhile.
void DataDigitabile(QDateTimeEdit* box);
// Such a day typed into the box and not yet refused is refused now, with its message (the box
// holds its date from before again, and the focus): false. True when the box holds its date.
bool DataDigitataControlla(QDateTimeEdit* box);
