#pragma once

#include <QIcon>
#include <QString>

#include "core/FinestraDialogo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Prodotti sotto scorta": the products below their minimum stock with the quantities to order,
// opened by the document editor, which sets IDSoggetto and reads ret. Each marked row becomes a
// row of the document open in the editor (RigaSave of reports/SottoScorta.h). Cells are found by
// their column heading (ItemGetProperty); a row is marked while its "mod." cell holds the
// confirmation picture.
class frmSearchProdottiSottoScorta : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDSoggetto MEMBER IDSoggetto)
    Q_PROPERTY(bool ret MEMBER ret)
public:
    explicit frmSearchProdottiSottoScorta(QWidget* parent = nullptr);

    int IDSoggetto = 0;
    bool ret = false;

    QComboBox* cboTipoProdotto;
    QLineEdit *txtFornitore, *TxtProdotto, *txtTolleranza;
    QPushButton *cmdAllProd, *cmdCerca, *cmdSpuntatutti, *cmdtogliselenato, *cmseleziona, *cmdChiudi;
    QCheckBox* chkScorta[2];
    QTableWidget* grdProdotti;
    QLabel* lbltotRecord;
    QIcon Imgconfirm;

    bool InitializeGrid();
    void ProdottiSottoScortaLoad();
    void LoadProdotto();
    void FornitoreFind();
    void QtaConfirm();
    void SelezionaRigaIntera(const QString& riga);
    QString ItemGetImage(int row, const QString& heading) const;
    bool ItemSetImage(int row, const QString& heading, const QIcon& picture);
    bool RigaSave(int row);
    void cmdSpuntatutti_Click();
    void cmdtogliselenato_Click();
    void cmseleziona_Click();
    // The issue chosen with F6; 0 for none.
    int UscitaScelta() const { return mIDUscita; }

protected:
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int mIDUscita = 0;
    int mIDDocumento = 0;
};
