#pragma once

#include "inforiv/export/InfoRivUscita.h"

// The outgoing records, field by field. Every record starts with its type, the distributor's
// code ("CodiceFIEGDL", or the row's "CodiceFIEG") and the newsagent's code ("CodiceEdicola").
namespace TracciatiUscita {
extern const TracciatoUscita MR;
extern const TracciatoUscita ME;
extern const TracciatoUscita RA;
extern const TracciatoUscita BC;
extern const TracciatoUscita TR;
extern const TracciatoUscita RI;
extern const TracciatoUscita RF;
extern const TracciatoUscita VA;
extern const TracciatoUscita VE;
extern const TracciatoUscita PA;
// All of them, for the tests that check each table against its length.
const TracciatoUscita* const* Tutti(int* count);
}  // namespace TracciatiUscita
