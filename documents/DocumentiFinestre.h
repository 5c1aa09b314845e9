#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QDateEdit;
class QDialog;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// What the document windows share: opening another window by its registered name with its
// fields set, the party-type options and the date boxes.

struct FinestraCampo {
    const char* nome;
    QVariant valore;
};

// The window registered under the name with its fields set, ready to be shown modally; nullptr
// (reported under the procedure's name) when it is not registered or does not take a field.
QDialog* FinestraPrepara(const char* procedura, const QString& nome, const QList<FinestraCampo>& campi);
// The issue picker prepared as FinestraPrepara does, offering products of every type.
QDialog* UscitaPickerPrepara(const char* procedura, const QList<FinestraCampo>& campi);
// Shows the prepared window modally; true when it answers ret True. Nothing for nullptr.
bool FinestraModaleRet(QDialog* dialogo);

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
