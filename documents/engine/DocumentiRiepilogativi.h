#pragma once

#include <QDate>
#include <QString>

#include "platform/Currency.h"

class Connection;

// The summary documents of a customer: the deferred invoice, which collects his delivery notes,
// and the accounting statement, which collects his accounting documents of every type. One
// generator makes both; what they differ in is a Riepilogo. Like the rest of the engine it works
// on the caller's connection inside its transaction and throws a failure; the caller commits.

// What one kind of summary document differs in.
struct Riepilogo {
    enum class Fonti { DDT, Contabili };   // delivery notes, or every accounting type not itself a summary
    Fonti fonti = Fonti::DDT;
    int IDTipoDocumento = 0;               // the type of the new document
    QString Contatore;                     // the counter of its number
    QString Descrizione;                   // its description; empty: the description of its type
    QString Intestazione;                  // the text a heading row begins with; empty: the source's type description
    bool EstrattoConto = false;            // the link written on the sources: IDEstrattoConto, else IDFatturaDifferita
    QString Procedura;                     // the name its failures are reported under
    QString MessaggioLog;                  // the operations-log message, followed by the new key
};
const Riepilogo& RiepilogoFatturaDifferita();
const Riepilogo& RiepilogoEstrattoConto();

struct RiepilogoRichiesta {
    int IDSoggetto = 0;
    QDate Dal;   // the range, both days taken at midnight and both included
    QDate Al;
    QDate Data;  // the new document's date
};

struct RiepilogoEsito {
    bool Cliente = false;  // the customer was found
    int IDDocumento = 0;   // 0: nothing was made (no customer, nothing to collect)
    qint64 Numero = 0;
    int Fonti = 0;         // documents collected
    Currency TotaleBolla;
    Currency TotaleImponibile;
    Currency TotaleIVA;
};

// Collects the customer's documents of the range that no summary holds yet, oldest first (then by
// key), into one new document: a heading row for each followed by copies of its rows (in their
// order), numbered 1, 2, 3 ... across the document; each source is marked and linked. The sources
// stay locked until the caller's transaction ends, so that another workstation's run waits and
// then finds them collected. Totals are summed exactly. Nothing is written, and no counter moves,
// when the customer is not there or there is nothing to collect.
RiepilogoEsito RiepilogoGenera(Connection& cn, const Riepilogo& riepilogo, const RiepilogoRichiesta& richiesta);

// What one row adds to the totals: the gross amount to the total; with a VAT rate above 0 the net
// amount to the taxable total and the difference to the VAT, otherwise the gross amount to the
// taxable total.
void RiepilogoTotaliAggiungi(RiepilogoEsito& esito, const Currency& lordo, const Currency& netto, const Currency& iva);
