#pragma once

#include <memory>

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class ReportEngine;

// "Documento": the open sale's rows made out to a customer, as at most two documents, one of
// the publications (page "Editoriali") and one of the other goods ("Non Editoriali"). The
// opener sets IDDocumento (the sale's document) and IDCliente (0: none yet, F8 picks one); ret
// is True once the documents exist and the sale's document is gone.
class frmDocumentoVendita : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)
    Q_PROPERTY(int IDCliente MEMBER IDCliente)
    Q_PROPERTY(bool ret MEMBER ret)

public:
    explicit frmDocumentoVendita(QWidget* parent = nullptr);
    ~frmDocumentoVendita() override;

    int IDDocumento = 0;
    int IDCliente = 0;
    bool ret = false;

    // One page's choice and what was generated from it.
    struct DatiDocumento {
        int IDTipoDocumento = 0;
        QString Descrizione;
        int IDDocumento = 0;
        qint64 Numero = 0;
        int IDTipoPagamento = 0;
    };
    DatiDocumento Dati[2];

    void VenditaAnalisi();
    void DatiLoad();
    bool DocumentiCreate();
    void DocumentiPrint();
    void ClienteScegli();
    void cmdOk_Click();

    QLineEdit* txtCliente;
    QTabWidget* tbProdotti;
    QComboBox* cboTipoDocumento[2];
    QLabel* lblTipoPagamento[2];
    QComboBox* cboTipoPagamento[2];
    QLineEdit* txtDocumentoRiepilogativo;
    QListWidget* lstMsg;
    QPushButton* cmdDocumento;
    QCheckBox* chkPrintAuto;
    QPushButton* cmdPrint;
    QPushButton* cmdCancel;
    QPushButton* cmdOk;
    // The preview of each page's print, kept while the window lives.
    std::unique_ptr<ReportEngine> Report[2];

protected:
    void Caricamento() override;
    void Chiusura() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboTipoDocumento_Click(int pagina);
    void cboTipoPagamento_Click(int pagina);

    int mEditoriali = 0;
    int mNonEditoriali = 0;
    int mSelezionato = 0;
};
