#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>

class Connection;
class RecordSet;

// The data of the six stock and title reports, without widgets: the inventory's work table and
// the other reports' statements over their print views (db: vstampaInventarioNuovo,
// vStampaTitoliScaduti, ...). Keys and dates always go bound. A period runs from its first day
// to the midnight after its last day, that midnight left out. Failures are thrown.

// The constants of each report, by the window's TipoStampa (0 inventory ... 5 statistics).
struct StampaProdottiReport {
    const char* procedura;  // the report's procedure name, under which its failures are logged
    const char* modello;    // template in the Rpt folder
    const char* campi;      // field file written there
    const char* titolo;     // the preview's title
    const char* log;        // operations-log code
};
const StampaProdottiReport& StampaProdottiReportGet(int TipoStampa);

// The inventory: the issues released from dal (with its time of day) to the end of al, of one
// distributor unless IDDL is 0, with their stock taken back to the end of al.
struct InventarioFiltri {
    int IDDL = 0;
    QDateTime dal;
    QDate al;
    bool resaSi = false;          // only issues not returned
    int FiltroCDInventario = 0;   // 5: leave out those with a presumed deposit-account invoicing date
    int FiltroTipoProdotto = 0;   // 3: daily newspapers only (type 2); 4: every other type
    bool RipristinaGiacenze = false;  // every movement after the period undone, not only the sales
    bool giacenzaPositiva = true, giacenzaZero = false, giacenzaNegativa = false;
};
// The 21 fields of Inventario.ttx. The later sales (or movements) of all the selected issues are
// summed by the server in one statement; avanzamento(posizione, totale) is told after each
// issue's stock is restored, and is where the caller lets pending events run.
RecordSet InventarioDati(Connection& cn, const InventarioFiltri& filtri,
                         const std::function<void(int posizione, int totale)>& avanzamento = {});

// A report's statement and its values.
struct StampaSelezione {
    QString sql;
    QVariantList valori;
};
// Expired titles: issued in the period, their return deadline (release date plus GiorniScadenza
// days) before oggi.
StampaSelezione TitoliScadutiSelezione(int IDDL, const QDate& dal, const QDate& al, const QDate& oggi);
// Sold out in the period; resaSi: only those with a return date.
StampaSelezione EsauritiSelezione(int IDDL, const QDate& dal, const QDate& al, bool resaSi);
// Deposit account by release date (FiltroData 1) or presumed invoicing date (2); FiltroContoDeposito
// 0 all, 1 invoiced, 2 to invoice.
StampaSelezione ContoDepositoSelezione(int IDDL, const QDate& dal, const QDate& al, int FiltroData, int FiltroContoDeposito);
StampaSelezione DiscordanzeSelezione(int IDDL, const QDate& dal, const QDate& al);
// Issues of either period (once each), of one title unless IDProd is 0, of one distributor unless
// IDDL is 0.
StampaSelezione StatisticaSelezione(int IDDL, int IDProd, const QDate& dal1, const QDate& al1, const QDate& dal2, const QDate& al2);

// A selection's rows as the report's data.
RecordSet StampaDati(Connection& cn, const StampaSelezione& s);
