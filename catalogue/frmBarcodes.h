#pragma once

#include "core/FinestraDialogo.h"

class QPushButton;
class QTreeWidget;

// "Barcodes": the issues that carry one code, to choose among. The opener sets BarCode (and
// Vendite in the sale context) and shows the window modally; after it closes ret tells whether
// an issue was chosen (IDUscita) and Closed whether one of the two buttons closed it.
class frmBarcodes : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDUscita MEMBER IDUscita)
    Q_PROPERTY(QString BarCode MEMBER BarCode)
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(bool Closed MEMBER Closed)
    Q_PROPERTY(bool Vendite MEMBER Vendite)

public:
    explicit frmBarcodes(QWidget* parent = nullptr);

    int IDUscita = 0;
    QString BarCode;
    bool ret = false;
    bool Closed = false;
    bool Vendite = false;  // sale context: with two or more distributors only supplied issues

    QTreeWidget* lvwUscite;
    QPushButton* cmdSelect;
    QPushButton* cmdChiudi;

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;
    void DopoCaricamento() override { UnicaUscitaScegli(); }
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdSelect_Click();
    void cmdChiudi_Click();
    // The list holding a single issue chooses it, once the window is waiting for the user.
    void UnicaUscitaScegli();
};
