#pragma once

#include <functional>

// Marking the titles whose newest issues had no copies supplied as not for sale (Vendibile 1),
// and taking every mark away again (Vendibile 0).

// What a run tells its window; any member may be empty.
struct CompattaOsservatore {
    std::function<void(int)> totale;  // the titles to go through
    std::function<void(int)> fatti;   // how many are done so far
    // Runs after each title (pending window events); true when the user cancelled. The marking
    // stops before its next title.
    std::function<bool()> annullato;
};

// The titles for sale, one by one in key order, each by its 10 newest issues: marked when it has
// issues and none of them had copies supplied, for sale otherwise. One transaction for the whole
// run, committed also after a cancel (the titles done keep their state). False on a failure
// (reported under "CompattaFU"; nothing changes).
bool CompattaFU(const CompattaOsservatore& osservatore = {});

// Every marked title back on sale, one row at a time without a transaction; false on a failure
// (reported under "RipristinaFU"; the titles done stay done).
bool RipristinaFU(const CompattaOsservatore& osservatore = {});
