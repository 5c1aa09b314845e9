#pragma once

#include <QString>
#include <memory>

class ReportEngine;
struct RicercaPrenotazioni;

// The print of a reservations list: the last search's conditions over the print view, by
// customer, into the template of the Rpt folder, previewed under the title. False once the
// failure is reported under the procedure's name.
bool PrenotazioniStampa(const char* procedura, const RicercaPrenotazioni& ricerca, const QString& vista, const QString& modello,
                        const QString& campi, const QString& titolo, std::unique_ptr<ReportEngine>& engine);
