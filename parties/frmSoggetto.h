#pragma once

#include <QList>
#include <memory>

#include "core/FinestraDialogo.h"

class CSoggetto;
struct FtpProva;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The editor of one party of any type. The opener sets IDSoggetto (0 for a new party) and
// IDTipoSoggetto, or calls Initialize with both, shows it modally and afterwards reads ret.
// The type decides which fields are shown and required, and whether the party can be saved.
class frmSoggetto : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDSoggetto MEMBER IDSoggetto)
    Q_PROPERTY(QString IDTipoSoggetto MEMBER IDTipoSoggetto)
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmSoggetto(QWidget* parent = nullptr);
    ~frmSoggetto() override;

    int IDSoggetto = 0;
    QString IDTipoSoggetto;
    bool ret = false;

    Q_INVOKABLE void Initialize(int pIDSoggetto, const QString& pIDTipoSoggetto);

    QLineEdit* txtRagioneSociale;
    QLineEdit* txtIndirizzo;
    QLineEdit* txtCAP;
    QLineEdit* txtCitta;
    QLineEdit* txtProv;
    QLineEdit* txtPIVA;
    QLineEdit* txtCF;
    QLineEdit* txtTel;
    QLineEdit* txtCel;
    QLineEdit* txtFax;
    QLineEdit* txtEmail;
    QLineEdit* txtSito;
    QGroupBox* fraDatiContabili;
    QLineEdit* txtBanca;
    QLineEdit* txtPiazza;
    QLineEdit* txtABI;
    QLineEdit* txtCAB;
    QLineEdit* txtCC;
    QLabel* lblTipoPagamento;
    QComboBox* cboTipoPagamento;
    QLabel* lblDocRiep;
    QComboBox* cboDocRiep;
    QLabel* lblCodFIEG;
    QLineEdit* txtCodFIEG;
    QLabel* lblCodiceEdicola;
    QLineEdit* txtCodiceEdicola;
    QLabel* lblFTPServer;
    QLineEdit* txtFTPServer;
    QLabel* lblFTPUserName;
    QLineEdit* txtFTPUserName;
    QLabel* lblFTPPassword;
    QLineEdit* txtFTPPassword;
    QLabel* lblFTPPath;
    QLineEdit* txtFTPPath;
    QLabel* lblINputFolder;
    QLineEdit* txtINputFolder;
    QLabel* lblOutFolder;
    QLineEdit* txtOutFolder;
    QRadioButton* optCorvalli;
    QRadioButton* optAltri;
    QLabel* lblBarcodecli;
    QLineEdit* txtBarcodecli;
    QLabel* lblSaldobadge;
    QLineEdit* TxtSaldobadge;
    QPushButton* CmdCodCliente;
    QPushButton* CmdMovimenti;
    QPushButton* cmdFTPTest;
    QPushButton* cmdSave;
    QPushButton* cmdESC;
    QLabel* Picture1;
    QLabel* lblRagioneSocialeObbligatoria;
    QLabel* lblPIvaObbligatoria;
    QList<QLabel*> lblDatiObbligatori;  // beside the shop's code, FIEG code and the FTP account

    // The description of a party type; empty when there is none or on a failure (reported).
    static QString TipoSoggettoGet(const QString& IDTipoSoggetto);
    // A distributor's code zero-filled to 3 characters, the shop's code to 4, each cut to its
    // last characters; empty for any other type.
    static QString FormattaCodEDDL(const QString& Codice, const QString& TipoSoggetto);

    void Form_Load();
    void SoggettoLoad();
    void TipDocumentiRiepilogativiLoad(int DocumentoRiepilogativo);
    void ControlVisibility(const QString& tipo);
    bool Save();
    bool DLFTPConnectionTest();
    // The FTP test of the account and initial path in the boxes: which step failed.
    FtpProva FTPProva();

    void cmdSave_Click();
    void cmdFTPTest_Click();
    void CmdMovimenti_Click();
    void CmdCodCliente_Click();
    void Picture1_Click();

    // The payment type chosen in cboTipoPagamento; 0 when none.
    int TipoPagamentoScelto() const { return mIDTipoPagamento; }

protected:
    void Caricamento() override { Form_Load(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BadgeLoad();
    void SbloccaTutto();
    void BloccaTutto();

    std::unique_ptr<CSoggetto> mSoggetto;
    int mIDTipoPagamento = 0;
};
