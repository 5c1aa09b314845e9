#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/FinestraDialogo.h"

class Caratteri;
class Connection;
class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPushButton;
class QTreeWidget;
class ReportPages;
class frmPrintPreview;

// What the address-label window and the card-sheet window share: a list of parties (or cards)
// by party type with check boxes, the column choice and the run of labels on the sheets of a
// format of FoglioEtichette through a print preview, which calls MyPrint. Each window gives its
// list, its label texts (LabelDatiLoad) and its painter.
class frmEtichetteSoggetti : public FinestraDialogo {
    Q_OBJECT
public:
    // Whether the system has a printer; tests give one.
    static std::function<bool()> StampanteDisponibile;

    bool PrintColumn1 = true, PrintColumn2 = true, PrintColumn3 = true;
    QString LabelKey;      // the current label's key
    QString LabelText[3];  // its lines

    QLabel *Label1, *Label2, *LblCount;
    QComboBox* cboTipoSoggetto;
    QTreeWidget* lvwEtichette;
    QCheckBox *chkCol1, *chkCol2, *chkCol3;
    QPushButton *cmdCerca, *cmdBarcodeSelectAll, *cmdPrint, *cmdChiudi;

    void LabelLoad();
    int LabelsTotalSelected() const;
    void CheckColumns();
    void cmdPrint_Click();
    Q_INVOKABLE void MyPrint();
    void LabelBarcodesPrint(QTreeWidget* lvwBarcodes, ReportPages& PrintPicture, int Xpos, int Ypos);
    // Fills the lines of the current label from LabelKey; they are emptied first, so that a
    // party or card no longer there prints empty (the failure logged), never another's text.
    virtual QString LabelDatiLoad() = 0;

protected:
    struct Modello {
        const char* nome;
        const char* titolo;
        const char* formato;     // of FoglioEtichette
        const char* anteprima;   // the preview window's name
        const char* sostantivo;  // in the sheet-full question
        QStringList intestazioni;
        QList<int> larghezze;    // twips
    };
    frmEtichetteSoggetti(const Modello& modello, QWidget* parent);

    virtual void Cerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga) = 0;
    // The drawing of the label loaded, at x, y: kept by its page and drawn where the page ends up.
    virtual std::function<void(Caratteri& caratteri, QPainter* p)> Disegno(int x, int y, const QString& testo) const = 0;
    void Caricamento() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Modello mModello;
    frmPrintPreview* mAnteprima = nullptr;
};
