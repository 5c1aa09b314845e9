#pragma once

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Bolle": the picker of one distributor's documents of one group (delivery notes, declared or
// acknowledged returns). The opener sets TipoBolla (and BollaNotRegistrata, or shows
// CheckOrdine), shows it modally and reads ret and, when true, IDBolla, IDDL and
// DescrizioneBolla.
class frmBolle : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int TipoBolla MEMBER TipoBolla)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(bool BollaNotRegistrata MEMBER BollaNotRegistrata)
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(int IDBolla MEMBER IDBolla)
    Q_PROPERTY(QString DescrizioneBolla MEMBER DescrizioneBolla)
    Q_PROPERTY(int OrdianaBolla MEMBER OrdianaBolla)

public:
    explicit frmBolle(QWidget* parent = nullptr);

    int TipoBolla = 0;
    bool ret = false;
    bool BollaNotRegistrata = false;
    int IDDL = 0;
    int IDBolla = 0;
    QString DescrizioneBolla;
    int OrdianaBolla = 0;

    QLabel* Label1;
    QComboBox* cboDL;
    QLabel* lblTitle;
    QTreeWidget* lvwBolle;
    QLabel* lblTotalRecord;
    QCheckBox* chkTutte;
    QCheckBox* CheckOrdine;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;

    bool BolleLoad();
    void ItemSelect(QTreeWidgetItem* item);
    void BollaSelect();

protected:
    void Caricamento() override;
    void Chiusura() override;

private:
    void cboDL_Click();
    void cmdCancel_Click();

    bool mCaricamento = false;
};
