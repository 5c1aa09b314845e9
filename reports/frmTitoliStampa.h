#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class RecordSet;
class ReportEngine;
class Connection;

// "Stampe Prodotti": the six stock and title reports. A report button chooses the report and
// shows its filters; "&Stampa" runs it through ReportPrint, whose engine the window keeps so that
// the preview stays open until the next report. The data come from reports/TitoliStampa.h.
class frmTitoliStampa : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmTitoliStampa(QWidget* parent = nullptr);
    ~frmTitoliStampa() override;

    int TipoStampa = 0;
    int FiltroContoDeposito = 0;
    int FiltroData = 1;
    int FiltroCDInventario = 0;
    int FiltroTipoProdotto = 0;
    bool RipristinaGiacenze = false;

    QPushButton* CmdStampe[6];
    QLabel* lblStampa;
    QGroupBox *FrameDL, *FrameTestata, *FramePrimoPeriodo, *FrameSecondoPeriodo, *FraData, *fraTipoContoDeposito, *FraEsauriti,
        *FraMovimenti, *FraNoCDinventario, *FraTipoProdotto, *fraFiltroInventario;
    QComboBox *cboDL, *cboTestata;
    QDateTimeEdit *dtpDal, *dtpAl, *dtpDal2, *dtpAl2;
    QRadioButton* optData[3];               // 1 and 2
    QRadioButton* optTipoContoDeposito[3];  // 0 to 2
    QRadioButton *optResaNO, *optResaSI;
    QCheckBox* Check1;
    QRadioButton* optNoCDinventario[6];     // 3 and 5
    QRadioButton* optTipoProdotto[6];       // 3 to 5
    QCheckBox* chkFiltroInv[3];
    QProgressBar* ProgressBar1;
    QPushButton *cmdStampa, *CmdEsci;

    void CmdStampe_Click(int Index);
    void cmdStampa_Click();
    void chkFiltroInv_Click(int Index);

    bool StampaInventario(int IDDL);
    bool StampaContoDeposito(int IDDL, const QDateTime& dal, const QDateTime& al);
    bool StampaDiscordanze(int IDDL, const QDateTime& dal, const QDateTime& al);
    bool StampaEsauriti(int IDDL, const QDateTime& dal, const QDateTime& al);
    bool StampaTitoliScaduti(int IDDL);
    bool StampaStatistica(int IDDL, int IDProd, const QDateTime& dal, const QDateTime& al, const QDateTime& dal2,
                          const QDateTime& al2);

    // The last report's engine and its preview; nullptr before any.
    const ReportEngine* StampaAperta() const { return crReport.get(); }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OpzioniReset();
    void PulsantiAbilita(bool abilita);
    bool Produci(int tipo, const std::function<RecordSet(Connection&)>& dati);

    std::unique_ptr<ReportEngine> crReport;
    bool mInCorso = false;
};
