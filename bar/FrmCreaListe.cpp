/*
 * Shows the bar's twelve blocks as small grids beside the names of the stored lists, and changes
 * which list a block shows. A click on a grid sets mSegnato, and the double click on a name and
 * the Elimina button both act on that block. Each change goes to the database first, and then
 * Form_Load reads every block and the list names again, so the grids show what is stored.
 * Caricamento clears the mark before the first reading.
 */
#include "bar/FrmCreaListe.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "bar/BarAspetto.h"
#include "bar/BarListe.h"
#include "bar/BarOrdine.h"
#include "core/Procedura.h"
#include "platform/Connection.h"

namespace {

// Windows colour numbers, red in the lowest byte: 0xC0FFFF is red 255, green 255, blue 192, a pale
// yellow, and 0xFFFFC0 is a pale cyan.
constexpr int kSegnato = 0xC0FFFF;
constexpr int kNonSegnato = 0xFFFFFF;
constexpr int kAllApertura = 0xFFFFC0;

void sfondo(QTableWidget* g, int colore)
{
    QPalette p = g->palette();
    p.setColor(QPalette::Base, ColoreWindows(colore));
    g->setPalette(p);
}

}  // namespace

FrmCreaListe::FrmCreaListe(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("FrmCreaListe"));
    setWindowTitle(QStringLiteral("Configurazione liste"));
    auto* radice = new QHBoxLayout(this);
    auto* blocchi = new QGridLayout;
    radice->addLayout(blocchi, 4);
    for (int k = 0; k < kBlocchiBar; ++k) {
        Frame1[k] = new QGroupBox(this);
        MSFlexGrid1[k] = new QTableWidget(0, 3, Frame1[k]);
        MSFlexGrid1[k]->setObjectName(QStringLiteral("MSFlexGrid1_%1").arg(k));
        MSFlexGrid1[k]->verticalHeader()->hide();
        MSFlexGrid1[k]->setHorizontalHeaderLabels({QString(), QString(), QString()});
        MSFlexGrid1[k]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Position, description and a narrow third column that Form_Load leaves without items.
        MSFlexGrid1[k]->setColumnWidth(0, 24);
        MSFlexGrid1[k]->setColumnWidth(1, 90);
        MSFlexGrid1[k]->setColumnWidth(2, 10);
        CmdIiserisci0[k] = new QPushButton(QStringLiteral("Inserisci"), Frame1[k]);
        // In a QDialog a push button is an auto default one, so Enter could press it unasked.
        CmdIiserisci0[k]->setAutoDefault(false);
        auto* l = new QVBoxLayout(Frame1[k]);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(MSFlexGrid1[k], 1);
        l->addWidget(CmdIiserisci0[k]);
        // Blocks 0-5 above, 6-11 below.
        blocchi->addWidget(Frame1[k], k / 6, k % 6);
        // A click anywhere on the grid marks the block, also when it has no list yet and so no cell.
        MSFlexGrid1[k]->viewport()->installEventFilter(this);
    }
    auto* destra = new QVBoxLayout;
    radice->addLayout(destra, 1);
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    CmdEliminaLista = new QPushButton(QStringLiteral("Elimina"), this);
    cmdEnd = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {CmdEliminaLista, cmdEnd})
        b->setAutoDefault(false);
    destra->addWidget(List2, 1);
    destra->addWidget(CmdEliminaLista);
    destra->addWidget(cmdEnd);
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { List2_DblClick(); });
    connect(CmdEliminaLista, &QPushButton::clicked, this, &FrmCreaListe::CmdEliminaLista_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 660);
}

bool FrmCreaListe::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Mouse events of a table arrive at its viewport, so the viewport is what is compared here.
    // The event is then passed on, and the grid still handles the click itself.
    if (evento->type() == QEvent::MouseButtonRelease)
        for (int k = 0; k < kBlocchiBar; ++k)
            if (oggetto == MSFlexGrid1[k]->viewport())
                MSFlexGrid1_Click(k);
    return FinestraDialogo::eventFilter(oggetto, evento);
}

void FrmCreaListe::Caricamento()
{
    mSegnato = -1;
    // The opening colour differs from the white of an unmarked block, so the user sees that
    // nothing has been marked yet.
    for (QTableWidget* g : MSFlexGrid1)
        sfondo(g, kAllApertura);
    Form_Load();
}

void FrmCreaListe::Form_Load()
{
    // Override cursors are stacked: each set needs its restore, so no path may leave between the
    // two.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BarOperazione(QStringLiteral("Caricaliste"), QStringLiteral(" - Caricaliste"), [&](Connection& cn) {
        for (int k = 0; k < kBlocchiBar; ++k) {
            QTableWidget* g = MSFlexGrid1[k];
            // Emptied first, because Form_Load runs again after each change and would otherwise
            // add the buttons a second time.
            g->setRowCount(0);
            const BloccoBar b = BloccoLeggi(cn, k);
            // A block without buttons keeps the title it had. That is why the assigning and
            // removing procedures set the title themselves.
            if (!b.pulsanti.isEmpty())
                Frame1[k]->setTitle(b.Descreizione);
            for (const PulsanteBar& p : b.pulsanti) {
                const int n = g->rowCount();
                g->insertRow(n);
                // Positions are stored from 0 and shown from 1: IDPosizione 0 appears as 1.
                g->setItem(n, 0, new QTableWidgetItem(QString::number(p.IDPosizione + 1)));
                g->setItem(n, 1, new QTableWidgetItem(p.Descrizione));
            }
        }
        List2->clear();
        for (const ListaBar& l : ListeLeggi(cn)) {
            auto* voce = new QListWidgetItem(l.Descreizione, List2);
            // The list's key travels with its name, and List2_DblClick reads it back from the same
            // role.
            voce->setData(Qt::UserRole, l.IDLista);
        }
    });
    QApplication::restoreOverrideCursor();
}

void FrmCreaListe::MSFlexGrid1_Click(int indice)
{
    mSegnato = indice;
    for (int k = 0; k < kBlocchiBar; ++k)
        sfondo(MSFlexGrid1[k], k == indice ? kSegnato : kNonSegnato);
}

void FrmCreaListe::List2_DblClick()
{
    QListWidgetItem* voce = List2->currentItem();
    // Without a marked block there is nowhere to put the list, so the double click does nothing.
    if (!voce || mSegnato < 0)
        return;
    const int blocco = mSegnato;
    BarOperazione(QStringLiteral("Caricalista nel bar blocco"), QStringLiteral(" - Caricalista nel bar blocco"), [&](Connection& cn) {
        BloccoListaAssegna(cn, blocco, voce->data(Qt::UserRole).toInt());
        // Set after the assignment, so a Failure thrown there leaves the old title. The item must
        // be used before Form_Load, which clears List2 and deletes it.
        Frame1[blocco]->setTitle(voce->text());
    });
    Form_Load();
}

void FrmCreaListe::CmdEliminaLista_Click()
{
    // Acts on the marked block, not on the name selected in List2. With no mark it only reads
    // everything again.
    if (mSegnato >= 0) {
        const int blocco = mSegnato;
        BarOperazione(QStringLiteral("Caricalista nel bar blocco"), QStringLiteral(" - Caricalista nel bar blocco"), [&](Connection& cn) {
            BloccoListaTogli(cn, blocco);
            Frame1[blocco]->setTitle(QString());
        });
    }
    Form_Load();
}
