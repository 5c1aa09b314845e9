#pragma once

#include <QString>

#include "platform/Connection.h"

// Small fixtures of catalogue and document tests, written with the administrator account.
namespace DatiProva {

// The party columns and views that the party register's script adds (the distributors' view,
// the party types, the FIEG code), made here for the test database when they are not there yet;
// the catalogue's party view then shows the real code.
void SoggettiCompleta(Connection& admin);

void Soggetto(Connection& admin, int id, const QString& tipo, const QVariant& ragioneSociale, const QString& codiceFIEG = QString());
void Titolo(Connection& admin, int IDProd, const QVariant& testata, const QVariant& IDTipoProdotto, const QVariant& IDDL = QVariant());
void Uscita(Connection& admin, int IDUscita, int IDProd, const QString& numero, const QVariant& dataUscita = QVariant());

// Renames a table or view (the administrator can): every statement that names it then fails.
void Rinomina(Connection& admin, const QString& nome);
void Ripristina(Connection& admin, const QString& nome);

// Lines of today's error log in the program folder.
QStringList RigheErrore(const QString& cartella);

}  // namespace DatiProva
