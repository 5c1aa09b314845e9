#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

// The sales of a handheld terminal: text files copied into the program folder's
// "VenditaTerminale" folder, one sold line each (date|time|-|barcode|quantity|), are kept in
// VenditeTerminale until they are sold at the counter or deleted.

// The folder the terminal files are copied into: the program folder's "VenditaTerminale".
QString VenditaTerminaleCartella();

// One line of a terminal file: the date, the time's first five characters, the code and the
// quantity (exact decimal text). False when a field fails its check or its "|" is missing.
struct RigaTerminale {
    QDate Data;
    QString Ora;
    QString BarCode;
    QString QTA;
};
bool RigaTerminaleLeggi(const QString& riga, RigaTerminale* r);

// Imports every file of the folder (created when missing), each on its own: its lines up to
// the first faulty one are saved in one transaction, each with the issue whose code it is (0:
// none), then that file alone is deleted. A file that could not be saved stays for the next
// time. The names of the files with a faulty line, in the order read. Throws a Failure only
// when the folder cannot be made or read.
struct ImportTerminale {
    int Righe = 0;
    QStringList FileErrati;
};
ImportTerminale VenditeTerminaleImporta(Connection& cn, const QString& cartella);

// The rows waiting, with the title of their issue (empty for none).
struct VenditaTerminale {
    int IDVenditaTerminale = 0;
    QDate Data;
    QString Ora;
    QString BarCode;
    QString QTA;
    int IDUscita = 0;
    QString Uscita;
};
QList<VenditaTerminale> VenditeTerminaleLeggi(Connection& cn);
// The cashier's issue for a row; false when the row is gone.
bool VenditaTerminaleUscitaSet(Connection& cn, int IDVenditaTerminale, int IDUscita);
bool VenditaTerminaleElimina(Connection& cn, int IDVenditaTerminale);

// Sells the rows with an issue into the open sale, each row in a transaction of its own that
// adds the sale row (its pack and stock too) and deletes the terminal row, so a row is sold
// once whatever fails later; the rows without an issue stay. Opens and ends its own
// transactions on the connection; a failure is thrown after the rows already sold. The number
// of rows sold.
int VenditeTerminaleVendi(Connection& cn, int IDDocumento, int IDOperatore);
