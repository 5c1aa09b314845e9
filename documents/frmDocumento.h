#pragma once

#include "core/FinestraDialogo.h"
#include <memory>

#include "documents/engine/Documento.h"
#include "documents/engine/DocumentoChiusura.h"

class Connection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// "Documento": one document with its header, its rows and its totals. The opener sets
// IDDocumento and shows the window modally, then reads ret. While the document is open its rows
// are added, changed and removed here; a closed document takes no new row by any path. The row
// editor saves a row together with the stock movement it causes, so this window moves stock
// itself only for the rows it writes or removes on its own.
class frmDocumento : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmDocumento(QWidget* parent = nullptr);
    ~frmDocumento() override;

    int IDDocumento = 0;  // 0 again once the window has closed
    bool ret = false;     // true when rows were added, changed or removed by hand, or the document was closed

    QLineEdit* txtSoggetto;
    QLineEdit* txtTipoDocumento;
    QLineEdit* txtNumero;
    QLineEdit* txtData;
    QTreeWidget* lvwVendite;
    QLabel* lblTotRighe;
    QLabel* LblImpo;
    QLabel* LblIva;
    QLabel* LblTotivato;
    QLabel* lblTotale;
    QLineEdit* txtBarcode;
    QPushButton* cmdAdd;
    QPushButton* cmdModify;
    QPushButton* cmdRemove;
    QPushButton* cmdCopia;
    QPushButton* cmdOrdine;
    QPushButton* cmdProdottScorta;
    QPushButton* cmdProdotto;
    QPushButton* cmdPagamento;
    QPushButton* cmdPrint;
    QPushButton* cmdSave;
    QPushButton* cmdChiudi;

    // Recomputes, shows and stores the totals; the row editor calls it after saving a row.
    Q_INVOKABLE bool DocumentiTotaliCalcolati(int IDDocumento);

    bool DocumentoTestataLoad(int IDDocumento);
    void DocumentoEnable();
    bool DocumentoRigheLoad(int IDDocumento);
    void ItemSelect(QTreeWidgetItem* item);
    // Adds the quantity to the document's row of the issue, or makes that row; prices, unit, VAT
    // and text are taken from the issue again. False (reported) on a failure or when the
    // document is closed, and then nothing is written.
    bool DocumentoRigaUpdate(int IDDocumento, int IDUscita, int quantita);
    // Removes a row, renumbers the others 1, 2, 3 ... and gives a customer document's stock back,
    // all in one transaction. False (reported) on a failure or when the document is closed.
    bool DocumentoRigaDelete(int IDDocumento, int IDDocumentoRiga);
    int NewBarcodeSearch(const QString& codice);
    int DocumentiRigheBarcodeSearch(int IDDocumento, const QString& codice);
    int ProdottoNuovoByBarcode(const QString& codice);
    void DocumentoRigaCreateByBarcode(int IDUscita);

    // The buttons' and the barcode field's actions.
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdRemove_Click();
    void cmdCopia_Click();
    void cmdOrdine_Click();
    void cmdProdottScorta_Click();
    void cmdProdotto_Click();
    void cmdPagamento_Click();
    void cmdPrint_Click();
    void cmdSave_Click();
    void txtBarcode_Invio();

    // The closed mark of the document shown, as the window last read it.
    bool Registrato() const { return mFlagRegistrata; }

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Chiusura() override;

private:
    void colonneCrea();
    bool chiaveTasto(QKeyEvent* event);
    void DocumentoRigaModify();
    void DocumentoRigaModify1();
    void rigaCambia();
    bool apertoOra();
    void prodottoNuovoChiedi(const QString& codice);
    void disponibilitaMostra();

    TipoDocumento mTipo;
    bool mFlagRegistrata = false;
    int mIDDocumentoRiga = 0;
    int mIDUscita = 0;
    int mQtaRigaPrecedente = 0;
    std::unique_ptr<ReportEngine> mEngine;
};
