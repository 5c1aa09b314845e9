#pragma once

#include <QDate>
#include "core/FinestraDialogo.h"
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportEngine;

// One document as the document list reads it.
struct DocumentoElenco {
    int IDDocumento = 0;
    int Numero = 0;
    QVariant Data;
    int IDTipoDocumento = 0;
    int IDFornitore = 0;
    QVariant RagioneSociale;
    QVariant TotaleImponibile;
    QVariant TotaleIVA;
    QVariant TotaleBolla;
    QVariant CondizionePagamento;
    QVariant Scadenza;
    QVariant DataPagamento;
    bool Spedito = false;  // already written to a distributor file
};

// "Documenti": the documents of one type, narrowed to a party, an operator and a period; opens
// them in the editor, creates new ones and deletes those that are neither closed nor sent. With
// Mode 1 it is the customer card ("Scheda cliente"). The opener sets the fields and shows it
// modally; IDOperatore and ValorizzazioneMagazzino are accepted from the menus and not used,
// since the window sets its own filters at every opening.
class frmDocumenti : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int Mode MEMBER Mode)
    Q_PROPERTY(QString IDTipoSoggetto MEMBER IDTipoSoggetto)
    Q_PROPERTY(int IDOperatore MEMBER IDOperatore)
    Q_PROPERTY(QString ValorizzazioneMagazzino MEMBER ValorizzazioneMagazzino)

public:
    explicit frmDocumenti(QWidget* parent = nullptr);
    ~frmDocumenti() override;

    int Mode = 0;            // 1 customer card, any other value the document list
    QString IDTipoSoggetto;  // the party type shown; the options set it
    int IDOperatore = 0;
    QString ValorizzazioneMagazzino;

    QRadioButton* optSoggetto[3];  // "FO", "DL" (hidden), "CL"
    QLabel* LblTipoDoc;
    QComboBox* CboTipoDoc;
    QLabel* LblSoggetto;
    QLineEdit* txtSoggetti;
    QComboBox* CboOp;
    QDateEdit* dtpDal;
    QDateEdit* dtpAl;
    QCheckBox* chkData;
    QPushButton* Cmdfiltra;
    QTreeWidget* lvwDocumenti;
    QLabel* lblTotaleRecord;
    QPushButton* cmdModify;
    QPushButton* cmdNuovo;
    QPushButton* cmdDelete;
    QPushButton* cmdEstrattoConto;
    QPushButton* CmdClose;

    // The document the buttons act on; 0 when none.
    int DocumentoSelezionato() const { return mIDDocumento; }

    void DocumentiInitialize();
    std::optional<QList<DocumentoElenco>> RetrieveData();
    void DocumentiLoad(const std::optional<QList<DocumentoElenco>>& documenti);
    void ItemSelect(QTreeWidgetItem* item);
    void DocumentoShow();
    bool DocumentoIsDeletable(int IDDocumento);
    // Deletes the document with its rows in one transaction, giving back the stock that the
    // document moved and making billable again the documents that a deferred invoice or a
    // customer statement collected. A document closed or sent meanwhile is not deleted. False on
    // a failure (reported), and then nothing changed.
    bool DocumentoDelete(int IDDocumento);

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Chiusura() override;

private:
    void optSoggetto_Click(int indice);
    void CboTipoDoc_Click(int indice);
    void chkData_Click();
    void SoggettoScegli();
    void Cmdfiltra_Click();
    void Cerca();
    void cmdNuovo_Click();
    void cmdDelete_Click();
    void TipoFiltroImposta(int IDTipoDocumento);

    QDate mDal;
    QDate mAl;
    int mIDDocumento = 0;
    int mIDSoggetto = 0;
    int mIDTipoDocumento = 0;
    bool mContabile = false;
    std::unique_ptr<ReportEngine> mEngine;  // the statement print's preview
};
