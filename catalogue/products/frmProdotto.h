#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct ProdottoDati;
struct PrezziProdottoTesti;

// "Prodotto con IVA": creates, modifies or copies one other product, always modally. The opener
// sets IDUscita (0 for a new product), Coping (copy the product of IDUscita) and, for a new
// product, BarCode; after it closes ret tells whether a save succeeded since it opened and
// LastIDUscita names the product saved last.
class frmProdotto : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(QString BarCode MEMBER BarCode)
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool Coping MEMBER Coping)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int LastIDUscita MEMBER LastIDUscita)

public:
    explicit frmProdotto(QWidget* parent = nullptr);
    ~frmProdotto() override;

    QString BarCode;
    int IDUscita = 0;
    bool Coping = false;
    bool ret = false;
    int LastIDUscita = 0;

    QLabel* LblCodice;
    QLineEdit* txtDescrizione;
    QLineEdit* txtFornitore;
    QComboBox* cboTipoProdotto;
    QComboBox* cboIva;
    QLineEdit* txtUmAcquisto;
    QLineEdit* txtUmVendita;
    QLineEdit* txtCoeffConv;
    QLineEdit* TxtPacco;
    QLineEdit* txtScortaMinima;
    QLineEdit* txtCodProdForn;
    QLineEdit* txtBarcode;
    QLineEdit* txtNote;
    QLineEdit* txtCarico;
    QLineEdit* txtGiacenza;
    QLineEdit* txtUltimoCarico;
    QLineEdit* txtPrezzoAcquisto;
    QLineEdit* txtPrezzoNetto;
    QLineEdit* txtPrezzo;
    QLineEdit* txtSconto;
    QLabel* lblScontoRicaricoAgio;
    QCheckBox* chkAgio;
    QPushButton* cmdRicalcolaAggio;
    QPushButton* cmdRicalcolaDaIvato;
    QPushButton* cmdRicalcolaImponibile;
    QPushButton* cmdImponibileInsert;
    QPushButton* cmdSave;
    QPushButton* cmdNuovo;
    QPushButton* cmdCancel;
    QLabel* ImgOk;

    void Title();
    bool ProdottoLoad();
    static double PrezzoIvatoCalcolate(double prezzo, int aliquota);

protected:
    void Caricamento() override;
    void Chiusura() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ProdottoCheck();
    bool ProdottoSave();
    void cmdSave_Click();
    void cmdNuovo_Click();
    void cmdCancel_Click();
    void FornitoreScegli();
    void cboIva_Click();
    void chkAgio_Click();
    void prezzoComando(const char* procedura, bool (*regola)(PrezziProdottoTesti&));
    void cmdImponibileInsert_Click();
    PrezziProdottoTesti prezzi() const;
    void prezziScrivi(const PrezziProdottoTesti& t);
    ProdottoDati dati() const;
    void ivaScegli(int IDIva, const QString& descrizione);

    int mIDProd = 0;
    int mIDFornitore = 0;
    int mAliquota = 0;
};
