/*
 * Lists the products of one block of the bar and hands the chosen one back to the bar window.
 * Caricamento reads the block numeroblocco into a table whose hidden third column holds the
 * product key. A click on a row or "Vendi" runs CmdVendi_Click, which writes Uscitaaltri and
 * Annulla1Vendi0 into the bar window by field name and accepts. "Annulla" writes 1 into
 * Annulla1Vendi0 and rejects.
 */
#include "bar/frmDettaglioBar.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bar/BarAspetto.h"
#include "bar/BarOrdine.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// The table has this many rows whether they are filled or not; products of the block past the last
// row are not listed.
constexpr int kRigheAltri = 50;



}  // namespace

frmDettaglioBar::frmDettaglioBar(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmDettaglioBar"));
    setWindowTitle(QStringLiteral("Dettagli"));
    Frame1 = new QGroupBox(this);
    ListaNome = new QLabel(QStringLiteral("Nome Lista"), Frame1);
    GridAltri = new QTableWidget(kRigheAltri, 3, Frame1);
    GridAltri->setObjectName(QStringLiteral("GridAltri"));
    GridAltri->horizontalHeader()->hide();
    GridAltri->verticalHeader()->hide();
    GridAltri->setColumnHidden(0, true);
    GridAltri->setColumnHidden(2, true);
    GridAltri->setColumnWidth(1, 253);
    GridAltri->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* f = new QVBoxLayout(Frame1);
    f->addWidget(ListaNome);
    f->addWidget(GridAltri, 1);
    CmdVendi = new QPushButton(QStringLiteral("Vendi"), this);
    Command11 = new QPushButton(QStringLiteral("Annulla"), this);
    for (QPushButton* b : {CmdVendi, Command11})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(CmdVendi);
    pulsanti->addWidget(Command11);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Frame1, 1);
    l->addLayout(pulsanti);
    resize(320, 520);

    connect(CmdVendi, &QPushButton::clicked, this, &frmDettaglioBar::CmdVendi_Click);
    // A single click on a cell sells at once, without a press on "Vendi".
    connect(GridAltri, &QTableWidget::cellClicked, this, &frmDettaglioBar::CmdVendi_Click);
    connect(Command11, &QPushButton::clicked, this, [this] {
        Procedura("Command11_Click", [&] { Finestre::CampoSet(Finestre::Prepara(QStringLiteral("frmNevariBar")), "Annulla1Vendi0", 1); });
        reject();
    });
}

void frmDettaglioBar::Caricamento()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridAltri->clearContents();
    GridAltri->setRowCount(kRigheAltri);
    ListaNome->clear();
    ProceduraCon("Caricaliste", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const BloccoBar b = BloccoLeggi(cn, numeroblocco);
        if (!b.pulsanti.isEmpty())
            ListaNome->setText(b.Descreizione);
        int n = 0;
        for (const PulsanteBar& p : b.pulsanti) {
            if (n >= kRigheAltri)
                break;
            // Positions are stored from 0 and shown from 1, so position 0 reads "1". A product key
            // of 0 becomes an empty key cell, which CmdVendi_Click treats as no product.
            const QString testi[] = {QString::number(p.IDPosizione + 1), p.Descrizione, p.IDProdotto ? QString::number(p.IDProdotto) : QString()};
            for (int col = 0; col < 3; ++col) {
                auto* i = new QTableWidgetItem(testi[col]);
                i->setBackground(ColoreWindows(p.Sfondoriga));
                i->setForeground(ColoreWindows(p.ColoreRiga));
                GridAltri->setItem(n, col, i);
            }
            ++n;
        }
        // The last filled row is the current one: "Vendi" at once sells it.
        if (n > 0)
            GridAltri->setCurrentCell(n - 1, 2);
    }, [&](const Failure& f) { BarErroreMostra(f, QStringLiteral(" - Caricaliste")); });
    // Qt stacks override cursors, so the one set at the top needs exactly one restore, or the wait
    // cursor stays on the whole application.
    QApplication::restoreOverrideCursor();
}

void frmDettaglioBar::CmdVendi_Click()
{
    ProceduraCon("Vendita Uscite sottomenù", [&] {
        const QTableWidgetItem* corrente = GridAltri->currentItem();
        const int riga = GridAltri->currentRow();
        const QTableWidgetItem* chiave = riga >= 0 ? GridAltri->item(riga, 2) : nullptr;
        // Rows past the last product hold no items, and a click can land on one of them. Both the
        // current cell and the key in column 2 must therefore have text; otherwise the message is
        // shown and the window stays open for another choice.
        if (!corrente || corrente->text().isEmpty() || !chiave || chiave->text().isEmpty()) {
            MsgBox(QStringLiteral(" Non è stato selezionato nessun prodotto"), vbOKOnly);
            return;
        }
        QWidget* bar = Finestre::Prepara(QStringLiteral("frmNevariBar"));
        Finestre::CampoSet(bar, "Uscitaaltri", chiave->text().toInt());
        Finestre::CampoSet(bar, "Annulla1Vendi0", 0);
        accept();
    }, [&](const Failure& f) { BarErroreMostra(f, QStringLiteral(" - Vendita Uscite sottomenù")); });
}
