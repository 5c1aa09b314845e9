#pragma once

#include <QList>
#include <QString>

class Connection;

// An issue as the barcode assignment shows it.
struct UscitaBarcode {
    QString CodiceTestata;
    QString Testata;
    QString NumeroCopertina;
    QString BarcodeAddon;
};

namespace BarcodeRegole {
// The issue of IDUscita; false when there is none (or on a failure, reported as "UscitaLoad").
bool UscitaLoad(int IDUscita, UscitaBarcode& uscita);
// Writes the code, exactly as given, into the row in one transaction; false, with the
// failure reported as "UscitaSalva", when the row is missing or the write fails.
bool UscitaSalva(int IDUscita, const QString& codice);

// The GS1 check digit of twelve digits, 0 to 9; -1 when the text is not twelve digits.
int CifraControllo(const QString& dodici);
// The in-store code of a product: "2", the key in eleven digits, the check digit. Empty when
// the key has more than eleven digits or is negative.
QString BarcodeGenerate(qint64 IDProd);

// A row of the alternative or fixed codes' list: the product's title, type and periodicity (the
// fixed codes show their command text as the title), the product and type keys as text.
struct RigaBarcode {
    int IDBarcode = 0;
    QString BarCode;
    QString Prodotto;
    QString Tipo;
    QString Periodicita;
    QString IDProd;
    QString IDTipo;
};
// Every alternative code (fissi false) or fixed code, by code; false on a failure ("BarcodeLoad").
bool BarcodeLoad(bool fissi, QList<RigaBarcode>& righe);
// The keys of a hand-over list ("9,5,2,": each key ends at its comma); throws on a key that is
// not a whole number.
QList<int> ChiaviDaLista(const QString& lista);
// Remakes, in one transaction, the codes of the products of the types whose Vendibile is 0 and
// of the single products whatever their Vendibile: their old codes are deleted first. A failure
// leaves the old codes and is reported as "BarcodeCreate".
bool CreaBarcodes(const QList<int>& tipi, const QList<int>& prodotti);
// Deletes the alternative codes of the keys; fixed codes are never deleted ("BarcodeDelete").
bool BarcodeDelete(const QList<int>& IDBarcode);

// The product types by key, each marked editorial when it has a distributor's code (even an
// empty one); false on a failure, the types read so far kept.
struct TipoScelta {
    int IDTipoProdotto = 0;
    QString Descrizione;
    bool editoriale = false;
};
bool TipiProdottoScelta(QList<TipoScelta>& tipi);

// No row but IDBarcode's holds the code; false also on a failure ("BarcodeAlternativoIsUnique").
bool BarcodeAlternativoIsUnique(const QString& codice, int IDBarcode);
// Stores the code and its product (0 for none) in IDBarcode's row, or in a new row whose key is
// written back into IDBarcode; false on a failure ("SaveBarcode"), nothing written.
bool SaveBarcode(int& IDBarcode, const QString& codice, int IDProd);
}  // namespace BarcodeRegole
