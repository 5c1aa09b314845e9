#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Connection;

// A date as the documents' helpers give it in text: "dd/MM/yyyy", followed by " HH:mm:ss" only
// when the time is not midnight. An invalid date gives the empty text.
QString DataTesto(const QDateTime& data);
// Reads such a text back ("15/01/2024", "15/01/2024 10:30:00", "2024-01-15" also); an invalid
// QDateTime when the text is not a date.
QDateTime DataDaTesto(const QString& testo);

// One-value lookups over documents, document types, payment terms and a party's payment
// settings. Each reads the first row with the given key: a missing row gives the lookup's own
// value without a message; a failure (also a null where the result needs a value) writes one
// error line under the lookup's name and gives its failure value. Nothing is shown.
//
// A lookup that takes a connection runs on it, inside the caller's transaction, and leaves that
// transaction as it was even when it fails; the others open a connection of their own. Dates
// come back as DataTesto writes them ("15/01/2024", the time only when it is not midnight).
//
// TipoDocumentoValorizzazioneGet and TipoDocumentoTipiSoggettoGet handle no failure: it is
// thrown to the caller as a Failure, for the caller's own handler to report.

// The document's date as text; empty when absent, on failure, and for a document without a
// date (a failure, reported).
QString GetDataBolla(int IDDocumento);
// Descrizione, "   Del:  " and the date; a null part is left empty. Empty when absent or on failure.
QString getBollaDescrizione(Connection& cn, int IDDocumento);
// The type's description, " N. ", the number, " del " and the date; a null part is left empty.
// Empty when absent or on failure.
QString DocumentoGetTitolo(Connection& cn, int IDDocumento);
// 0 when absent or on failure.
int DocumentoGetIDTipoDocumento(Connection& cn, int IDDocumento);
// Whether the document has been sent to the distributor (its stamp set and not the empty date
// 01/01/1900); false when absent or on failure.
bool DocumentoInfoRivSended(int IDDocumento);

// The document type's description (a null is empty); empty when absent or on failure.
QString TipoDocumentoGet(Connection& cn, int IDTipoDocumento);
// Contabile and AggiornaGiacenza of the type; false when absent or on failure.
bool TipoDocumentoIsContabile(Connection& cn, int IDTipoDocumento);
bool TipoDocumentoModificaGiacenza(Connection& cn, int IDTipoDocumento);
// The type's source type; 0 when absent or on failure.
int TipoDocumentoSorgenteGet(Connection& cn, int IDTipoDocumento);
// The type's stock valuation ("+", "-" or empty; a null is empty); empty when absent. Throws.
QString TipoDocumentoValorizzazioneGet(Connection& cn, int IDTipoDocumento);
// The name of the counter that numbers the type's documents (a null is empty); empty when
// absent or on failure.
QString TipoDocumentoNomeContatoreGet(int IDTipoDocumento);
// The party-type codes the type accepts, split at ";" in their stored order, empty parts kept
// (a null or empty value gives an empty list). The list is left as it was when the type has no
// row. Throws.
void TipoDocumentoTipiSoggettoGet(Connection& cn, int IDTipoDocumento, QStringList& lista);

// The payment term's description (a null is empty); empty when absent, "0" on failure.
QString TipoPagamentoGet(Connection& cn, int IDTipoPagamento);
// The payment term's days; 0 when absent or on failure.
int TipoPagamentoGiorniGet(Connection& cn, int IDTipoPagamento);
// The party's usual payment term (0 when it has none); 0 when absent or on failure.
int IDTipoPagamentoGet(int IDSoggetto);
// The party's summary-document setting (0 when it has none); 0 when absent or on failure.
int GetDocumentoRiepilogativo(int IDSoggetto);

// The names under which other windows call some of the lookups.
inline QString TipoDocumentoDescrizioneGet(Connection& cn, int IDTipoDocumento) { return TipoDocumentoGet(cn, IDTipoDocumento); }
inline QString TipoPagamentoDescrizioneGet(Connection& cn, int IDTipoPagamento) { return TipoPagamentoGet(cn, IDTipoPagamento); }
inline int SoggettoTipoPagamentoGet(int IDSoggetto) { return IDTipoPagamentoGet(IDSoggetto); }
inline int SoggettoDocumentoRiepilogoGet(int IDSoggetto) { return GetDocumentoRiepilogativo(IDSoggetto); }
// The document editor's form: the type also through its last argument.
inline int DocumentoGetIDTipoDocumento(Connection& cn, int IDDocumento, int& IDTipoDocumento)
{
    IDTipoDocumento = DocumentoGetIDTipoDocumento(cn, IDDocumento);
    return IDTipoDocumento;
}
