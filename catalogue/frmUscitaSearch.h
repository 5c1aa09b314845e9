#pragma once

#include "catalogue/RicercaFinestra.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The issue picker that many windows open by name: a title by its name and then one of its
// issues, or an issue by the shop's notes. The opener sets IDDL, FlagOnlyTitolo and
// SoloUltimaUscita (and may clear chkEditoriali, then set IDTipoProdotto) before showing it;
// after it closes it reads ret and, when true, IDUscita and IDProd.
//
// The window loads once per showing: at the show, or earlier when the opener clears
// chkEditoriali. The three inputs go back to 0 and false, and chkEditoriali is ticked again,
// after every showing, so an opener that sets none of them never finds the distributor locked,
// the notes search hidden or the issue list disabled by an earlier opener.
class frmUscitaSearch : public RicercaFinestra {
    Q_OBJECT
    Q_PROPERTY(int IDTipoProdotto MEMBER IDTipoProdotto)
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(bool FlagOnlyTitolo MEMBER FlagOnlyTitolo)
    Q_PROPERTY(bool SoloUltimaUscita MEMBER SoloUltimaUscita)

public:
    explicit frmUscitaSearch(QWidget* parent = nullptr);

    int IDTipoProdotto = 0;  // 0: every type
    int IDUscita = 0;
    int IDDL = 0;  // a distributor fixed by the opener, or the one chosen in the list
    bool FlagOnlyTitolo = false;    // only a title is chosen (with its newest issue)
    bool SoloUltimaUscita = false;  // the newest issue of the chosen title is returned

    QComboBox* cboDL;
    QComboBox* cboTipoProdotto;
    QCheckBox* chkEditoriali;
    QRadioButton* optSearch[2];  // 0 "Cerca per Descrizione", 1 "Cerca per Note"
    QGroupBox* fraSearch[2];
    QLabel* lblDescrizione;
    QLabel* lblTotaleTitoli;
    QLabel* Label4;
    QLineEdit* txtNoteEdicola;
    QPushButton* cmdNoteSearch;
    QGroupBox* fraVarianti;
    QListWidget* cboUscite;
    QLabel* LblDL;
    QLabel* lblTotaleUscite;

    // Fills the list with the titles (or other products) whose name is like the pattern.
    void TestateLoadEx(QListWidget* lista, const QString& strSearch, int IDTipoProdotto, bool editoriali);
    // Fills the list with the issues whose notes contain the text.
    void UsciteLoadByNote(QListWidget* lista, const QString& note, int IDTipoProdotto);
    void ListeClear(bool reset) override;


protected:
    void Caricamento() override;
    void Chiusura() override;
    QWidget* PrimoCampo() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RicercaCerca(const QString& pattern) override;
    void RicercaInvioCasella() override;
    void RicercaInvioLista() override;

private:
    void TipiProdottoCarica();
    void EditorialiApplica();
    void chkEditoriali_Click();
    void optSearch_Click(int indice);
    void lstComboBox_Scelta();
    void cboUscite_KeyUp(int key);
    void cboUscite_DblClick();
    void cmdNoteSearch_Click();
    void CmdConfirm_Click();

    bool mDLFisso = false;   // the opener fixed the distributor
};
