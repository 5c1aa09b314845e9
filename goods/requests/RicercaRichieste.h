#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the request lists search for, the filters they share: the request day from a moment to
// the end of a day, the send state, the distributor and the title (0: any).
enum class StatoInvio { Tutte, Spedite, NonSpedite };

struct RicercaRichieste {
    bool perData = false;
    QDateTime dal;
    QDate al;  // to 23:59:59 of this day
    StatoInvio invio = StatoInvio::Tutte;
    int IDDL = 0;
    int IDProd = 0;
};

// A list query's conditions and their bound values: the list keeps its last one, and its print
// runs the same conditions on the print view. Column names are the program's own, never typed.
struct CondizioniRichieste {
    QString where;   // "" or " WHERE ..."
    QString ordine;  // " ORDER BY ..."
    QVariantList valori;
    bool vuote() const { return ordine.isEmpty(); }  // no query run yet
};

// The shared filters on the list's columns: colonnaData the request day; the send stamp is
// InfoRivDataInvio, and the empty date counts as not sent.
void RicercaCondizioniAggiungi(const RicercaRichieste& r, const QString& colonnaData, QStringList& parti, QVariantList& valori);
CondizioniRichieste CondizioniDi(const QStringList& parti, const QVariantList& valori, const QString& ordine);
