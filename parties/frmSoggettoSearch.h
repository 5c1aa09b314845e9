#pragma once

#include "core/FinestraDialogo.h"

#include "parties/SoggettoSearch.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The party picker: the list follows every key typed in the search box. Opened through
// SoggettoSearch, which sets the type and the parties offered and reads IDSoggetto and ret.
class frmSoggettoSearch : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDSoggetto MEMBER IDSoggetto)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(QString IDTipoSoggetto MEMBER IDTipoSoggetto)
public:
    explicit frmSoggettoSearch(QWidget* parent = nullptr);

    int IDSoggetto = 0;
    bool ret = false;
    QString IDTipoSoggetto;
    SoggettiElenco Elenco;

    QLabel* lblDescrizione;
    QGroupBox* fraSearch;
    QLineEdit* txtComboBox;
    QListWidget* lstComboBox;
    QLabel* Label1;
    QLabel* lblTotaleTitoli;
    QCheckBox* chkTutti;
    QPushButton* cmdNew;
    QPushButton* CmdConfirm;
    QPushButton* CmdClose;

    // Fills the list with the offered parties whose name is like the pattern, by name.
    void TestateLoadEx(QListWidget* cboRagioneSociale, const QString& strSearch, const SoggettiElenco& elenco);
    void RicercaReset(bool reset);
    // Every showing starts in the search box.
    QWidget* PrimoCampo() const override { return txtComboBox; }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtComboBox_KeyUp(int key);
    void lstComboBox_KeyUp(int key);
    void txtComboBox_GotFocus();
    void cmdNew_Click();
    int chiaveCorrente() const;
};
