/*
 * Loads the comparison for IDDocumento and shows it in a grid with the totals below.
 * ReseRiscontrateLoad does the main work: it empties the window, keeps all the rows in Lista,
 * shows those the filter lets through and then has SetGridRowColor mark the differences. Opening
 * the window, picking another document and switching the view all go through it. The print takes
 * Lista and the total boxes as the last load left them, so they have to be filled before
 * cmdStampa_Click is of use.
 */
#include "goods/frmResaRiscontrata.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "core/lookups/Lookups.h"
#include "goods/ReseRiscontrateStampa.h"
#include "platform/Connection.h"
#include "platform/report/ReportEngine.h"

namespace {

// A grid column: its heading and its width in twips, which Initialize passes to
// ListaReportColonna.
struct Colonna {
    const char* intestazione;
    int twips;
};
// The order here must match the list of cells built in ReseRiscontrateLoad, which is placed by
// position.
const Colonna kColonne[] = {{"Testata", 3000}, {"Numero Copertina", 1500}, {"Prezzo Copertina", 1500}, {"Prezzo Netto", 1500},
                            {"Copie", 800},    {"Copie PV", 800},          {"Sviluppo Netto", 0},      {"", 0}};
// Positions in kColonne of "Copie" and "Copie PV", the two cells that SetGridRowColor compares.
// Moving a column means changing these too.
constexpr int kCopie = 4;
constexpr int kCopiePV = 5;

// Makes a read-only, right-aligned total box owned by the window. With negozio true its text is
// coloured, which the constructor uses for the three PV boxes to set them apart from the DL ones.
QLineEdit* totale(QWidget* owner, const char* nome, bool negozio)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignRight);
    if (negozio)
        t->setStyleSheet(QStringLiteral("color: #FF8080;"));
    return t;
}

}  // namespace

frmResaRiscontrata::frmResaRiscontrata(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmResaRiscontrata"));
    setWindowTitle(QStringLiteral("Resa Riscontrata"));
    setModal(true);
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    lblBolla = new QLabel(QStringLiteral("#"), this);
    lblBolla->setObjectName(QStringLiteral("lblBolla"));
    cmdBolle = new QPushButton(QStringLiteral("Lista F4..."), this);
    cmdBolle->setObjectName(QStringLiteral("cmdBolle"));
    cmdSpuntati = new QPushButton(this);
    cmdSpuntati->setObjectName(QStringLiteral("cmdSpuntati"));
    cmdSpuntati->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSpuntati->setIconSize(QSize(16, 16));
    lblResa = new QLabel(QStringLiteral("Solo Discordanti"), this);
    lblResa->setObjectName(QStringLiteral("lblResa"));
    grdRighe = new QTableWidget(0, int(std::size(kColonne)), this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRighe->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdRighe->verticalHeader()->setVisible(false);
    // Sizes are written in twips and divided by 15 to give pixels: 9855 / 15 is 657 wide and 5175
    // / 15 is 345 high.
    grdRighe->setFixedSize(9855 / 15, 5175 / 15);
    grdRighe->installEventFilter(this);
    lblCaricamento = new QLabel(QStringLiteral("Caricamento in corso ..."), this);
    lblCaricamento->setObjectName(QStringLiteral("lblCaricamento"));
    lblRighe = new QLabel(this);
    lblRighe->setObjectName(QStringLiteral("lblRighe"));
    txTotcalcPV = totale(this, "txTotcalcPV", true);
    txTotcalcDL = totale(this, "txTotcalcDL", false);
    txtTotaleTD = totale(this, "txtTotaleTD", true);
    txttotaleTR = totale(this, "txttotaleTR", false);
    txtTotCopiePV = totale(this, "txtTotCopiePV", true);
    txtCopieDL = totale(this, "txtCopieDL", false);
    cmdStampa = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("&Stampa"), this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    CmdClose = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // With auto-default off on all four buttons, Enter does not press one of them by accident.
    for (QPushButton* b : {cmdBolle, cmdSpuntati, cmdStampa, CmdClose})
        b->setAutoDefault(false);

    auto* testa = new QHBoxLayout;
    testa->addWidget(lblBolla, 1);
    testa->addWidget(cmdBolle);
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(cmdSpuntati);
    filtro->addWidget(lblResa);
    filtro->addStretch(1);
    auto* totali = new QGridLayout;
    totali->addWidget(lblRighe, 0, 0, 1, 4);
    const QPair<const char*, QLineEdit*> caselle[] = {
        {"Totale Calcolato  PV:", txTotcalcPV},        {"Totale Calcolato   DL:", txTotcalcDL},
        {"Totale dichiarato PV:", txtTotaleTD},        {"Totale riscontrato DL:", txttotaleTR},
        {" Totale Copie dichiarate PV:", txtTotCopiePV}, {"Totale copie  DL:", txtCopieDL}};
    for (int i = 0; i < int(std::size(caselle)); ++i) {
        totali->addWidget(new QLabel(QString::fromLatin1(caselle[i].first), this), 1 + i / 2, (i % 2) * 2);
        totali->addWidget(caselle[i].second, 1 + i / 2, (i % 2) * 2 + 1);
    }
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(cmdStampa);
    fondo->addStretch(1);
    fondo->addWidget(CmdClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(testa);
    v->addLayout(filtro);
    v->addWidget(grdRighe);
    v->addWidget(lblCaricamento);
    v->addLayout(totali);
    v->addLayout(fondo);
    setFixedSize(10095 / 15, 8085 / 15);

    connect(cmdBolle, &QPushButton::clicked, this, [this] { cmdBolle_Click(); });
    connect(cmdSpuntati, &QPushButton::clicked, this, [this] { cmdSpuntati_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(grdRighe, &QTableWidget::cellClicked, this, [this] { SelectRow(); });
}

// Defined here, where ReportEngine is a complete type, because the unique_ptr in Report needs that
// to delete it.
frmResaRiscontrata::~frmResaRiscontrata() = default;

void frmResaRiscontrata::Caricamento()
{
    lblBolla->setText(QStringLiteral("#"));
    // This caption has to go with a full load, since cmdSpuntati_Click reads it to decide what to
    // load next.
    lblResa->setText(QStringLiteral("Solo Discordanti"));
    lblCaricamento->setVisible(true);
    Procedura("Form_Load", [&] { ReseRiscontrateLoad(false); });
}

void frmResaRiscontrata::Initialize()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdRighe->clearContents();
    // Dropping the rows also deletes their items. The headings are then set anew, and the table
    // deletes the ones they replace.
    grdRighe->setRowCount(0);
    for (int c = 0; c < int(std::size(kColonne)); ++c) {
        grdRighe->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kColonne[c].intestazione)));
        ListaReportColonna(grdRighe->horizontalHeader(), c, kColonne[c].twips);
    }
    QApplication::restoreOverrideCursor();
}

// Returns true when a comparison was found and shown in full, false when there is none or the load
// failed. Either way the grid is shown again, the loading label is hidden and the cursor is
// restored at the end.
bool frmResaRiscontrata::ReseRiscontrateLoad(bool SoloDiscordanti)
{
    // Override cursors stack, so the pair inside Initialize leaves this one in force until the
    // restore at the end of the load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Initialize();
    // Everything is emptied before the database is read, so a load that fails early leaves no
    // totals or rows of the previous document to be printed.
    for (QLineEdit* t : {txTotcalcPV, txTotcalcDL, txtTotaleTD, txttotaleTR, txtTotCopiePV, txtCopieDL})
        t->clear();
    lblRighe->clear();
    // Hidden while it fills, so the rows are not repainted one at a time.
    grdRighe->setVisible(false);
    Lista.clear();
    const bool fatto = Procedura("ReseRiscontrateLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const Rese::RiscontroResa r = Rese::ReseRiscontrateLoad(cn, IDDocumento);
        // The heading is shown even when there is no comparison, so the user can see which
        // document gave an empty grid.
        if (r.testata)
            lblBolla->setText(r.DescrizioneBolla);
        if (!r.confronto)
            return false;
        // All rows are kept, before the filter is applied. The print is therefore handed the whole
        // comparison even when the grid shows only the differing rows.
        Lista = r.Righe;
        for (const Rese::RigaRiscontro& l : Lista) {
            if (!Rese::RigaRiscontroMostrata(l, SoloDiscordanti))
                continue;
            // One text for each column of kColonne. The empty last one is needed as well:
            // SetGridRowColor uses the item of every column, and a cell that was never set would
            // give it a null pointer.
            const QStringList celle{getTestataDescrizione(cn, l.IDUscita), getUscitaDescrizione(cn, l.IDUscita),
                                    FormatImporto(l.PrezzoCopertina),      FormatDecimali6(l.PrezzoNetto),
                                    QString::number(l.Qta),                QString::number(l.QtaED),
                                    FormatImporto(l.SviluppoNetto),        QString()};
            const int riga = grdRighe->rowCount();
            grdRighe->insertRow(riga);
            for (int c = 0; c < celle.size(); ++c) {
                auto* item = new QTableWidgetItem(celle[c]);
                item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
                grdRighe->setItem(riga, c, item);
            }
            grdRighe->setCurrentCell(riga, 0);
        }
        // The totals come from the whole comparison and do not change with the filter, while the
        // row count below them counts only the rows shown.
        txTotcalcPV->setText(FormatImporto(r.CalcolatoPV));
        txTotcalcDL->setText(FormatImporto(r.CalcolatoDL));
        txtTotaleTD->setText(r.DichiaratoPV);
        txttotaleTR->setText(r.RiscontratoDL);
        txtTotCopiePV->setText(QString::number(r.CopiePV));
        txtCopieDL->setText(QString::number(r.CopieDL));
        lblRighe->setText(QStringLiteral("Totale righe: ") + QString::number(grdRighe->rowCount()));
        return true;
    });
    if (fatto) {
        SetGridRowColor();
        if (grdRighe->rowCount() > 0) {
            grdRighe->setCurrentCell(0, 0);
            SelectRow();
        } else {
            grdRighe->clearSelection();
        }
    }
    grdRighe->setVisible(true);
    lblCaricamento->setVisible(false);
    QApplication::restoreOverrideCursor();
    return fatto;
}

void frmResaRiscontrata::SetGridRowColor()
{
    for (int r = 0; r < grdRighe->rowCount(); ++r) {
        // The displayed copies decide the colour: 5 against 3 turns the whole row red, 5 against 5
        // leaves it alone. A row that differs only in price is not coloured.
        if (grdRighe->item(r, kCopie)->text() == grdRighe->item(r, kCopiePV)->text())
            continue;
        for (int c = 0; c < grdRighe->columnCount(); ++c)
            grdRighe->item(r, c)->setBackground(QColor(0xFF, 0x00, 0x00));
    }
}

void frmResaRiscontrata::SelectRow()
{
    const int riga = grdRighe->currentRow();
    if (riga < 0)
        return;
    // The selection works on single cells, so a full row has to be selected by hand. The whole
    // grid is deselected first, otherwise the row chosen before would stay highlighted. The guard
    // above makes sure there is at least one row, so the range is valid.
    grdRighe->setRangeSelected(QTableWidgetSelectionRange(0, 0, grdRighe->rowCount() - 1, grdRighe->columnCount() - 1), false);
    grdRighe->setRangeSelected(QTableWidgetSelectionRange(riga, 0, riga, grdRighe->columnCount() - 1), true);
}

void frmResaRiscontrata::cmdBolle_Click()
{
    QWidget* bolle = Finestre::PreparaSegnalando("cmdBolle_Click", QStringLiteral("frmBolle"), {{"TipoBolla", 3}});
    if (!Finestre::ModaleRet(bolle))
        return;
    const int bolla = bolle->property("IDBolla").toInt();
    // Leaving the picker without a document keeps the present one and its list.
    if (bolla == 0)
        return;
    IDDocumento = bolla;
    ReseRiscontrateLoad(false);
}

void frmResaRiscontrata::cmdSpuntati_Click()
{
    // The caption names the view that the click gives.
    if (lblResa->text().startsWith(QLatin1Char('S'), Qt::CaseInsensitive)) {
        lblResa->setText(QStringLiteral("Tutti"));
        ReseRiscontrateLoad(true);
    } else {
        lblResa->setText(QStringLiteral("Solo Discordanti"));
        ReseRiscontrateLoad(false);
    }
}

void frmResaRiscontrata::cmdStampa_Click()
{
    // The four totals are passed as the text on screen, already formatted by the load.
    ResaRiscontrataStampa(IDDocumento, Lista, {txtTotaleTD->text(), txttotaleTR->text(), txtTotCopiePV->text(), txtCopieDL->text()},
                          Report);
}

void frmResaRiscontrata::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        cmdBolle_Click();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool frmResaRiscontrata::eventFilter(QObject* watched, QEvent* event)
{
    // F4 from the grid too.
    if (watched == grdRighe && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        cmdBolle_Click();
        // The key ends here, so it does not travel on to keyPressEvent and open the picker a
        // second time.
        return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}
