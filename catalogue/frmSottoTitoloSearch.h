#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Cerca Prodotto": an issue found through its subtitle. The typed text lists the subtitles that
// match; the chosen subtitle lists every issue that carries it, across titles, newest first.
// The opener sets nothing; after the window closes it reads ret and, when true, IDUscita, which
// stays as chosen until the next showing or until another window sets it to 0.
class frmSottoTitoloSearch : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDProd MEMBER IDProd)

public:
    explicit frmSottoTitoloSearch(QWidget* parent = nullptr);

    int IDUscita = 0;
    bool ret = false;
    int IDProd = 0;  // the title of the distributor caption; the subtitle list carries no title

    QLabel* Label1;
    QLineEdit* txtComboBox;
    QListWidget* lstComboBox;
    QLabel* lblTotaleTitoli;
    QLabel* Label4;
    QLabel* Label2;
    QListWidget* cboUscite;
    QLabel* LblDL;
    QLabel* lblTotaleUscite;
    QPushButton* CmdConfirm;
    QPushButton* CmdClose;

    // Fills the list with the distinct subtitles that are like the pattern.
    void TestateLoadEx(QListWidget* lista, const QString& strSearch);
    // Fills the issue list with the issues of the chosen subtitle; the result is always false.
    bool SelezionaListaCombo();
    void ListeClear(bool reset);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void txtComboBox_GotFocus();
    void txtComboBox_KeyUp(int key);
    void cboUscite_KeyUp(int key);
    void CmdConfirm_Click();

    QString mSottotitolo;  // the subtitle list's current entry
};
