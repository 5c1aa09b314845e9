/*
 * Draws a blank grid of square cells and lets each click place or remove a table symbol in the
 * clicked cell. The cell's icon is the only record of a table: Tavolo reads it, and
 * MappaTavGrid_Click uses that answer to choose the next state. Caricamento wipes the grid, so no
 * symbol survives it.
 */
#include "bar/FrmMappaTavoli.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kCelle = 50;
constexpr int kLatoCella = 30;

// The table symbol: a round table seen from above, 32 x 32.
QPixmap simboloTavolo()
{
    QPixmap p(32, 32);
    // A new pixmap has undefined content, so it is made transparent before drawing. The circle
    // spans 4 to 28, which leaves room for the 2 pixel pen inside the 32.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 50, 20), 2));
    g.setBrush(QColor(160, 100, 50));
    g.drawEllipse(4, 4, 24, 24);
    return p;
}

}  // namespace

FrmMappaTavoli::FrmMappaTavoli(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("FrmMappaTavoli"));
    setWindowTitle(QStringLiteral("Mappa Tavoli"));
    auto* radice = new QVBoxLayout(this);
    MappaTavGrid = new QTableWidget(this);
    MappaTavGrid->setObjectName(QStringLiteral("MappaTavGrid"));
    MappaTavGrid->horizontalHeader()->hide();
    MappaTavGrid->verticalHeader()->hide();
    MappaTavGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Four pixels less than the cell, 26 of 30, so that the symbol fits within the grid lines.
    MappaTavGrid->setIconSize(QSize(kLatoCella - 4, kLatoCella - 4));
    radice->addWidget(MappaTavGrid, 1);
    PictureVuoto = new QLabel(this);
    PictureTavolo = new QLabel(this);
    PictureTavolo->setPixmap(simboloTavolo());
    // Both labels stay hidden; PictureTavolo serves as the store from which clicks take the
    // symbol.
    PictureVuoto->hide();
    PictureTavolo->hide();
    Timer1 = new QTimer(this);
    auto* basso = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    CmdAssegna = new QPushButton(QStringLiteral("&Salva"), this);
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    for (QPushButton* b : {Command1, CmdAssegna, CmdClose}) {
        b->setAutoDefault(false);
        basso->addWidget(b);
    }
    radice->addLayout(basso);
    connect(MappaTavGrid, &QTableWidget::cellClicked, this, &FrmMappaTavoli::MappaTavGrid_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(Timer1, &QTimer::timeout, this, [] {});
    connect(Command1, &QPushButton::clicked, this, [] {});
    resize(800, 640);
}

void FrmMappaTavoli::Caricamento()
{
    // Removes the items but not the rows and columns, whose number is set next.
    MappaTavGrid->clear();
    MappaTavGrid->setRowCount(kCelle);
    MappaTavGrid->setColumnCount(kCelle);
    for (int i = 0; i < kCelle; ++i) {
        MappaTavGrid->setColumnWidth(i, kLatoCella);
        MappaTavGrid->setRowHeight(i, kLatoCella);
    }
    Timer1->start(1000);
}

bool FrmMappaTavoli::Tavolo(int riga, int colonna) const
{
    const QTableWidgetItem* i = MappaTavGrid->item(riga, colonna);
    return i && !i->icon().isNull();
}

void FrmMappaTavoli::MappaTavGrid_Click(int riga, int colonna)
{
    // A new item replaces the old one at each click, and the table deletes the one it held. Tavolo
    // must therefore be asked before setItem. Being enabled only, the item cannot be selected or
    // edited.
    auto* i = new QTableWidgetItem;
    i->setFlags(Qt::ItemIsEnabled);
    if (!Tavolo(riga, colonna))
        i->setIcon(QIcon(PictureTavolo->pixmap()));
    MappaTavGrid->setItem(riga, colonna, i);
}
