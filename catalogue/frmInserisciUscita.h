/*
 * Declares a modal entry window in which a title and its first issue are typed into plain edit
 * boxes, date editors and combo boxes. Caricamento and eventFilter override hooks, the second
 * looking at events of watched objects before those objects get them. Dati() const gives the entry
 * as one InserisciUscitaDati value, apart from the widgets. The outcome stays in public fields
 * that are also Qt properties, so it can be read after the window closes.
 */
#pragma once

#include <QHash>
#include <memory>

#include "core/FinestraDialogo.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReportEngine;
struct InserisciUscitaDati;

// "Inserisci Uscita": a new title with its first issue, typed by hand, saved together. The
// opener sets nothing and reads ret and, when true, IDUscita (the issue saved).
class frmInserisciUscita : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDProd MEMBER IDProd)

public:
    explicit frmInserisciUscita(QWidget* parent = nullptr);
    // Declared here and defined elsewhere because mStampa is a unique_ptr to ReportEngine, which
    // is only forward declared: its deletion needs the full type.
    ~frmInserisciUscita() override;

    // Start value 0 with ret false means nothing saved, so ret has to be read before this key is
    // used.
    int IDUscita = 0;
    bool ret = false;
    int IDProd = 0;

    QTabWidget* tabPagine;
    QLineEdit *txtTestata, *txtNumeroCopertina, *txtNoteNumDL, *txtNoteNumEdicola, *txtBarcode;
    QLineEdit *txtPrezzoCopertina, *txtPrezzoCessione, *txtPrezzoNetto, *txtScontoEdicola, *txtSovrapprezzo, *txtScorporoIVA;
    QLineEdit *txtSovrascontoNatale, *txtPercentualeSovrascontoNatale, *txtPrezzoVenditaExtra;
    QLineEdit *txtCopieFornite, *txtGiacenza, *txtMaterialePubblicitario, *txtCopieArrivateIniziali, *txtNumeroDistribuzione;
    QLineEdit* txtCopieContoDeposito;
    QDateEdit *dtpDataUscita, *dtpDataFattContoDeposito, *dtpDatapresFattContoDeposito;
    QLineEdit *txtCodTitolo, *txtCodInforete, *txtTitolo, *txtSottotitolo, *txtCodCollezione, *txtCodBanded, *txtCodMultied;
    QLineEdit* txtScadenzaResa;
    QComboBox *cboSottoEditore, *cboPeriodicita, *cboCategoria, *cboTipoProdotto;
    QLineEdit *txtFascicoloGuidaPaccotto, *txtCodiceBuono, *txtDescrizioneBuonoSconto, *txtUltimoNumero, *txtPrezzoBuonoSconto;
    QLineEdit* txtCopieReseBuono;
    QDateEdit *dtpDataInizioPromozione, *dtpDataResaBuono;
    QPushButton* cmdPrint;
    QPushButton* cmdSave;
    QPushButton* cmdESC;

    void SetContols();
    QString GeneraCodiceTitolo();
    bool CheckDati();
    void cmdSave_Click();
    void cmdESC_Click();

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returning a forward-declared type by value is allowed in a declaration; code that defines or
    // calls this needs the full InserisciUscitaDati.
    InserisciUscitaDati Dati() const;
    QHash<QObject*, QString> mTastiAccettati;
    std::unique_ptr<ReportEngine> mStampa;  // the characters a box takes, besides Backspace
};
