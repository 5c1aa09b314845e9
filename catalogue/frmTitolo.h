#pragma once

#include <memory>

#include "catalogue/CTitolo.h"
#include "core/FinestraDialogo.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class ReportEngine;

// "Anagrafica Titolo": one title over CTitolo. The opener sets IDProd (0 for a new title), shows
// it modally and afterwards reads ret. A title that comes from a distributor's files opens with
// only the shelf location and the shop's description open to changes.
class frmTitolo : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDProd MEMBER IDProd)
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmTitolo(QWidget* parent = nullptr);
    ~frmTitolo() override;

    int IDProd = 0;
    bool ret = false;

    QLineEdit* txtTitolo;
    QLineEdit* txtSottotitolo;
    QLineEdit* txtBarcode;
    QLineEdit* txtCodTitolo;
    QLineEdit* txtCodInforete;
    QLineEdit* txtCodCollezione;
    QLineEdit* txtCodBanded;
    QLineEdit* txtCodMultied;
    QLineEdit* txtScadenzaResa;
    QLineEdit* txtUsciteTot;
    QLineEdit* txtScortaMin;
    QLineEdit* txtPub50;
    QLineEdit* txtEditore;
    QComboBox* cboSottoEditore;
    QComboBox* cboCategoria;
    QComboBox* cboPeriodicita;
    QComboBox* cboTipoProdotto;
    QComboBox* cboDL;
    QLineEdit* txtLocazione;
    QLineEdit* txtDescEdicola;
    QPushButton* cmdSalva;
    QPushButton* cmdStampa;
    QPushButton* cmdChiudi;

    // The title as last loaded; the save writes the controls over it.
    CTitolo Titolo;

    void TitoloLoad();
    bool TitoloSave();
    void EditoreSearch();
    void cmdSalva_Click();

protected:
    // False when the last load ended early: a save would write what was not read.
    bool mLetto = false;
    // The check that refused the last save, if one did.
    CTitolo::Controllo mRespinto;
    std::unique_ptr<ReportEngine> mStampa;

    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
