#pragma once

#include <QString>

// Settings kept in the database (Parametri). A number of 0 finds the first row whose
// description contains the given text.
QString GetParametro(int idParametro, const QString& descrizione = QString());
bool SetParametro(int idParametro, const QString& descrizione, const QString& valore);
