#pragma once

class QDateTimeEdit;
class QWidget;

// The date box of a list's filter: a day with its time of day (format "dd/MM/yyyy HH.mm.ss"),
// the calendar beside it. A time of 00.00.00 is where the day starts, no time at all: while the
// box is not being edited it shows the day alone, and the time comes back as soon as the box
// takes the focus or holds a time of day. Its format and its value are the same either way.
QDateTimeEdit* DataFiltroCrea(QWidget* owner, const char* nome);
