#pragma once

#include <QDateTime>
#include <QString>

class Connection;

// The one issue of a new other product (a product that is not a publication): its row with the
// prices, the supplier and the VAT code, and no stock yet. It works inside the caller's
// transaction, on its connection, and throws on a failure, so that the product and its issue
// stand or fall together.
struct UscitaProdottoNuova {
    int IDProd = 0;
    QString CodiceInfoRete;
    // Exact decimal texts ("4.5").
    QString ScontoEdicola = QStringLiteral("0");
    QString PrezzoCessione = QStringLiteral("0");
    QString PrezzoNetto = QStringLiteral("0");
    QString PrezzoCopertina = QStringLiteral("0");
    QDateTime DataUscita;
    QDateTime DataUltimaModifica;
    int IDEditore = 0;  // the supplier
    QString NoteNumeroEdicola;
    int IDIva = 0;
};

// Adds the issue under the next "IDUscita" with no copies supplied and no stock; its key.
int UscitaProdottoAdd(Connection& cn, const UscitaProdottoNuova& u);
