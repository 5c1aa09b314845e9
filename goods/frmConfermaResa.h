#pragma once

#include <QString>
#include <memory>

#include "core/FinestraDialogo.h"
#include "goods/Resa.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class ReportEngine;
class ResaGriglia;

// "Conferma resa": one returns note row by row, to count the copies sent back, tick the rows,
// close the note and print it. The opener sets IDBolla and DescBolla (and IDUscita to go straight
// to one issue's count); without a note the window lets the user pick one. The note's distributor
// is read from the note itself.
class frmConfermaResa : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(int IDBolla MEMBER IDBolla)
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(QString DescBolla MEMBER DescBolla)

public:
    explicit frmConfermaResa(QWidget* parent = nullptr);
    ~frmConfermaResa() override;

    int IDDL = 0;
    int IDBolla = 0;
    int IDUscita = 0;
    QString DescBolla;

    // The window's state, read by the tests.
    bool Caricamento_ = false;
    bool ResaRegistrata = false;
    int RigaSel = 0;
    int IDDocumentoRigaSel = 0;
    bool VisualizzaTutte = true;
    bool SoloGiacenza = false;
    bool QtaRecZero = false;
    bool UsaBarcode = false;
    bool Regola999 = false;

    QMenuBar* menuBar;
    QAction* mnuEsci;
    QAction* mnuBarcode;
    QMenu* mnuSceltaDx;
    QAction* mnuEliminaRiga;
    QAction* mnuFoto;
    QAction* mnuEsci1;

    QLineEdit* txtBolla;
    QPushButton* cmdBolle;
    QPushButton* cmdLegenda;
    QLineEdit* txtBarcode;
    QLineEdit* txtDescrizioneTitolo;
    QRadioButton* ViewOption[2];
    QCheckBox* ChkQrecZero;
    QCheckBox* ChkResoZero;
    QTableView* grdRighe;
    ResaGriglia* righe;
    QPushButton* cmdUscita;
    QPushButton* cmdAzzeraResa;
    QPushButton* cmdSpuntaRighe;
    QLabel* lblTotRighe;
    QLabel* LblTotCopie;
    QLabel* LblTotValore;
    QPushButton* CmdPrint;
    QPushButton* CmdResaExtra;
    QPushButton* cmdResaExtraDelete;
    QPushButton* cmdInfo;
    QPushButton* CmdRegistra;
    QPushButton* cmdClose;
    QFrame* fracaricamentobolla;
    QProgressBar* PrgBarCaricamentoBolla;
    QFrame* fraInfo;
    QLabel* lblInfo;
    QFrame* picLegendaBox;
    QTimer* tmrShow;
    QTimer* TimerTip;

    // The last print, kept while the window lives.
    std::unique_ptr<ReportEngine> Report;

    void BollaSelect(int IDDL, int IDBolla, const QString& DescBolla, int IDUscita);
    void BolleList();
    void ControlsEnabled(bool Enabled);
    void CaricaResi(int IDUscita);
    void ItemSelect(int Row);
    bool UscitaRigaSelect(int IDUscita);
    void EditRowSelected(int Row);
    void RigaBarcodeFind(const QString& Barcode);
    void TitoloSearch();
    void cmdAzzeraResa_Click();
    void cmdSpuntaRighe_Click();
    void CmdRegistra_Click();
    bool RegistraResa();
    void mnuBarcode_Click();
    void BollaResaPrint();
    void CmdResaExtra_Click();
    void cmdResaExtraDelete_Click();
    bool ResaExtraDelete(int IDDocumentoRiga);
    void mnuEliminaRiga_Click();
    void InfoTipShow(const QString& Text, int Left, int Top);

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tmrShow_Timer();
    void FiltroCambia();
    // The grid's columns for a closed note and for an open one.
    void GridInitializeBollaReg();
    void GridInitializeBollaNoReg();
    void colonneImposta(bool registrata);
    void TotaliMostra();
    void RegistrabileControlla();
    void FinestraRigaApri(const QString& nome, bool modify, bool conModify);
    Rese::FiltriResa filtri(int IDUscita) const;
};
