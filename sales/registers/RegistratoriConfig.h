#pragma once

#include <QList>
#include <QString>
#include <optional>

class Connection;

// The cash register's configuration (ParametriRegistratore) and its departments
// (RepartoRegistratori), without any window. Procedures throw a Failure; the windows report it.

// The rows count by position, in key order: port, settings, flow control, register in use with
// its model, then the receipt folder's row.
struct ParametriRegistratoreValori {
    QString Porta;          // position 1, as shown; saved as its leading number
    QString Impostazioni;   // position 2
    int Flusso = -1;        // position 3: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both; -1 none chosen
    bool Attivo = false;    // position 4
    QString Modello;        // position 4's TipoRegistratore
    QString Cartella;       // position 5's TipoRegistratore
    int Righe = 0;          // how many positions the table had when read
};
// What the window shows. A flow control outside 0 to 3 is a failure, after the values before it
// were read into *v.
void ParametriRegistratoreLeggi(Connection& cn, ParametriRegistratoreValori* v);
// Writes every position's value in the caller's transaction; the rows after the fifth stay.
void ParametriRegistratoreSalva(Connection& cn, const ParametriRegistratoreValori& v);

// The receipt folder (TipoRegistratore of the "RegCassaPath" row); none when the row is missing.
std::optional<QString> RegCassaPathLeggi(Connection& cn);
// The receipt folder, adding the row (key 5, Valore 1) with predefinita when it is missing.
QString RegCassaPathAssicura(Connection& cn, const QString& predefinita);

// A department: the register's number and name for a product type.
struct RepartoRegistratore {
    int IDRepartoRegistratori = 0;
    int IDTipoProdotto = 0;
    QString NumeroReparto;
    QString NomeReparto;
};
// Every department, by product type.
QList<RepartoRegistratore> RepartiRegistratoreLeggi(Connection& cn);
// False when there is no row of the key.
bool RepartoRegistratoreLeggi(Connection& cn, int id, RepartoRegistratore* r);
// Saves the row of r's key, or a new row keyed by the counter plus 10 (the first ten are the
// database's own). An existing row keeps its product type. The row's key.
int RepartoRegistratoreSalva(Connection& cn, const RepartoRegistratore& r);
// Only keys above 10 can be deleted.
bool RepartoRegistratoreEliminabile(int id);
void RepartoRegistratoreElimina(Connection& cn, int id);
