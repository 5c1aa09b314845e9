#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "documents/engine/MancanzeManuali.h"
#include "goods/requests/RicercaRichieste.h"

class Connection;
class Query;
class ReportEngine;

// The shortage ("M") and excess ("E") claims against the rows of a distributor's delivery note,
// and the distributor's answers that the import adds beside them: the rules of their list and
// of their editor, no widget.

// The answered-state filter of the list.
enum class StatoRisposta { Tutte, Evase, NonEvase };

// The list's query: the claims of one note (IDDocumento not 0), or the search's filters.
CondizioniRichieste MancanzeCondizioniDi(int IDDocumento, const RicercaRichieste& r, StatoRisposta risposta);

// One row of the list, its twelve cells in the columns' order.
struct MancanzaVoce {
    int IDMancanzaEccedenza = 0;
    QStringList celle;
};
// The answer cell: "N.P." without an answer, else the answer day, two blanks and the code's text
// (code 0: the day again; 7: "Non accreditata"; others nothing).
QString MancanzaRispostaTesto(const QDateTime& DataRisposta, int CausaleMancataEvasione);
// The list's statement under the conditions (their values bind to it), and the row it reads.
QString MancanzeSql(const CondizioniRichieste& c);
MancanzaVoce MancanzaVoceDi(const Query& q);

// The claim's issue, copies and type; false (issue 0, empty type) when it is not stored. A read
// that fails is reported under "DatiGetByIDME" and answers false.
bool DatiGetByIDME(int IDMancanzaEccedenza, int& IDUscita, int& CopieRichieste, QString& TipoRichiesta);
// What deleting the claim gives back to the stock: its copies for a shortage, minus them
// for an excess.
int MancanzaCorrezione(const QString& TipoRichiesta, int CopieRichieste);

// The print of the rows under the conditions ("Mancanze Eccedenze"). False once reported.
bool MancanzeEccedenzePrint(const CondizioniRichieste& c, std::unique_ptr<ReportEngine>& engine);

// ---- The editor ----

// The issue of a title on a note, and the note's row of an issue (first by key); 0 when the note
// has none, reported under the procedure's name.
int GetIDUscitaByID(Connection& cn, int IDDocumento, int IDProd);
int GetIDDocumentoRiga(Connection& cn, int IDDocumento, int IDUscita);

// The pending claim on the note, or its figures when it has none.
struct MancanzaCaricata {
    int IDMancanzaEccedenza = 0;  // 0: none, a new claim
    int IDDL = 0;                 // the claim's distributor, or the issue's own
    int copie = 0;                // with its sign: a shortage is negative
    int Giacenza = 0;
    int Fornito = 0;
    QString Nota;
};
// Only a claim still pending of that note and issue is loaded: a sent one, an answer row or a
// claim of another note is never written over. Throws on failure.
MancanzaCaricata MancanzaEccedenzaCarica(Connection& cn, int IDDocumento, int IDUscita);

// The typed copies: a plain whole number with an optional sign, blanks around it allowed.
enum class CopieLette { Vuote, NonValide, Lette };
CopieLette CopieLeggi(const QString& testo, int& copie);

// True when another pending claim of the issue has the same copies and type. A failure is
// reported under "ControlloDatiEsistenti" and answers false.
bool ControlloDatiEsistenti(int IDUscita, int copie, int escluso);

// Writes the claim and its stock change in one transaction ("MANC_INS" or "ECC_INS" after it).
// The key written goes back into m. False once reported under "MancanzaEccedenzaSave"; nothing
// is then written.
bool MancanzaEccedenzaSave(MancanzaManuale& m);
