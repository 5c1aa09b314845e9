#pragma once

#include <QString>
#include <memory>

class ReportEngine;

// What the statement print takes from the statement last shown.
struct EstrattoContoFormule {
    double totaleDare = 0;
    double totaleAvere = 0;
    double saldo = 0;
    QString data;
    QString numero;
};

// The statement into the preview "Estratto Conto" (template ReportEstrattoConto.rpt, field file
// EstrattiConto.ttx): the delivery and returns lines of vEstrattoContoRigheOrdinate, a totals row
// and a weekly-balance row computed over them (Ordinamento 2 and 3), then the other lines of
// vEstrattoContoTotali. The engine, kept by the caller, holds the preview open. False after a
// failure, reported under "EstrattoContoPrint"; the user sees no message.
bool EstrattoContoPrint(int IDEstrattoConto, const EstrattoContoFormule& formule, std::unique_ptr<ReportEngine>& engine);
