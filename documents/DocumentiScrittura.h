#pragma once

#include <QString>

class Connection;

// What the document windows save, as rules without widgets: each works on the caller's
// connection inside its transaction and throws a failure; the window reports it and rolls back.

// A row as the row editor saves it.
struct RigaDaSalvare {
    int IDDocumento = 0;
    int IDDocumentoRiga = 0;  // 0: a new row
    int IDUscita = 0;         // the new row's issue (or the issue of a row deleted meanwhile)
    QString ValorizzazioneMagazzino;
    QString Descrizione;
    QString Qta = QStringLiteral("0");  // exact decimal texts
    QString PrezzoNetto = QStringLiteral("0");
    QString PrezzoCopertina = QStringLiteral("0");
    QString IVA = QStringLiteral("0");
    QString UM;
    int IDOperatore = 0;
};
struct RigaSalvata {
    int IDDocumentoRiga = 0;
    bool Creata = false;
};
// The document must be open. A row deleted meanwhile comes back as a new row of its issue; a sale
// row of a customer document takes the sale reason and time; the stock follows the row.
RigaSalvata DocumentoRigaScrivi(Connection& cn, const RigaDaSalvare& r);

// A note row: new, or rewritten when the key names a note of the same document (never an article
// row, never another document's row). The row's key; *nuova tells which.
int DocumentoNotaScrivi(Connection& cn, int IDDocumento, int IDDocumentoRiga, const QString& nota, bool* nuova);

// Copies a row of one document into another open document; the source row, when the two
// documents are of different types, remembers its copy. A row copied before is not copied again.
int DocumentoRigaCopia(Connection& cn, int sorgente, int rigaSorgente, int destinazione);

// Deletes a document that is neither closed nor sent to the distributor, with its rows and the
// stock they had moved.
void DocumentoCancella(Connection& cn, int IDDocumento);
