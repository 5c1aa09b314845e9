#pragma once

// Deleting a title from the register, with its issues.

// The number of issues of the title; 0 (after an error line under "UsciteCount") when it cannot be read.
int UsciteCount(int IDProd);
// True when no document row names an issue of the title; false, after an error line under
// "TitoloIsDeletable", when this cannot be read.
bool TitoloIsDeletable(int IDProd);
// Deletes the title's issues and the title in one transaction; once committed, writes
// "USCITE_DEL" for the issues (when there were any) and for the title. On a failure nothing is
// deleted or logged, an error line goes under "TitoloDelete" and the result is false.
bool TitoloDelete(int IDProd);
