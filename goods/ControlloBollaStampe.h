#pragma once

#include <QString>
#include <memory>

class ReportEngine;

// The two prints of the delivery-note check. Each puts a new engine into the caller's variable,
// whose preview stays open while the caller keeps it. False, with the failure reported under the
// procedure's name, when nothing could be printed.

// The note's rows with copies, in row order, with the note's FIEG and other totals as the check
// shows them (formulas "ToTFIEG" and "ToTAltri"). Preview "Controllo Bolla".
bool StampaBollaFornito(std::unique_ptr<ReportEngine>& engine, int IDDocumento, const QString& TotFieg, const QString& TotAltri);

// The reservations that the note's issues serve: of one issue, or of all of them (Tutte); the
// note's description goes to the formula "Bolla". Preview without a title.
bool PrenotazioniPrint(std::unique_ptr<ReportEngine>& engine, int IDUscita, bool Tutte, int IDDocumento, const QString& DescBolla);
