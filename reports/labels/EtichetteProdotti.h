#pragma once

#include <QDateTime>
#include <QList>
#include <QHash>
#include <QString>
#include <functional>

class Connection;
class QPainter;
class ReportPages;
struct FormatoFoglio;

// The shelf labels of the other products: the search, the label texts, the staging tables and
// the drawing of a label sheet. No widget; the window maps its controls to these. Failures are
// thrown (Fallimento or the database's own) to the caller's procedure.

// The search of the products that carry a barcode. dal is taken with its time of day, al whole,
// up to the midnight after it.
struct EtichetteFiltro {
    int IDTipoProdotto = 0;  // 0: every type
    bool perData = false;
    QDateTime dal;
    QDate al;
    int IDFornitore = 0;     // 0: every supplier
};

struct EtichettaProdotto {
    int IDUscita = 0;
    QString BarcodeAddon;
    QString Testata;
    QString Prezzo;               // "#,##0.00"
    QString DataUltimaModifica;   // as text
};

// The rows of vProdottiIVA with a VAT key above 1 and a barcode, by issue; each row
// is handed to riga as soon as it is read.
void EtichetteCerca(Connection& cn, const EtichetteFiltro& filtro, const std::function<void(const EtichettaProdotto&)>& riga);

// The two text lines of a label (LabelDatiLoad) or of a strip (LabelDatiLoad1); false, the texts
// untouched, when the product is not there.
struct TestiEtichetta {
    QString LabelText1;
    QString LabelText2;
};
bool EtichettaTestiLeggi(Connection& cn, int IDUscita, bool frontalino, TestiEtichetta& testi);

// The staging tables: Labels refilled with 50 test codes; one code added to Barcode; the code of
// the Barcode row with IDLabel 1 (empty when there is none). Keys from the counter "IDLabel".
void BarcodeWrite(Connection& cn);
void SaveBarcode(Connection& cn, const QString& codice);
QString SelectBarcode(Connection& cn);

// One label to print: the issue and its code.
struct EtichettaDaStampare {
    int IDUscita = 0;
    QString BarCode;
};

// The texts of every label of a run in one read, by issue; a product that is not there has
// none. Throws a Failure when the read fails.
QHash<int, TestiEtichetta> EtichetteTestiLeggi(Connection& cn, const QList<EtichettaDaStampare>& etichette, bool frontalino);

// What a sheet run asks of its caller: the pages are the preview's (cleared and added by it),
// the question before a new sheet, the texts of each label.
struct FoglioStampa {
    std::function<void(int& Page)> PrintPreviewClear;
    std::function<void(int& Page, int LabelWidth, int LabelHeight)> PrintPreviewNewPage;
    // Adds to the page what it draws, in the page's pixels (ReportPage::addDrawing).
    std::function<void(int Page, std::function<void(QPainter*)> disegno)> Disegna;
    std::function<QSize(int Page)> PaginaPixel;
    std::function<bool(int capacita)> Continua;  // before a label that does not fit: go on?
    std::function<TestiEtichetta(int IDUscita)> Testi;
    std::function<void(int IDUscita)> Selezionata;  // the label about to be drawn (may be empty)
};

// Draws the labels on sheets of the format ("Etichette" or "Frontalino"), the first sheet only in
// the chosen columns, at the offset Xpos, Ypos. Ends early when the caller says not to go on.
void EtichetteFoglioDisegna(const FormatoFoglio& formato, const QList<EtichettaDaStampare>& etichette, const QList<bool>& colonne,
                            int Xpos, int Ypos, const FoglioStampa& f);

// Where a strip's title starts: at the strip's left edge x when the trimmed title is longer than
// 30 characters, else centred in the first third of the strip.
int FrontalinoTitoloX(int x, int margineSinistro, int Xpos, double larghezza, const QString& titolo, double pxMmX);
// The estimated width of a text: one millimetre per character of the trimmed text.
int LarghezzaStimata(const QString& testo, double pxMmX);
