#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class Connection;

// The titles register's search: which titles it lists and what each row shows.

// The filters of one search; a key of 0 takes every value.
struct TitoliFiltro {
    int IDProd = 0;     // one title, chosen through the title picker
    int IDEditore = 0;  // one publisher
    int IDDL = 0;       // one distributor
};

// One listed title, as the register shows it, with the publisher's data that the printed list uses.
struct TitoloRiga {
    int IDProd = 0;
    QString Testata;
    QString Sottotitolo;
    QString Editore;
    QString DL;
    QString GiorniScadenzaResa;
    QString InfoRiv;  // "True" or "False"; empty when the column holds no value
    QString EdRagione, EdIndirizzo, EdCap, EdCitta, EdProv, EdTel, EdCF, EdPiva;
};

// One fixed statement for the register and its printed list: the titles (publication types
// only) that pass the filters, by Testata, the filters as bound values (TitoliValori).
QString TitoliSelect();
QVariantList TitoliValori(const TitoliFiltro& filtro);
// The rows of TitoliSelect. Throws on a failure.
QList<TitoloRiga> TitoliCerca(Connection& cn, const TitoliFiltro& filtro);
// "Totale Record Trovati: " followed by the number of rows.
QString TitoliTotale(int conta);
