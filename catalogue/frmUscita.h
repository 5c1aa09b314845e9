#pragma once

#include <memory>

#include "catalogue/CUscita.h"
#include "core/FinestraDialogo.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReportEngine;

// The issue editor ("Dettagli Uscita"), over CUscita. Three ways to open it: an existing issue
// (IDUscita, Nuovo false), where only the shop's four values can change; a new issue of IDProd
// from a template issue (IDUscita, Nuovo true); a new issue of IDProd from its title and newest
// issue (IDUscita naming no issue). ret turns true at a save and is never set back here.
class frmUscita : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(int IDProd MEMBER IDProd)
    Q_PROPERTY(bool Nuovo MEMBER Nuovo)
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmUscita(QWidget* parent = nullptr);
    ~frmUscita() override;

    int IDUscita = 0;
    int IDProd = 0;
    bool Nuovo = false;
    bool ret = false;

    QTabWidget* tabPagine;
    // Page 1.
    QLineEdit *txtTestata, *txtNumeroCopertina, *txtNumeroConInserti, *txtDescInserti, *txtNoteNumDL, *txtNoteNumEdicola;
    QLineEdit *txtBarcode, *txtNumeroFattura50;
    QLineEdit *txtPrezzoCopertina, *txtPrezzoCessione, *txtPrezzoNetto, *txtScontoEdicola, *txtSovrapprezzo, *txtScorporoIVA;
    QLineEdit *txtSovrascontoNatale, *txtPercentualeSovrascontoNatale, *txtPrezzoVenditaExtra;
    QLineEdit *txtCopieFornite, *txtGiacenza, *txtMaterialePubblicitario, *txtCopieArrivateIniziali, *txtNumeroDistribuzione;
    QLineEdit *txtCopieRese, *txtCopieUltimaResa, *txtCopieUltimissimaResa, *txtCopieResaExtra, *txtCopieReseRiscontrate;
    QLineEdit *txtCopieEsu, *txtResaRespinta, *txtCopieContoDeposito;
    QCheckBox* chkEsaurito;
    QDateEdit *dtpDataUscita, *dtpDataResa, *dtpDataUltimaResa, *dtpDataUltimissimaResa, *dtpDataResaExtra, *dtpDataEsuberanza;
    QDateEdit *dtpDataResaRespinta, *dtpDatapresFattContoDeposito, *dtpDataFattContoDeposito;
    // Page 2.
    QLineEdit* txtFascicoloGuidaPaccotto;
    QLineEdit *txtCodiceBuono, *txtDescrizioneBuonoSconto, *txtUltimoNumero, *txtPrezzoBuonoSconto, *txtCopieReseBuono;
    QDateEdit *dtpDataInizioPromozione, *dtpDataResaBuono;
    QLineEdit *txtCodTitolo, *txtCodInforete, *txtTitolo, *txtSottotitolo, *txtFIEGDL, *txtDL, *txtCodEditore, *txtEditore;
    QLineEdit *txtCodSottoEditore, *txtDescSottoEditore, *txtPeriodicita, *txtDescPeriodicita, *txtCodCategoria, *txtDescCategoria;
    QLineEdit *txtTipoProdotto, *txtDescTipoProdotto, *txtTipoUscita, *txtUscita, *txtCodCollezione, *txtCodBanded, *txtCodMultied;
    QLineEdit *txtIDProdotto, *txtIDAssociazione, *txtDescAssociazione, *txtScadenzaResa, *Textdatascadenzaresa;
    QPushButton *cmdFoto, *cmdEdicolaInfo, *cmdPrint, *cmdReseRespinte, *cmdSave, *cmdESC;

    // The issue as last loaded; the save reads the boxes over it.
    CUscita Uscita;

    bool UscitaLoad();
    void SetContols();
    void cmdSave_Click();
    void cmdESC_Click();
    void cmdFoto_Click();
    void cmdEdicolaInfo_Click();
    void cmdReseRespinte_Click();
    void cmdPrint_Click();

    QWidget* PrimoCampo() const override;

protected:
    void Caricamento() override;
    void Chiusura() override;

private:
    // A new issue is being made (from a template or from the title).
    bool NuovaUscita() const;
    void Mostra();
    void Leggi();

    bool mLetto = false;  // the last load ran to its end: a save writes only what was read
    std::unique_ptr<ReportEngine> mStampa;
};
