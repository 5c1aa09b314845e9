/*
 * Imports sales files from a folder into the database, shows the stored rows in a grid and hands
 * them to the sale screen. Caricamento resets the state, imports, then builds and fills the grid.
 * The clicks on the grid keep the row's key in IDVenditaTerminale, which the double click and
 * CmdElimina_Click work on. Both change the database and then run Inizializza and Carica again, so
 * the grid is rebuilt from what is stored. CmdVendi_Click passes the work to the sale panel and
 * closes the window.
 */
#include "sales/frmScaricaVenditaTerminale.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "sales/VenditaPanel.h"
#include "sales/VenditeTerminale.h"

namespace {

// A heading and its width. The entries of kColonne stand in the same order as the cells Carica
// builds for a row, so a column added or moved in one must follow in the other.
struct Colonna {
    const char* titolo;
    int larghezza;  // pixels; 0 hidden
};
// The widths of the twips the grid was laid out in, at 15 twips a pixel.
const Colonna kColonne[] = {{"Data", 67}, {"Ora", 40}, {"Barcode", 167}, {"Qta", 33}, {"USCITA", 267}, {"IDVenditaTerminale", 0}};
// Position of IDVenditaTerminale in kColonne, counted from 0; chiaveRiga reads the key there, so
// it moves with the column.
constexpr int kColonnaChiave = 5;

// Background of a row whose IDUscita is 0, which still needs an issue chosen by double click; the
// other rows are white.
const QColor kSenzaUscita(0xFF, 0xFF, 0x80);  // light yellow
const QColor kConUscita(0xFF, 0xFF, 0xFF);

}  // namespace

frmScaricaVenditaTerminale::frmScaricaVenditaTerminale(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Scarica Vendita Terminale"));
    auto* layout = new QVBoxLayout(this);
    auto* fraDatiScarica = new QGroupBox(this);
    fraDatiScarica->setObjectName(QStringLiteral("fraDatiScarica"));
    auto* percorso = new QHBoxLayout(fraDatiScarica);
    percorso->addWidget(new QLabel(QStringLiteral("Percorso File Vendite da Terminale:"), fraDatiScarica));
    lblPercorso = new QLabel(fraDatiScarica);
    lblPercorso->setObjectName(QStringLiteral("lblPercorso"));
    percorso->addWidget(lblPercorso, 1);
    layout->addWidget(fraDatiScarica);
    grdRighe = new QTableWidget(this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->verticalHeader()->hide();
    layout->addWidget(grdRighe, 1);
    auto* comandi = new QHBoxLayout;
    CmdVendi = new QPushButton(QStringLiteral("V&endi"), this);
    CmdVendi->setObjectName(QStringLiteral("CmdVendi"));
    CmdElimina = new QPushButton(QStringLiteral("Elimina"), this);
    CmdElimina->setObjectName(QStringLiteral("CmdElimina"));
    CmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    CmdEsci->setObjectName(QStringLiteral("CmdEsci"));
    comandi->addWidget(CmdVendi);
    comandi->addWidget(CmdElimina);
    comandi->addStretch(1);
    comandi->addWidget(CmdEsci);
    layout->addLayout(comandi);
    connect(grdRighe, &QTableWidget::cellClicked, this, [this](int riga, int) { IDVenditaTerminale = chiaveRiga(riga); });
    // The key is set first, because grdRighe_DblClick takes its row from IDVenditaTerminale and
    // not from the grid.
    connect(grdRighe, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) {
        IDVenditaTerminale = chiaveRiga(riga);
        grdRighe_DblClick();
    });
    connect(CmdVendi, &QPushButton::clicked, this, [this] { CmdVendi_Click(); });
    connect(CmdElimina, &QPushButton::clicked, this, [this] { CmdElimina_Click(); });
    connect(CmdEsci, &QPushButton::clicked, this, [this] { reject(); });
    resize(640, 420);
}

void frmScaricaVenditaTerminale::Caricamento()
{
    VenditaTerminale = false;
    IDVenditaTerminale = 0;
    lblPercorso->setText(QDir::toNativeSeparators(VenditaTerminaleCartella()) + QDir::separator());
    // The import comes before the grid is filled, so that the rows just brought in are listed too.
    AnalizzaFileVenditaTerminale();
    Inizializza();
    Carica();
}

void frmScaricaVenditaTerminale::AnalizzaFileVenditaTerminale()
{
    // Declared outside the block so that the messages come after it, when the import's connection
    // is already gone. If the import fails before assigning it, the list of wrong files is empty
    // and no message follows here.
    ImportTerminale esito;
    Procedura("AnalizzaFileVenditaTerminale", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        esito = VenditeTerminaleImporta(cn, VenditaTerminaleCartella());
    });
    for (int i = 0; i < esito.FileErrati.size(); ++i)
        MsgBox(QStringLiteral("File Errato! \rVerrà Cancellato!"), vbOKOnly);
}

void frmScaricaVenditaTerminale::Inizializza()
{
    // clear also removes the headings, which is why they are set again below at each reload.
    grdRighe->clear();
    grdRighe->setRowCount(0);
    grdRighe->setColumnCount(int(std::size(kColonne)));
    QStringList titoli;
    for (const Colonna& c : kColonne)
        titoli << QLatin1String(c.titolo);
    grdRighe->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < int(std::size(kColonne)); ++i) {
        grdRighe->setColumnWidth(i, kColonne[i].larghezza);
        // A hidden column keeps its items, so the key can still be read from the row.
        grdRighe->setColumnHidden(i, kColonne[i].larghezza == 0);
    }
}

void frmScaricaVenditaTerminale::Carica()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The leading colons are needed: inside this class the plain name is the bool member, which
    // hides the type.
    QList<::VenditaTerminale> righe;
    // Stays false when the reading fails, so that a failure is not taken for an empty list and
    // followed by the message that there are no sales.
    const bool lette = Procedura("Carica", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        righe = VenditeTerminaleLeggi(cn);
        return true;
    });
    // Restored before any return or message below, or the wait cursor would stay on over the whole
    // program.
    QApplication::restoreOverrideCursor();
    if (!lette)
        return;
    if (righe.isEmpty()) {
        MsgBox(QStringLiteral("Non ci sono Vendite da Terminale"), vbExclamation, QStringLiteral("Nessuna Vendita"));
        return;
    }
    grdRighe->setRowCount(int(righe.size()));
    for (int i = 0; i < int(righe.size()); ++i) {
        const ::VenditaTerminale& v = righe[i];
        const QString celle[] = {v.Data.toString(QStringLiteral("dd/MM/yyyy")), v.Ora, v.BarCode, v.QTA, v.Uscita,
                                 QString::number(v.IDVenditaTerminale)};
        for (int c = 0; c < int(std::size(celle)); ++c) {
            auto* item = new QTableWidgetItem(celle[c]);
            // Column 3 is Qta, aligned to the right as a number.
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdRighe->setItem(i, c, item);
        }
        // Comes after the items are in place, since ItemBackColorSet passes over cells without
        // one.
        ItemBackColorSet(i, v.IDUscita == 0 ? kSenzaUscita : kConUscita);
    }
    grdRighe->selectRow(0);
}

void frmScaricaVenditaTerminale::ItemBackColorSet(int riga, const QColor& colore)
{
    for (int c = 0; c < grdRighe->columnCount(); ++c)
        if (QTableWidgetItem* item = grdRighe->item(riga, c))
            item->setBackground(colore);
}

int frmScaricaVenditaTerminale::chiaveRiga(int riga) const
{
    // A row without a key item, or with text that is not a number, gives 0, which the handlers
    // take as no row chosen.
    const QTableWidgetItem* item = grdRighe->item(riga, kColonnaChiave);
    return item ? item->text().toInt() : 0;
}

// Gives the chosen row its issue. The search window is run first and its IDUscita read once it has
// closed; leaving that window without confirming changes nothing, and a confirmation with key 0
// only brings the message.
void frmScaricaVenditaTerminale::grdRighe_DblClick()
{
    if (IDVenditaTerminale == 0)
        return;
    QWidget* cerca = Finestre::PreparaSegnalando("grdRighe_DblClick", QStringLiteral("frmUscitaSearch"));
    if (!Finestre::ModaleRet(cerca))
        return;
    const int uscita = Finestre::CampoGet(cerca, "IDUscita").toInt();
    if (uscita == 0) {
        MsgBox(QStringLiteral("Nessuna Uscita è stata Selezionata!"), vbCritical, QStringLiteral("Attenzione!"));
        return;
    }
    Procedura("grdRighe_DblClick", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        VenditaTerminaleUscitaSet(cn, IDVenditaTerminale, uscita);
    });
    Inizializza();
    Carica();
}

void frmScaricaVenditaTerminale::CmdElimina_Click()
{
    if (IDVenditaTerminale == 0) {
        MsgBox(QStringLiteral("Selezionare una Riga da Cancellare!"), vbCritical, QStringLiteral("ATTENZIONE!"));
        return;
    }
    Procedura("CmdElimina_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        VenditaTerminaleElimina(cn, IDVenditaTerminale);
    });
    // The key of the deleted row is forgotten, so pressing the button again asks for a row instead
    // of repeating the deletion.
    IDVenditaTerminale = 0;
    Inizializza();
    Carica();
}

void frmScaricaVenditaTerminale::CmdVendi_Click()
{
    // The flag goes to the sale panel and stays readable as a property after closing; Caricamento
    // sets it back to false. The panel does its work before accept closes the window.
    VenditaTerminale = true;
    if (VenditaPanel* vendita = VenditaPanel::Principale())
        vendita->ScaricaVenditaTerminale(VenditaTerminale);
    accept();
}
