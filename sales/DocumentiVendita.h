#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/Currency.h"

class Connection;
struct BadgeLetto;

// A counter sale handed to a named party: charged to a prepaid card, or documented to a
// customer with at most two documents, one for the publications and one for the other goods.
// The sale's rows move to the new documents (the stock they took stays taken); the new
// documents are numbered by their type's counter and carry their payment terms, due date and
// totals. On the caller's connection and transaction; a failure is thrown and nothing stands.

// The rows of a sale by kind: a publication is a row whose product type has an InfoRiv code.
struct AnalisiVendita {
    int Editoriali = 0;
    int NonEditoriali = 0;
};
AnalisiVendita VenditaAnalisi(Connection& cn, int IDDocumento);
// The customer recorded on a sale row; 0 when none or no such row.
int DocumentoRigaClienteGet(Connection& cn, int IDDocumentoRiga);

// What a new document of a party takes.
struct DocumentoClienteDati {
    int IDTipoDocumento = 0;
    int IDTipoPagamento = 0;
    int IDCliente = 0;
    QString Descrizione;
    QDate Data;
    int IDOperatore = 0;
};
struct DocumentoCreato {
    int IDDocumento = 0;
    qint64 Numero = 0;
};

// The sale charged to the card: the card's movement, then a type 7 document of the holder with
// payment type 20's terms holding all the sale's rows, renumbered from 1. The sale's own
// document stays, without rows.
DocumentoCreato VenditaTesseraAddebita(Connection& cn, int IDDocumentoVendita, const BadgeLetto& card, const Currency& totale,
                                       int IDOperatore, const QDate& oggi);

// The card charged for a sale whose rows are recorded elsewhere (the bar's bill, recorded when it
// is closed): the card's movement, then a type 7 document of the holder with payment type 20's
// terms and no rows, so that its totals are 0.
DocumentoCreato TesseraAddebitaSenzaRighe(Connection& cn, const BadgeLetto& card, const Currency& totale, int IDOperatore, const QDate& oggi);

// The customer documents of a sale: a publications document (page 0) when the sale has
// publications, a goods document (page 1) when it has other goods; every row goes to one of the
// two, so the sale's document is then empty and is deleted.
struct DocumentiVenditaRichiesta {
    int IDDocumentoVendita = 0;
    int IDCliente = 0;
    QDate Data;
    int IDOperatore = 0;
    // Per page: type, its text as listed, payment type.
    int IDTipoDocumento[2] = {0, 0};
    QString Descrizione[2];
    int IDTipoPagamento[2] = {0, 0};
};
struct DocumentiVenditaCreati {
    DocumentoCreato Pagina[2];
};
DocumentiVenditaCreati DocumentiVenditaCrea(Connection& cn, const DocumentiVenditaRichiesta& r);
