/*
 * Lists stock by product type and sign in a dialog, shows three totals and appends the list to a
 * text file. Caricamento resets the window and leaves the grid empty; the search button runs
 * inventarioLoad, which reads the rows, keeps those of the ticked signs, totals them and fills the
 * grid. Command1_Click exports the grid's texts rather than the rows read, so the file repeats
 * what is on screen. Database and file work runs inside Procedura, whose result tells whether to
 * go on.
 */
#include "reports/frmInventario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/Schermo.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "reports/Inventario.h"

namespace {

// Widths are kept in twips, 1440 to the inch; at 96 pixels per inch that is 15 to a pixel. The
// division cuts: 1000 gives 66.
int Twips(int twips)
{
    return twips / 15;
}

// Headings and widths go in pairs by column, and both need kColonne entries. A width of 0 makes
// Initialize leave the column at its default. The last column has no heading, and its cells are
// filled with empty text.
const char* const kTitoli[] = {"COD.ART", "TESTATA", "PREZ.ACQUISTO", "GIACENZA", "VAL.GIACENZA", ""};
const int kLarghezze[] = {1000, 2500, 1500, 800, 1500, 0};
constexpr int kColonne = 6;

}  // namespace

frmInventario::frmInventario(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmInventario"));
    setWindowTitle(QStringLiteral("INVENTARIO"));
    setModal(true);
    cboTipoProdotto = new QComboBox(this);
    cboTipoProdotto->installEventFilter(this);
    auto* fraInventario = new QGroupBox(QStringLiteral("Inventario"), this);
    auto* segni = new QHBoxLayout(fraInventario);
    // The order gives each box its meaning: inventarioLoad passes boxes 0, 1 and 2 to the stock
    // filter in this same order.
    const char* testi[3] = {"Giacenza > 0", "Giacenza = 0", "Giacenza < 0"};
    for (int i = 0; i < 3; ++i) {
        chkFiltroInv[i] = new QCheckBox(QString::fromLatin1(testi[i]), fraInventario);
        segni->addWidget(chkFiltroInv[i]);
    }
    cmdCerca = PulsanteNominato(this, "cmdCerca", QStringLiteral("&Cerca"));
    Command1 = PulsanteNominato(this, "Command1", QStringLiteral("&Stampa"));
    CmdClose = PulsanteNominato(this, "CmdClose", QStringLiteral("Chiudi"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    grdRighe = new QTableWidget(this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->verticalHeader()->hide();
    lblTotaleLordo = new QLabel(this);
    lblTotaleAcquisto = new QLabel(this);
    lblNumeroProdotti = new QLabel(this);

    auto* alto = new QHBoxLayout;
    alto->addWidget(new QLabel(QStringLiteral("Tipo Prodotto:"), this));
    alto->addWidget(cboTipoProdotto, 1);
    alto->addWidget(fraInventario);
    alto->addWidget(cmdCerca);
    auto* piede = new QGridLayout;
    piede->addWidget(new QLabel(QStringLiteral("Totale Lordo"), this), 0, 0);
    piede->addWidget(lblTotaleLordo, 0, 1);
    piede->addWidget(new QLabel(QStringLiteral("Totale Acquisto"), this), 0, 2);
    piede->addWidget(lblTotaleAcquisto, 0, 3);
    piede->addWidget(new QLabel(QStringLiteral("N° Prodotti"), this), 0, 4);
    piede->addWidget(lblNumeroProdotti, 0, 5);
    piede->addWidget(Command1, 0, 6);
    piede->addWidget(CmdClose, 0, 7);
    auto* v = new QVBoxLayout(this);
    v->addLayout(alto);
    v->addWidget(grdRighe, 1);
    v->addWidget(ProgressBar1);
    v->addLayout(piede);
    resize(kFinestraLarghezzaMassima, 700);

    connect(cmdCerca, &QPushButton::clicked, this, [this] {
        // Drops the maximum left by the previous search; the reading sets the new one at its first
        // progress call.
        ProgressBar1->setRange(0, 1);
        ProgressBar1->show();
        inventarioLoad();
        ProgressBar1->hide();
    });
    connect(Command1, &QPushButton::clicked, this, &frmInventario::Command1_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdRighe, &QTableWidget::cellClicked, this, &frmInventario::SelectRow);
}

// Puts the window back to its starting state: no sign ticked, an empty list and the first product
// type chosen.
void frmInventario::Caricamento()
{
    for (QCheckBox* c : chkFiltroInv)
        c->setChecked(false);
    // Command1_Click turns this button off after an export, and a new search does not turn it on
    // again; this does.
    Command1->setEnabled(true);
    // Empty until the first search: six columns without headings.
    grdRighe->clear();
    grdRighe->setRowCount(0);
    grdRighe->setColumnCount(kColonne);
    grdRighe->setHorizontalHeaderLabels(QStringList(kColonne, QString()));
    TipiProdottoLoad(cboTipoProdotto, false, std::nullopt, QVariant(true));
    cboTipoProdotto->setCurrentIndex(0);
}

void frmInventario::Initialize()
{
    // clear() removes the headings together with the cells, so they are created again below.
    grdRighe->clear();
    grdRighe->setRowCount(0);
    grdRighe->setColumnCount(kColonne);
    for (int c = 0; c < kColonne; ++c) {
        grdRighe->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kTitoli[c])));
        if (kLarghezze[c] > 0)
            grdRighe->setColumnWidth(c, Twips(kLarghezze[c]));
    }
}

// True once the grid and the totals are filled. The grid is hidden during the work, so it is not
// repainted for each row, and is shown again whatever the outcome.
bool frmInventario::inventarioLoad()
{
    // Override cursors are stacked: this call needs exactly one restore, which is at the
    // function's single exit.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Initialize();
    grdRighe->hide();
    const bool fatto = Procedura("inventarioLoad", false, [&] {
        // The first entry, like no entry at all (index -1), gives 0; the others give their own
        // key.
        const int tipo = cboTipoProdotto->currentIndex() > 0 ? VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex()) : 0;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QList<RigaInventario> lette = InventarioLeggi(cn, tipo, [&](int i, int n) {
            ProgressBar1->setMaximum(n);
            ProgressBar1->setValue(i);
            // Events run once every hundred rows, enough for the bar and the window to be redrawn
            // during a long reading.
            if (i % 100 == 0)
                QCoreApplication::processEvents();
        });
        const FiltroGiacenza filtro{chkFiltroInv[0]->isChecked(), chkFiltroInv[1]->isChecked(), chkFiltroInv[2]->isChecked()};
        QList<RigaInventario> righe;
        for (const RigaInventario& r : lette)
            if (GiacenzaTenuta(r.Giacenza, filtro))
                righe << r;
        // Totals are taken after the sign filter, so they match the rows listed and not all those
        // read.
        const TotaliInventario t = InventarioTotali(righe);
        grdRighe->setRowCount(int(righe.size()));
        for (int i = 0; i < righe.size(); ++i) {
            const RigaInventario& r = righe.at(i);
            const QString celle[kColonne] = {r.CodArticolo, r.Testata.trimmed(), FormatDecimali6(r.PrezzoCessione),
                                             QString::number(r.Giacenza), FormatDecimali6(r.PrezzoSviluppo), QString()};
            for (int c = 0; c < kColonne; ++c) {
                // setItem hands the cell to the table, which deletes it at the next clear().
                auto* cella = new QTableWidgetItem(celle[c]);
                if (c == 0)
                    cella->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                grdRighe->setItem(i, c, cella);
            }
            // The bar starts over from 1 here, having already run once for the reading.
            ProgressBar1->setValue(i + 1);
            if ((i + 1) % 100 == 0)
                QCoreApplication::processEvents();
        }
        lblTotaleLordo->setText(NumeroTestoRegionale(t.Lordo) + QStringLiteral(" €"));
        lblTotaleAcquisto->setText(NumeroTestoRegionale(t.Acquisto) + QStringLiteral(" €"));
        lblNumeroProdotti->setText(QString::number(t.Pezzi));
        return true;
    });
    // An empty list has no cell to make current; SelectRow then finds no current row and does
    // nothing.
    if (fatto && grdRighe->rowCount() > 0)
        grdRighe->setCurrentCell(0, 0);
    SelectRow();
    grdRighe->show();
    QApplication::restoreOverrideCursor();
    return fatto;
}

// Extends the selection to the whole row of the current cell. currentRow() is -1 when there is
// none.
void frmInventario::SelectRow()
{
    if (grdRighe->currentRow() >= 0)
        grdRighe->selectRow(grdRighe->currentRow());
}

void frmInventario::Command1_Click()
{
    // The list as it shows: its heading row, then its rows.
    QList<QStringList> righe;
    QStringList intestazione;
    for (int c = 0; c < kColonne; ++c)
        intestazione << (grdRighe->horizontalHeaderItem(c) ? grdRighe->horizontalHeaderItem(c)->text() : QString());
    righe << intestazione;
    for (int r = 0; r < grdRighe->rowCount(); ++r) {
        QStringList celle;
        // A cell or heading that was never set gives an empty text, so each exported row has
        // kColonne texts, in column order.
        for (int c = 0; c < kColonne; ++c)
            celle << (grdRighe->item(r, c) ? grdRighe->item(r, c)->text() : QString());
        righe << celle;
    }
    const bool scritto = Procedura("Command1_Click", false, [&] {
        InventarioAccoda(ProgramFolder() + QStringLiteral("/inventario.txt"),
                         InventarioBlocco(cboTipoProdotto->currentText(), Clock::now(), righe));
        return true;
    });
    // After a failed write the button stays enabled and the export can be tried again.
    if (!scritto)
        return;
    MsgBox(QStringLiteral("file Creato!"), vbOKOnly);
    ProgressBar1->hide();
    // The export appends to the file, so another click would add the same list a second time.
    Command1->setEnabled(false);
}

// Returning true stops the event before the combo box sees it, so scrolling cannot change the
// chosen type unnoticed. The constructor installs this filter; all other events go on to the base
// class.
bool frmInventario::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel scrolls the list only; over the type list it changes nothing.
    if (watched == cboTipoProdotto && event->type() == QEvent::Wheel)
        return true;
    return FinestraDialogo::eventFilter(watched, event);
}
