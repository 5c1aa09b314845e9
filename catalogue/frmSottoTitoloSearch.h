#pragma once

#include "catalogue/RicercaFinestra.h"

class QLabel;
class QListWidget;

// "Cerca Prodotto": an issue found through its subtitle. The typed text lists the subtitles that
// match; the chosen subtitle lists every issue that carries it, across titles, newest first.
// The opener sets nothing; after the window closes it reads ret and, when true, IDUscita, which
// stays as chosen until the next showing or until another window sets it to 0.
class frmSottoTitoloSearch : public RicercaFinestra {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)

public:
    explicit frmSottoTitoloSearch(QWidget* parent = nullptr);

    int IDUscita = 0;
    // IDProd: the title of the distributor caption; the subtitle list carries no title.

    QLabel* Label1;
    QLabel* lblTotaleTitoli;
    QLabel* Label4;
    QLabel* Label2;
    QListWidget* cboUscite;
    QLabel* LblDL;
    QLabel* lblTotaleUscite;

    // Fills the list with the distinct subtitles that are like the pattern.
    void TestateLoadEx(QListWidget* lista, const QString& strSearch);
    // Fills the issue list with the issues of the chosen subtitle; the result is always false.
    bool SelezionaListaCombo();
    void ListeClear(bool reset) override;

protected:
    void Caricamento() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RicercaCerca(const QString& pattern) override;
    void RicercaInvioCasella() override;
    void RicercaInvioLista() override;

private:
    void cboUscite_KeyUp(int key);
    void CmdConfirm_Click();

    QString mSottotitolo;  // the subtitle list's current entry
};
