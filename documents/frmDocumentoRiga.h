#pragma once

#include "core/FinestraDialogo.h"
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct PrezziRigaTesti;

// "Documento Riga": adds one article row to a document or changes one. The opener sets the
// fields and shows the window modally; the fields outlive the window. Saving writes the row in
// one transaction together with the stock movement that the row causes in a customer document
// whose type moves stock, so the opener corrects no stock afterwards.
class frmDocumentoRiga : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)
    Q_PROPERTY(QString ValorizzazioneMagazzino MEMBER ValorizzazioneMagazzino)
    Q_PROPERTY(int IDDocumentoRiga MEMBER IDDocumentoRiga)
    Q_PROPERTY(int QtaRigaPrecedente MEMBER QtaRigaPrecedente)
    Q_PROPERTY(int IDUscita MEMBER IDUscita)

public:
    explicit frmDocumentoRiga(QWidget* parent = nullptr);

    bool ret = false;                 // true when the row was saved
    int IDDocumento = 0;
    QString ValorizzazioneMagazzino;  // "+" purchase unit and prices, "-" sale
    int IDDocumentoRiga = 0;          // 0 for a new row; the saved row's key after a save
    int QtaRigaPrecedente = 0;        // the loaded row's quantity as a whole number
    int IDUscita = 0;                 // the issue of a new row; 0 after every save

    QLineEdit* txtCodice;
    QLineEdit* txtDescrizione;
    QLineEdit* txtUM;
    QLineEdit* txtQta;
    QLineEdit* txtPrezzoNetto;
    QLineEdit* txtPrezzoNettoTotale;
    QComboBox* cboIva;
    QLineEdit* txtPrezzoIvato;
    QLineEdit* txtPrezzoIvatoTotale;
    QLineEdit* txtFornito;
    QLineEdit* txtGiacenza;
    QRadioButton* optPrezzi[2];  // 0 "Prezzi Unitari", 1 "Prezzi Totali"
    QPushButton* cmdFind;
    QPushButton* CmdConfirm;
    QPushButton* CmdClose;

    void DocumentoRigaLoad(int IDDocumentoRiga);
    void DocumentoRigaUscitaDatiLoad(int IDUscita);
    void AliquotaIVALoad(QComboBox* lista, std::optional<int> aliquota = std::nullopt);
    bool DocumentoRigaSave();
    void FormataTXT();

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdFind_Click();
    void CmdConfirm_Click();
    void optPrezzi_Click();
    void cboIva_Click(int indice);
    void pubblicazioneBlocca(int IDUscitaRiga);
    bool bloccato() const;
    PrezziRigaTesti testi() const;
    // Writes the price boxes but the one being typed in (digitata), which keeps what was typed.
    void testiScrivi(const PrezziRigaTesti& t, const QLineEdit* digitata = nullptr);
    void totaliDaUnitari();

    QStackedWidget* stkNetto;
    QStackedWidget* stkIvato;
    // The issue of the row being edited as loaded (or as picked meanwhile): a row deleted by
    // someone else while it is edited is saved back with it.
    int mIDUscitaRiga = 0;
};
