#pragma once

#include <QString>
#include <optional>

class QLineEdit;

// Which parties a caller offers in the picker: the Soggetti rows of the picker's party type,
// with the further conditions the callers use. The picker builds its own query from these,
// with bound values; no caller's text reaches the database.
struct SoggettiElenco {
    bool SenzaSoggettoUno = false;          // leave out the counter's customer (party 1)
    std::optional<int> DocumentoRiepilogo;  // only the parties with this summary-document setting
};

// Shows the party picker modally over the parties of the type. On a confirmed choice the key
// takes the chosen party's key and the text box its name, or "Tutti" when the caller allows
// all parties (tutti) and none was chosen; on "Chiudi" both stay as they were.
void SoggettoSearch(const SoggettiElenco& elenco, QLineEdit* txt, int& IDSoggetto, bool tutti, const QString& IDTipoSoggetto);
