/*
 * Applies the saving rules for document rows, notes, row copies and whole documents on the
 * caller's connection. Each operation first obtains the document through DocumentoApri or
 * DocumentoBlocca, then checks the current state of the rows or stamps it depends on, and only
 * then hands the change to the engine functions. A broken rule throws Fallimento. Nothing is
 * committed here, so the caller must hold a transaction and roll it back on a failure.
 */
#include "documents/DocumentiScrittura.h"

#include "documents/engine/DocumentiMotore.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// A send stamp is empty while it is NULL or the empty date.
bool spedito(const QVariant& v)
{
    // The empty date is 1 January 1900 at midnight; any other stamp that is not null counts as
    // sent.
    return !v.isNull() && v.toDateTime() != QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

}  // namespace

// An existing row is loaded first and then overwritten field by field, so what is not assigned
// here, such as its issue, stays as stored: s.IDUscita matters only when a row is created.
RigaSalvata DocumentoRigaScrivi(Connection& cn, const RigaDaSalvare& s)
{
    const char* nome = "DocumentoRigaSave";
    const DocumentoAperto d = DocumentoApri(cn, s.IDDocumento, QString::fromLatin1(nome));
    RigaSalvata esito;
    DocumentoRiga r;
    // Key 0 goes straight to a new row. Another key gets here only when its row can no longer be
    // found in this document; it is then created again, which needs an issue, so a deleted row
    // saved with issue 0 is refused.
    if (s.IDDocumentoRiga == 0 || !DocumentoRigaBlocca(cn, s.IDDocumento, s.IDDocumentoRiga, &r)) {
        if (s.IDDocumentoRiga != 0 && s.IDUscita == 0)
            throw Fallimento(QStringLiteral("Riga eliminata senza prodotto: ") + QString::number(s.IDDocumentoRiga), nome);
        r = DocumentoRiga();
        r.IDDocumento = s.IDDocumento;
        r.IDUscita = s.IDUscita;
        esito.Creata = true;
    }
    const bool vendita = s.ValorizzazioneMagazzino == QLatin1String("-") && d.PerClienti();
    r.Descrizione = s.Descrizione;
    r.IVA = Currency::fromString(s.IVA);
    r.PrezzoNetto = s.PrezzoNetto;
    r.PrezzoCopertina = s.PrezzoCopertina;
    // Rows that are not sales keep the reason and time they already had, or the defaults when new.
    // Saving a sale row again renews its time.
    if (vendita) {
        r.IDCausaleMovimento = 21;
        r.DataOraVendita = Clock::now();
    }
    r.Spunta = false;
    r.Qta = Currency::fromString(s.Qta);
    r.QtaRec = r.Qta;
    r.IDOperatore = s.IDOperatore;
    r.Provenienza = QStringLiteral("D");
    r.IDCliente = d.IDFornitore;
    r.UM = s.UM;
    // A recreated row gets a new key, so the caller must go on with the key returned and not with
    // the one it passed.
    if (esito.Creata) {
        esito.IDDocumentoRiga = DocumentoRigaAdd(cn, d, r);
    } else {
        DocumentoRigaUpdate(cn, d, r);
        esito.IDDocumentoRiga = r.IDDocumentoRiga;
    }
    return esito;
}

int DocumentoNotaScrivi(Connection& cn, int IDDocumento, int IDDocumentoRiga, const QString& nota, bool* nuova)
{
    const char* nome = "SaveNote";
    const DocumentoAperto d = DocumentoApri(cn, IDDocumento, QString::fromLatin1(nome));
    DocumentoRiga r;
    bool esiste = false;
    {
        // The row is looked up by key alone, without the document, so that a key of another
        // document is found and refused. With the document in the condition, it would look missing
        // and a new note would be added. FOR UPDATE holds the row until the transaction ends.
        Query q(cn, QStringLiteral("SELECT IDDocumento, IDUscita, IDCausaleMovimento FROM DocumentiRighe WHERE IDDocumentoRiga = ? FOR UPDATE"),
                {IDDocumentoRiga});
        q.execOrThrow();
        if (q.next()) {
            // Writing a note over an article row, or over a row of another document, would wipe
            // that row's quantity and prices.
            if (q.value(0).toInt() != IDDocumento || q.value(1).toInt() != 0 || q.value(2).toInt() != 0)
                throw Fallimento(QStringLiteral("La riga non è una nota del documento: ") + QString::number(IDDocumentoRiga), nome);
            esiste = DocumentoRigaBlocca(cn, IDDocumento, IDDocumentoRiga, &r);
        }
    }
    // An issue and a reason of 0 are what mark a row as a note: the check above accepts only such
    // rows for rewriting.
    r.IDDocumento = IDDocumento;
    r.IDUscita = 0;
    r.Descrizione = nota;
    r.IVA = Currency();
    r.PrezzoNetto = QStringLiteral("0");
    r.PrezzoCopertina = QStringLiteral("0");
    r.IDCausaleMovimento = 0;
    r.Qta = Currency();
    r.QtaRec = Currency();
    r.IDOperatore = 0;
    r.Spunta = false;
    r.UM = QStringLiteral("NR");
    r.DataOraVendita = Clock::now();
    if (nuova)
        *nuova = !esiste;
    if (esiste) {
        DocumentoRigaUpdate(cn, d, r);
        return r.IDDocumentoRiga;
    }
    return DocumentoRigaAdd(cn, d, r);
}

// Only the destination goes through DocumentoApri; the source document's own state is not checked
// here.
int DocumentoRigaCopia(Connection& cn, int sorgente, int rigaSorgente, int destinazione)
{
    const char* nome = "DocumentoRigaCopy";
    const DocumentoAperto d = DocumentoApri(cn, destinazione, QString::fromLatin1(nome));
    DocumentoRiga r;
    if (!DocumentoRigaBlocca(cn, sorgente, rigaSorgente, &r))
        throw Fallimento(QStringLiteral("Riga sorgente inesistente: ") + QString::number(rigaSorgente), nome);
    // Taken over meanwhile (by another workstation): copying it again would take it over twice
    // and lose the first copy's link.
    if (r.IDDocRigaRif != 0)
        throw Fallimento(QStringLiteral("Riga sorgente già copiata: ") + QString::number(rigaSorgente), nome);
    // The copy starts from an empty row instead of from r, so the sale reason, sale time and
    // operator of the source are not carried over. Its received quantity is set to the source's
    // Qta, not to its QtaRec.
    DocumentoRiga copia;
    copia.IDDocumento = destinazione;
    copia.IDUscita = r.IDUscita;
    copia.Qta = r.Qta;
    copia.QtaRec = r.Qta;
    copia.IDDocRif = sorgente;
    copia.IDDocRigaRif = rigaSorgente;
    copia.IVA = r.IVA;
    copia.Descrizione = r.Descrizione.isNull() ? QStringLiteral("") : r.Descrizione;
    copia.UM = r.UM.isNull() ? QStringLiteral("") : r.UM;
    copia.PrezzoNetto = r.PrezzoNetto;
    copia.PrezzoCopertina = r.PrezzoCopertina;
    copia.Spunta = false;
    const int chiave = DocumentoRigaAdd(cn, d, copia);
    const int tipoSorgente = ScalarOrThrow(cn, QStringLiteral("SELECT IDTipoDocumento FROM Documenti WHERE IDDocumento = ?"), {sorgente}).toInt();
    // Between documents of the same type the source gets no link back, so the test on IDDocRigaRif
    // does not stop it from being copied again.
    if (tipoSorgente != d.IDTipoDocumento)
        DocumentoRigaRiferimentoSet(cn, rigaSorgente, destinazione, chiave);
    return chiave;
}

void DocumentoCancella(Connection& cn, int IDDocumento)
{
    const char* nome = "DocumentoDelete";
    // The checks below use the document as read here, inside the transaction, and must come before
    // DocumentoElimina.
    const DocumentoAperto d = DocumentoBlocca(cn, IDDocumento, QString::fromLatin1(nome));
    // Closed or sent by another workstation since the list was read.
    if (d.Chiuso)
        throw Fallimento(QStringLiteral("Documento registrato: ") + QString::number(IDDocumento), nome);
    if (spedito(d.InfoRivDataInvio))
        throw Fallimento(QStringLiteral("Documento inviato al distributore: ") + QString::number(IDDocumento), nome);
    DocumentoElimina(cn, d);
}
