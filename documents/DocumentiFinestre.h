#pragma once

#include <QString>
#include <functional>

#include "core/Finestre.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// What the document windows share: the issue picker, the party-type options and the date boxes.

// The issue picker prepared as Finestre::PreparaSegnalando does, offering products of every type.
QWidget* UscitaPickerPrepara(const char* procedura, const CampiFinestra& campi);

// A whole-number box read as typed (NumeroCasellaLeggi without decimals), also refused when it
// does not fit an int; false after telling the user, with the focus back in the box.
bool InteroCasellaLeggi(QLineEdit* box, int* valore);

// The text of a party box before a party is chosen.
QString SoggettoNessunoTesto();
// The options "&Fornitore", "&Distributore" (hidden) and "Cl&iente" in a frame of their own;
// a click on one calls scelta with its index.
QGroupBox* TipiSoggettoOpzioni(QWidget* owner, QRadioButton* (&opzioni)[3], const std::function<void(int)>& scelta);
// The party type of an option: "FO", "DL", "CL".
QString TipoSoggettoOpzione(int indice);
// A date box "dd/MM/yyyy" with its calendar.
QDateEdit* CalendarioCrea(QWidget* owner, const char* nome);
