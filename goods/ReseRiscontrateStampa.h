#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "goods/ReseRiscontrate.h"

class RecordSet;
class ReportEngine;

// The print of an acknowledged-returns check: every row of the comparison list (the grid's
// filter does not apply), headed by the distributor's and the shop's particulars and the
// acknowledged document, with the four totals as the window's boxes show them.
struct ResaRiscontrataTotali {
    QString TotPV;       // "Totale dichiarato PV"
    QString TotDL;       // "Totale riscontrato DL"
    QString TotCopiePV;
    QString TotCopieDL;
};

// The report's rows: 28 fields in the order of its field file. A description under 8
// characters gives its whole text as the title and no issue number.
RecordSet ResaRiscontrataDati(Connection& cn, int IDDocumento, const QList<Rese::RigaRiscontro>& lista);

// Into a preview titled "Resa Riscontrata" that the window keeps through its engine variable. A
// failure is an error line under "cmdStampa_Click"; nothing is shown. An empty box counts as 0.
void ResaRiscontrataStampa(int IDDocumento, const QList<Rese::RigaRiscontro>& lista, const ResaRiscontrataTotali& totali,
                           std::unique_ptr<ReportEngine>& engine);
