#pragma once

#include <memory>
#include <optional>

#include "catalogue/TitoliRicerca.h"

class ReportEngine;

// The catalogue's four prints. Each fills its template from its view into a preview that the
// calling window keeps through its engine variable (a print replaces the one before), and logs
// its entry once the preview is open. A failure is reported under the print's name; no message
// is shown and nothing is logged.

// The title's detail sheet ("Titolo", "PROD_PRN").
void TitoloPrint(int IDProd, std::unique_ptr<ReportEngine>& engine);
// The titles of the register's last search, by name ("Titoli", "PROD_PRN"); without a search
// nothing is printed.
void TitoliPrint(const std::optional<TitoliFiltro>& ricerca, std::unique_ptr<ReportEngine>& engine);
// The detail sheet ("Uscita", "USCITE_PRN").
void UscitaPrint(int IDUscita, std::unique_ptr<ReportEngine>& engine);
// The issues of a title, newest first ("Uscite", "USCITE_PRN").
void UscitePrint(int IDProd, std::unique_ptr<ReportEngine>& engine);
