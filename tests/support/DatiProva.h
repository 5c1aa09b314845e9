#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include "platform/Connection.h"
#include "tests/support/QtPrint.h"

// Small fixtures of the tests, written with the administrator account.
namespace DatiProva {

// A fixture that builds its own party 1 (a distributor, the shop) works on a database as an older
// one upgraded: the counter's customer under another key (kChiaveClienteBancoAltrove), named by
// its parameter. Soggetto with key 1 does this first.
constexpr int kChiaveClienteBancoAltrove = 999000;
void ChiaveUnoLibera(Connection& admin);
void Soggetto(Connection& admin, int id, const QString& tipo, const QVariant& ragioneSociale,
              const QVariant& codiceFIEG = QVariant(), const QVariant& codiceEdicola = QVariant());
void Titolo(Connection& admin, int IDProd, const QVariant& testata, const QVariant& IDTipoProdotto, const QVariant& IDDL = QVariant());
void Uscita(Connection& admin, int IDUscita, int IDProd, const QString& numero, const QVariant& dataUscita = QVariant());

// One stored column of the row whose key column holds id; null when the row is not there.
QVariant Colonna(Connection& admin, const QString& tabella, const QString& chiave, const QVariant& id, const QString& colonna);

// Each table of the public schema of the database and its rows: their count and a checksum of
// them, for comparing a database with its copy table by table.
QMap<QString, QString> Impronta(const ConnectionParams& params);

// Renames a table or view (the administrator can): every statement that names it then fails.
void Rinomina(Connection& admin, const QString& nome);
void Ripristina(Connection& admin, const QString& nome);

}  // namespace DatiProva
