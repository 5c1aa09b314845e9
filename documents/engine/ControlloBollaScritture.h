#pragma once

#include <QDateTime>
#include <QString>

#include "platform/Currency.h"

class Connection;
struct DocumentoAperto;

// What the check of a received delivery note writes: the claim of a row with its stock effect,
// the direct stock of the distributors that are not sent claims, the row's tick, the closing
// with the shop's ledger row, and the removal of a row with its claims. Every procedure works on
// the caller's connection inside its transaction and never commits or rolls back, so that a
// count or a closing stands or falls as a whole. Failures are thrown (a Failure naming the
// procedure).

// Records a claim of the row (key 0, or a key without a row: a new claim keyed by
// "IDMancanzaEccedenza"; otherwise the claim is rewritten under its key) with the stock before it
// and the supplied copies, and applies its stock effect: a shortage ("M") takes its copies out,
// an excess adds them. A caller that changes a claim takes the earlier effect out first
// (GiacenzaResetByME). The claim's key.
int MancanzaEccedenzaScrivi(Connection& cn, int IDDL, int IDMancanzaEccedenza, const QString& TipoRichiesta, int IDDocumento,
                            int IDDocumentoRiga, int CopieRichieste, int IDUscita, const QString& Nota, int IDUtente);

// Withdraws a claim not yet sent and takes its stock effect back out of the stock; tipo
// gets the claim's type. False when the claim was sent (or is not there): nothing changes.
bool MancanzaEccedenzaRitira(Connection& cn, int IDMancanzaEccedenza, int IDUscita, QString* tipo = nullptr);

// The counted copies become the stock and supplied copies.
void UscitaContateImposta(Connection& cn, int IDUscita, int copie);

// Sets or clears a row's tick; false when the row is not there.
bool DocumentoRigaSpuntaImposta(Connection& cn, int IDDocumentoRiga, bool spunta);

// Closes a received note: the note is marked closed and the ledger gets its "BC" row with the
// given totals, the note's date and today's date. The rows stay as they are: their copies entered
// stock when the note was imported, and counts corrected it through claims. False when the note
// was closed already (nothing is written); a note that is not there is a failure.
bool BollaRicevutaRegistra(Connection& cn, int IDDocumento, const Currency& totaleCalcolato, const Currency& totaleRiscontrato);

// Removes a row of the note and the claims recorded against it on that note, sent or not; the
// stock stays as it is. False when the row is not there.
bool RigaBollaElimina(Connection& cn, int IDDocumento, int IDDocumentoRiga);

// ---- Extra supplies ----

// A new issue modelled on another one of its title, supplied with a note as an extra supply: its
// copies are in stock at once. Prices are exact decimal text; an invalid date is not written.
struct UscitaFornituraExtra {
    int IDProd = 0;
    QString IDProdotto;
    QString CodiceInfoRete;
    QString NumeroCopertina;
    QDateTime DataUscita;
    QString PrezzoNetto = QStringLiteral("0");
    QString PrezzoCopertina = QStringLiteral("0");
    QString ScorporoIVA = QStringLiteral("0");
    QString ScontoEdicola = QStringLiteral("0");
    QString Sovrapprezzo = QStringLiteral("0");
    QString PrezzoCessione = QStringLiteral("0");
    QString Sottotitolo;
    QString notenumerodistributore;
    QString NoteNumeroEdicola;
    QString BarcodeAddon;
    int Copie = 0;
    int CopieArrivateIniziali = 0;
    int CopieCCdep = 0;
    QDateTime DataPresuntaFattCD;
};
struct UscitaFornituraExtraScritta {
    int IDUscita = 0;
    int IDDL = 0;  // the title's distributor, 0 when its title has no row
};
// Adds the issue under the next "IDUscita", with the title's distributor, publisher and
// sub-publisher (left unwritten, and the failure reported as "GetData", when the title cannot
// be read).
UscitaFornituraExtraScritta UscitaFornituraExtraAdd(Connection& cn, const UscitaFornituraExtra& u);

// An issue that arrived in a greater number than supplied: the typed total replaces its supplied
// copies, its stock stays; the shop's note is the one shown. "Uscita non trovata: N" when the
// issue is not there.
void UscitaFornitaImposta(Connection& cn, int IDUscita, int copie, const QString& NoteNumeroEdicola);

// The ticked supply row ("FO", reason 66) of an extra supply on the locked note: the next row
// number (1 on a note without rows), its copies as quantity and as received, the cover
// price, and the copies it brought into stock (giacenzaMossa). The row's key and number.
struct RigaFornituraExtra {
    int IDDocumentoRiga = 0;
    int NumeroRiga = 0;
};
RigaFornituraExtra RigaFornituraExtraAdd(Connection& cn, const DocumentoAperto& bolla, int IDUscita, const QString& Descrizione,
                                         const QString& PrezzoNetto, int copie, int giacenzaMossa, int IDOperatore);
