#pragma once

#include <QString>
#include <QVariant>

class Connection;

// One-value lookups over parties and the party of a document. Each reads the first row with
// the given key: a missing row gives the lookup's own value without a message; a failure
// (also a null where the result needs a value) writes one error line under the lookup's name
// and gives its failure value. Nothing is thrown or shown. A lookup that takes a connection
// runs on it and leaves the caller's transaction as it was, even when it fails.

// The party-type codes that the document's type accepts, as stored (";" between them);
// "0" when absent or on failure.
QString GetIDTipoSoggettoByDoc(int IDDocumento);
// The customer of a document row; 0 when absent or on failure.
int GetIDClienteByIDDocRiga(int IDDocumentoRiga);
// The party of a document (IDFornitore); 0 when absent or on failure.
int GetIDClienteByIDDocumento(int IDDocumento);
// The party's name; the key may be a number or a text of digits. A key that is not a whole
// number, and a party without a name, are failures. Empty when absent or on failure.
QString GetClienteRagioneSociale(const QVariant& IDSoggetto);
// On the caller's connection: usual payment type, summary-document setting (0 when absent or
// on failure), name (a null name is the empty text, not a failure).
int SoggettoIDTipoPagamentoGet(Connection& cn, int IDSoggetto);
int SoggettoDocumentoRiepilogativoGet(Connection& cn, int IDSoggetto);
QString SoggettoRagionesocialeGet(Connection& cn, int IDSoggetto);

// The description of a party type (TipiSoggetto); empty when there is none or on failure,
// reported under the caller's procedure name: the editor's and the picker's.
QString TipoSoggettoGet(const QString& IDTipoSoggetto);
QString GetDescrizioneIDTipoSoggetto(const QString& IDTipoSoggetto);
