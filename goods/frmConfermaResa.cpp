/*
 * Shows one returns note in a modal window, where the user enters the copies going back, ticks
 * rows, adds or removes extra returns, prints the note and closes it. Caricamento resets the
 * window and starts a short timer, whose handler loads the note set by the opener or offers the
 * list. CaricaResi then fills the grid model, the totals and the button states. Edits go to the
 * database first, and the rows on screen follow once that succeeds. ItemSelect keeps RigaSel,
 * counted from 1, and IDDocumentoRigaSel in step for the methods that act on a row, while
 * Caricamento_ mutes signals caused by code.
 */
#include "goods/frmConfermaResa.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Help.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "goods/ResaExtra.h"
#include "goods/ResaGriglia.h"
#include "goods/ResaPrint.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

constexpr int kHelp = 213;
const char* kImpossibile = "Impossibile completare l'operazione.";

// Opens a new connection for one operation. A failed opening throws, so callers do this inside a
// Procedura block and take its fallback result as failure.
Connection apri()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// A total as the labels show it: the plain number, without fixed decimals.
QString numeroTesto(const Currency& c)
{
    QString t = c.toSql();
    // Zeros are cut only behind a decimal point: "12.5000" gives "12,5" and "3.0000" gives "3",
    // while "100" has no point and must keep its zeros.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo, const QString& tip = QString())
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // In a dialog, Enter would otherwise press an auto-default button. Here Enter in the barcode
    // field has to start the search and nothing else.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QLabel* etichetta(QWidget* owner, const char* nome, const QString& testo = QString())
{
    auto* l = new QLabel(testo, owner);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// One colour line of the legend: a sample square and its caption.
struct VoceLegenda {
    int rgb;  // -1: the window's background
    const char* testo;
};
// Colours are written red, green, blue from the high byte down, as QRgb reads them: 0x80FF80 is
// red 128, green 255, blue 128, a light green.
const VoceLegenda kLegenda[] = {{-1, "Per uscita (normale)"}, {0x80FF80, "Ultima resa"}, {0xC0FFFF, "Ultimissima resa"},
                                {0xFFC0C0, "Esuberanza"},     {0xFFC000, "Extra"}};

}  // namespace

// Builds the widgets, arranges them and connects the signals; no data is read here. Object names
// are set because other code can find the controls by them.
frmConfermaResa::frmConfermaResa(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmConfermaResa"));
    setModal(true);
    resize(1000, 640);

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    mnuEsci = file->addAction(QStringLiteral("Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    QMenu* impostazioni = menuBar->addMenu(QStringLiteral("Impostazioni "));
    mnuBarcode = impostazioni->addAction(QStringLiteral("Utilizzo del Barcode"));
    mnuBarcode->setObjectName(QStringLiteral("mnuBarcode"));
    mnuBarcode->setCheckable(true);
    mnuSceltaDx = new QMenu(QStringLiteral("SceltaRapida"), this);
    mnuSceltaDx->setObjectName(QStringLiteral("mnuSceltaDx"));
    mnuEliminaRiga = mnuSceltaDx->addAction(QStringLiteral("Elimina riga"));
    mnuEliminaRiga->setObjectName(QStringLiteral("mnuEliminaRiga"));
    mnuFoto = mnuSceltaDx->addAction(QStringLiteral("Visualizza Foto"));
    mnuFoto->setObjectName(QStringLiteral("mnuFoto"));
    mnuEsci1 = mnuSceltaDx->addAction(QStringLiteral("Esci"));
    mnuEsci1->setObjectName(QStringLiteral("mnuEsci1"));

    txtBolla = new QLineEdit(this);
    txtBolla->setObjectName(QStringLiteral("txtBolla"));
    txtBolla->setReadOnly(true);
    cmdBolle = pulsante(this, "cmdBolle", QStringLiteral("Lista F4..."));
    cmdLegenda = pulsante(this, "cmdLegenda", QStringLiteral("&Legenda"));
    txtBarcode = new QLineEdit(this);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    txtDescrizioneTitolo = new QLineEdit(this);
    txtDescrizioneTitolo->setObjectName(QStringLiteral("txtDescrizioneTitolo"));
    txtDescrizioneTitolo->setReadOnly(true);
    txtDescrizioneTitolo->setVisible(false);
    ViewOption[0] = new QRadioButton(QStringLiteral("Visualizza Tutte le Righe"), this);
    ViewOption[0]->setObjectName(QStringLiteral("ViewOption0"));
    ViewOption[1] = new QRadioButton(QStringLiteral("Visualizza solo le righe NON Spuntate"), this);
    ViewOption[1]->setObjectName(QStringLiteral("ViewOption1"));
    ChkQrecZero = new QCheckBox(QStringLiteral("QRec=Zero"), this);
    ChkQrecZero->setObjectName(QStringLiteral("ChkQrecZero"));
    ChkQrecZero->setToolTip(QStringLiteral("Visualizza anche i record con fornito precedente uguale a zero"));
    ChkResoZero = new QCheckBox(QStringLiteral("Giacenza > 0"), this);
    ChkResoZero->setObjectName(QStringLiteral("ChkResoZero"));
    ChkResoZero->setToolTip(QStringLiteral("Nasconde le pubblicazioni con giacenza uguale a zero"));
    righe = new ResaGriglia(this);
    grdRighe = new QTableView(this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    // The model has to be set before the selection model is connected further down, since setModel
    // gives the view a new selection model.
    grdRighe->setModel(righe);
    grdRighe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->verticalHeader()->setVisible(false);
    grdRighe->verticalHeader()->setDefaultSectionSize(grdRighe->fontMetrics().height() + 6);
    grdRighe->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Two filters are needed: keys and the context menu are handled on the grid itself, while
    // mouse events such as the double click arrive at its viewport.
    grdRighe->installEventFilter(this);
    grdRighe->viewport()->installEventFilter(this);
    cmdUscita = pulsante(this, "cmdUscita", QStringLiteral("Dettaglio &Uscita..."));
    cmdAzzeraResa = pulsante(this, "cmdAzzeraResa", QStringLiteral("Azzera Resa"), QStringLiteral("Azzera le rese"));
    cmdSpuntaRighe = pulsante(this, "cmdSpuntaRighe", QString(), QStringLiteral("Spunta tutte le righe"));
    cmdSpuntaRighe->setIcon(ResaGriglia::Spunta());
    lblTotRighe = etichetta(this, "lblTotRighe", QStringLiteral("Totale righe: 0"));
    LblTotCopie = etichetta(this, "LblTotCopie");
    LblTotValore = etichetta(this, "LblTotValore");
    CmdPrint = pulsante(this, "CmdPrint", QStringLiteral("&Stampa"));
    CmdResaExtra = pulsante(this, "CmdResaExtra", QStringLiteral("Resa Extr&a..."));
    cmdResaExtraDelete = pulsante(this, "cmdResaExtraDelete", QStringLiteral("Resa &Extra"));
    cmdInfo = pulsante(this, "cmdInfo", QStringLiteral("&Note Edicola..."), QStringLiteral("Note edicola (Titolo, Locazione)..."));
    CmdRegistra = pulsante(this, "CmdRegistra", QStringLiteral("&Registra Resa"));
    cmdClose = pulsante(this, "cmdClose", QStringLiteral("Chiudi"));

    fracaricamentobolla = new QFrame(this);
    fracaricamentobolla->setObjectName(QStringLiteral("fracaricamentobolla"));
    fracaricamentobolla->setFrameShape(QFrame::Box);
    PrgBarCaricamentoBolla = new QProgressBar(fracaricamentobolla);
    PrgBarCaricamentoBolla->setObjectName(QStringLiteral("PrgBarCaricamentoBolla"));
    auto* fc = new QVBoxLayout(fracaricamentobolla);
    fc->addWidget(new QLabel(QStringLiteral("Caricamento bolla in corso..."), fracaricamentobolla));
    fc->addWidget(PrgBarCaricamentoBolla);
    fracaricamentobolla->setVisible(false);
    fraInfo = new QFrame(this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    fraInfo->setAutoFillBackground(true);
    // The rule names the frame by its object name, because QLabel is itself a QFrame and a rule
    // for plain QFrame would draw the border around lblInfo too.
    fraInfo->setStyleSheet(QStringLiteral("QFrame#fraInfo { background: #FFFF80; border: 1px solid black; }"));
    lblInfo = etichetta(fraInfo, "lblInfo");
    (new QVBoxLayout(fraInfo))->addWidget(lblInfo);
    fraInfo->setVisible(false);
    // Like fraInfo, the legend stays outside the layouts and floats above the grid, so whoever
    // shows it must size, place and raise it.
    picLegendaBox = new QFrame(this);
    picLegendaBox->setObjectName(QStringLiteral("picLegendaBox"));
    picLegendaBox->setFrameShape(QFrame::Box);
    picLegendaBox->setAutoFillBackground(true);
    auto* lg = new QGridLayout(picLegendaBox);
    // The row counter runs on through both loops: the five colours take rows 0 to 4 and the three
    // icons rows 5 to 7.
    int r = 0;
    for (const VoceLegenda& v : kLegenda) {
        auto* campione = new QFrame(picLegendaBox);
        campione->setFixedSize(16, 16);
        campione->setFrameShape(QFrame::Box);
        campione->setAutoFillBackground(true);
        // A negative value leaves the palette alone, so the square keeps the window's own
        // background. Zero would be a real colour, black.
        if (v.rgb >= 0) {
            QPalette p = campione->palette();
            p.setColor(QPalette::Window, QColor::fromRgb(QRgb(v.rgb)));
            campione->setPalette(p);
        }
        lg->addWidget(campione, r, 0);
        lg->addWidget(new QLabel(QString::fromUtf8(v.testo), picLegendaBox), r++, 1);
    }
    const QPair<QIcon, const char*> figure[] = {{ResaGriglia::Spunta(), "Riga controllata"},
                                                {ResaGriglia::Occhio(), "Fornitura diversa"},
                                                {ResaGriglia::Diverso(), "Quantità diversa"}};
    for (const auto& f : figure) {
        auto* icona = new QLabel(picLegendaBox);
        icona->setPixmap(f.first.pixmap(16, 16));
        lg->addWidget(icona, r, 0);
        lg->addWidget(new QLabel(QString::fromUtf8(f.second), picLegendaBox), r++, 1);
    }
    picLegendaBox->setVisible(false);

    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    // This timer repeats, so its handler has to stop it. The delay lets the window appear before
    // the list or a message opens on top of it.
    tmrShow->setInterval(100);
    TimerTip = new QTimer(this);
    TimerTip->setObjectName(QStringLiteral("TimerTip"));
    // Fires once for a tip and hides it; InfoTipShow sets how long the tip stays.
    TimerTip->setSingleShot(true);

    // Arrangement
    auto* banda = new QHBoxLayout;
    banda->addWidget(new QLabel(QStringLiteral("Bolla :"), this));
    banda->addWidget(txtBolla, 1);
    banda->addWidget(cmdBolle);
    banda->addWidget(cmdLegenda);
    auto* ricerca = new QFrame(this);
    ricerca->setFrameShape(QFrame::StyledPanel);
    auto* rl = new QGridLayout(ricerca);
    rl->addWidget(new QLabel(QStringLiteral("Ricerca"), ricerca), 0, 0);
    rl->addWidget(new QLabel(QStringLiteral("Cerca per BarCode F5:"), ricerca), 1, 0);
    // Adding the field to this layout moves it from the window to the search panel, as happens to
    // the two radio buttons. ControlsEnabled relies on this: it switches the panel, and the
    // controls inside follow.
    rl->addWidget(txtBarcode, 1, 1);
    rl->addWidget(ViewOption[0], 1, 2);
    rl->addWidget(ViewOption[1], 1, 3);
    rl->addWidget(new QLabel(QStringLiteral("Cerca per Titolo F6"), ricerca), 2, 0);
    auto* riga1 = new QHBoxLayout;
    riga1->addWidget(ricerca, 1);
    riga1->addWidget(cmdUscita);
    auto* riga2 = new QHBoxLayout;
    riga2->addWidget(cmdSpuntaRighe);
    riga2->addWidget(new QLabel(QStringLiteral("Righe F7:"), this));
    riga2->addWidget(ChkQrecZero);
    riga2->addWidget(ChkResoZero);
    riga2->addStretch();
    riga2->addWidget(cmdAzzeraResa);
    auto* totali = new QHBoxLayout;
    totali->addWidget(lblTotRighe);
    totali->addStretch();
    totali->addWidget(new QLabel(QStringLiteral("Totale Copie:"), this));
    totali->addWidget(LblTotCopie);
    totali->addSpacing(20);
    totali->addWidget(new QLabel(QStringLiteral("Totale Resa:"), this));
    totali->addWidget(LblTotValore);
    auto* pulsanti = new QHBoxLayout;
    for (QPushButton* b : {CmdPrint, CmdResaExtra, cmdResaExtraDelete, cmdInfo, CmdRegistra, cmdClose})
        pulsanti->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->setMenuBar(menuBar);
    v->addLayout(banda);
    v->addLayout(riga1);
    v->addLayout(riga2);
    v->addWidget(grdRighe, 1);
    v->addLayout(totali);
    v->addLayout(pulsanti);
    setTabOrder(txtBarcode, grdRighe);

    FocusHighlightAttach(txtBarcode);
    connect(tmrShow, &QTimer::timeout, this, [this] { tmrShow_Timer(); });
    connect(TimerTip, &QTimer::timeout, this, [this] { fraInfo->setVisible(false); });
    connect(cmdBolle, &QPushButton::clicked, this, [this] { BolleList(); });
    connect(cmdLegenda, &QPushButton::clicked, this, [this] {
        picLegendaBox->setVisible(!picLegendaBox->isVisible());
        if (picLegendaBox->isVisible()) {
            // The size is needed first, as the box is placed by its width: 10 pixels in from the
            // window's right edge and level with the top of the grid.
            picLegendaBox->adjustSize();
            picLegendaBox->move(width() - picLegendaBox->width() - 10, grdRighe->y());
            picLegendaBox->raise();
        }
    });
    // A change of choice makes both radio buttons emit toggled, one going off and one going on.
    // Acting on the one going on keeps it to a single reload.
    connect(ViewOption[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            VisualizzaTutte = true;
            FiltroCambia();
        }
    });
    connect(ViewOption[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            VisualizzaTutte = false;
            FiltroCambia();
        }
    });
    connect(ChkQrecZero, &QCheckBox::toggled, this, [this](bool on) {
        QtaRecZero = on;
        FiltroCambia();
    });
    connect(ChkResoZero, &QCheckBox::toggled, this, [this](bool on) {
        SoloGiacenza = on;
        FiltroCambia();
    });
    // Follows a row change made by the user. Changes made by ItemSelect or a reload arrive with
    // Caricamento_ set and are dropped, otherwise ItemSelect would call itself again through this
    // signal. View rows count from 0 and RigaSel from 1, so view row 0 is RigaSel 1.
    connect(grdRighe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (Caricamento_ || !i.isValid())
            return;
        RigaSel = i.row() + 1;
        ItemSelect(RigaSel);
    });
    connect(txtBarcode, &QLineEdit::returnPressed, this, [this] {
        // The text is copied first and the field is emptied after the search whatever its outcome,
        // so the next scan does not get appended to the old code.
        const QString codice = txtBarcode->text();
        RigaBarcodeFind(codice);
        txtBarcode->clear();
    });
    connect(cmdAzzeraResa, &QPushButton::clicked, this, [this] { cmdAzzeraResa_Click(); });
    connect(cmdSpuntaRighe, &QPushButton::clicked, this, [this] { cmdSpuntaRighe_Click(); });
    connect(CmdRegistra, &QPushButton::clicked, this, [this] { CmdRegistra_Click(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] {
        if (IDBolla != 0)
            BollaResaPrint();
    });
    connect(cmdUscita, &QPushButton::clicked, this, [this] {
        FinestraRigaApri(QStringLiteral("frmUscita"), false, false);
        // Pending events are handled before the focus is moved, so what the closed window leaves
        // in the queue does not come after it.
        QCoreApplication::processEvents();
        txtBarcode->setFocus();
    });
    connect(cmdInfo, &QPushButton::clicked, this, [this] { FinestraRigaApri(QStringLiteral("frmEditorialeInfo"), false, true); });
    connect(mnuFoto, &QAction::triggered, this, [this] { FinestraRigaApri(QStringLiteral("frmFoto"), true, true); });
    connect(mnuBarcode, &QAction::triggered, this, [this] { mnuBarcode_Click(); });
    connect(CmdResaExtra, &QPushButton::clicked, this, [this] { CmdResaExtra_Click(); });
    connect(cmdResaExtraDelete, &QPushButton::clicked, this, [this] { cmdResaExtraDelete_Click(); });
    connect(mnuEliminaRiga, &QAction::triggered, this, [this] { mnuEliminaRiga_Click(); });
    for (QAction* a : {mnuEsci, mnuEsci1})
        connect(a, &QAction::triggered, this, [this] { reject(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

frmConfermaResa::~frmConfermaResa() = default;

// Gathers the three view switches and an issue into the filter for Rese::CaricaResi. Callers pass
// 0 when they want no particular issue.
Rese::FiltriResa frmConfermaResa::filtri(int uscita) const
{
    Rese::FiltriResa f;
    f.VisualizzaTutte = VisualizzaTutte;
    f.SoloGiacenza = SoloGiacenza;
    f.QtaRecZero = QtaRecZero;
    f.IDUscita = uscita;
    return f;
}

// Puts the window back to its starting state, with every filter at its default and no rows, then
// leaves the loading of the note to tmrShow_Timer. The opener's IDBolla, IDDL, DescBolla and
// IDUscita are left as they were set.
void frmConfermaResa::Caricamento()
{
    setWindowTitle(QStringLiteral("Conferma resa"));
    // Setting the radio button and check boxes below can emit toggled; with this flag up,
    // FiltroCambia ignores them and no load starts.
    Caricamento_ = true;
    VisualizzaTutte = true;
    SoloGiacenza = false;
    QtaRecZero = false;
    ResaRegistrata = false;
    RigaSel = 0;
    IDDocumentoRigaSel = 0;
    ViewOption[0]->setChecked(true);
    ChkQrecZero->setChecked(false);
    ChkResoZero->setChecked(false);
    Caricamento_ = false;
    picLegendaBox->setVisible(false);
    fraInfo->setVisible(false);
    txtBolla->setText(IDBolla != 0 ? DescBolla : QString());
    righe->righeImposta({}, false);
    lblTotRighe->setText(QStringLiteral("Totale righe: 0"));
    LblTotCopie->clear();
    LblTotValore->clear();
    // Stays false when no note is set or the query fails, which gives the columns of an open note.
    // CaricaResi chooses them again from what it reads.
    bool registrata = false;
    Procedura("Form_Load", [&] {
        Connection cn = apri();
        registrata = IDBolla != 0 && Rese::BollaRegistrata(cn, IDBolla);
    });
    if (registrata)
        GridInitializeBollaReg();
    else
        GridInitializeBollaNoReg();
    // Until BollaSelect runs, only the list, the closing controls and the menu bar can be used.
    ControlsEnabled(false);
    // Spaces and case do not matter, so " true " turns barcode use on; an empty or different text
    // leaves it off.
    UsaBarcode = GetParametro(1).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    // setChecked does not emit triggered, so showing the stored setting here does not run
    // mnuBarcode_Click and write it back.
    mnuBarcode->setChecked(UsaBarcode);
    tmrShow->start();
}

// With no note set, offers the list. With a note it loads the rows, and when the opener also named
// an issue, goes straight to its count and then closes the window.
void frmConfermaResa::tmrShow_Timer()
{
    // Stopped first, because the modal list below runs its own event loop and a repeating timer
    // would fire into it every 100 ms.
    tmrShow->stop();
    // Closed before its timer came: nothing to open for it.
    if (!isVisible())
        return;
    if (IDBolla == 0) {
        BolleList();
        return;
    }
    const int uscita = IDUscita;
    BollaSelect(IDDL, IDBolla, DescBolla, uscita);
    // Once the count window has been dealt with, confirmed or cancelled, this window closes as
    // accepted. If the issue has no row here, it stays open on the note.
    if (uscita != 0 && UscitaRigaSelect(uscita)) {
        EditRowSelected(RigaSel);
        accept();
    }
}

// Makes a note the current one and loads it. Controls are enabled before the load, because
// CaricaResi then turns off those that the state of the note forbids; the other way round they
// would all come back on.
void frmConfermaResa::BollaSelect(int dl, int bolla, const QString& descrizione, int uscita)
{
    ControlsEnabled(true);
    IDDL = dl;
    IDBolla = bolla;
    // When tmrShow_Timer calls, descrizione is a reference to DescBolla itself. Assigning a
    // QString to itself is harmless, but DescBolla must not be cleared before this line.
    DescBolla = descrizione;
    txtBolla->setText(descrizione);
    txtBarcode->clear();
    CaricaResi(uscita);
}

// Lets the user pick a note and loads it if it differs from the current one; choosing the same
// note again causes no reload. The picker's results are read as properties after it has closed.
void frmConfermaResa::BolleList()
{
    QWidget* bolle = Finestre::PreparaSegnalando("BolleList", QStringLiteral("frmBolle"), {{"TipoBolla", 2}});
    if (!bolle)
        return;
    const bool scelta = Finestre::ModaleRet(bolle);
    const int bolla = bolle->property("IDBolla").toInt();
    if (scelta && bolla != IDBolla) {
        // An issue named by the opener belongs to the earlier note. Left in place, it would narrow
        // later reloads that pass IDUscita.
        IDUscita = 0;
        BollaSelect(bolle->property("IDDL").toInt(), bolla, bolle->property("DescrizioneBolla").toString(), 0);
    }
}

// Switches the window's direct children, and their contents follow them, since a disabled parent
// disables its children. The list, the close button and the menu bar are left out so the user can
// still choose a note or leave.
void frmConfermaResa::ControlsEnabled(bool Enabled)
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != cmdBolle && w != cmdClose && w != menuBar && w->parentWidget() == this)
            w->setEnabled(Enabled);
    for (QAction* a : {mnuEsci, mnuBarcode, mnuEliminaRiga, mnuFoto, mnuEsci1})
        a->setEnabled(Enabled);
    // The windows of later parts of the program stay off until they are there.
    CmdResaExtra->setEnabled(Enabled && WindowRegistry::has(QStringLiteral("frmResa")));
    // Off in both cases: ItemSelect turns it on when the chosen row is an extra return.
    cmdResaExtraDelete->setEnabled(false);
    // The loop above also switched the two exit actions, which have to work even with no note
    // loaded.
    mnuEsci->setEnabled(true);
    mnuEsci1->setEnabled(true);
}

void frmConfermaResa::GridInitializeBollaReg()
{
    colonneImposta(true);
}

void frmConfermaResa::GridInitializeBollaNoReg()
{
    colonneImposta(false);
}

// Both states use the same columns and differ only in the widths, so calling this again is enough
// to switch from one to the other.
void frmConfermaResa::colonneImposta(bool registrata)
{
    for (int c = 0; c < ResaGriglia::NumeroColonne; ++c) {
        ListaReportColonna(grdRighe->horizontalHeader(), c, ResaGriglia::Larghezza(c, registrata));
    }
}

// Reloads the note after a view switch changes. It does nothing while code is setting the controls
// or when there is no note, and it passes 0 so the new view is not held to one issue.
void frmConfermaResa::FiltroCambia()
{
    if (Caricamento_ || IDBolla == 0 || !Caricata())
        return;
    CaricaResi(0);
}

// Reads the note with the current filters and rebuilds what depends on it: columns, rows, totals,
// selection and button states. If the read fails, the former rows and states remain. A nonzero
// uscita is handed to the query as part of the filter.
void frmConfermaResa::CaricaResi(int uscita)
{
    // Kept up during the whole rebuild, so row changes caused by the new model do not reach
    // ItemSelect through the signal. The failure path must take it down too, or the grid would
    // stop following the user.
    Caricamento_ = true;
    Rese::BollaResa b;
    const bool letta = Procedura("CaricaResi", false, [&] {
        Connection cn = apri();
        b = Rese::CaricaResi(cn, IDBolla, filtri(uscita));
        return true;
    });
    if (!letta) {
        Caricamento_ = false;
        return;
    }
    if (b.Registrata)
        GridInitializeBollaReg();
    else
        GridInitializeBollaNoReg();
    grdRighe->setVisible(false);
    PrgBarCaricamentoBolla->setMinimum(0);
    // With minimum and maximum both 0, a QProgressBar turns into an endless busy indicator; the
    // floor of 1 avoids that for an empty note.
    PrgBarCaricamentoBolla->setMaximum(qMax(1, int(b.Righe.size())));
    PrgBarCaricamentoBolla->setValue(0);
    // Cleared for the new result and taken from the note only when there are rows. It must be
    // settled before ItemSelect below, which reads it to decide on the extra-return button.
    ResaRegistrata = false;
    CmdRegistra->setEnabled(false);
    IDDL = b.IDDL;
    Regola999 = b.Regola999;
    righe->righeImposta(b.Righe, b.Registrata);
    if (b.Righe.isEmpty()) {
        MsgBox(QStringLiteral("Dalla ricerca non risulta nessuna resa."), vbInformation, ProgramTitle());
    } else {
        ResaRegistrata = b.Registrata;
        for (QPushButton* p : {cmdSpuntaRighe, CmdRegistra, cmdAzzeraResa})
            p->setVisible(!b.Registrata);
        // Extra returns can be added only to an open note, and only when their window is
        // registered in the program.
        CmdResaExtra->setEnabled(!b.Registrata && WindowRegistry::has(QStringLiteral("frmResa")));
        cmdResaExtraDelete->setEnabled(false);
    }
    PrgBarCaricamentoBolla->setValue(PrgBarCaricamentoBolla->maximum());
    RigaSel = b.Righe.isEmpty() ? 0 : 1;
    // Shown again before ItemSelect, which scrolls to the row and measures its cell to place the
    // subtitle tip. Hiding the grid also takes its focus away, hence setFocus further down.
    grdRighe->setVisible(true);
    ItemSelect(RigaSel);
    // Closing is offered when the query reports the note as ready for it and the note is not
    // closed already.
    if (b.Registrabile && !ResaRegistrata) {
        CmdRegistra->setEnabled(true);
        ViewOption[1]->setEnabled(false);
    } else {
        CmdRegistra->setEnabled(false);
    }
    lblTotRighe->setText(QStringLiteral("Totale righe: ") + QString::number(b.Righe.size()));
    TotaliMostra();
    fracaricamentobolla->setVisible(false);
    grdRighe->setFocus();
    Caricamento_ = false;
    if (UsaBarcode)
        txtBarcode->setFocus();
    mnuEliminaRiga->setVisible(Regola999);
    // A closed note keeps its rows.
    mnuEliminaRiga->setEnabled(!b.Registrata);
}

// Sums the rows held by the model, so the totals cover what the filters let through and need no
// query. Call it after changing counts in the rows.
void frmConfermaResa::TotaliMostra()
{
    LblTotValore->setText(numeroTesto(Rese::TotBollaResaCalcolato(righe->righe())));
    LblTotCopie->setText(numeroTesto(Rese::TotCopieBollaResa(righe->righe())));
}

// Makes a row current in the grid and in RigaSel and IDDocumentoRigaSel together. Row counts from
// 1; a value out of range, such as 0 for an empty grid, clears both fields and leaves the grid
// alone.
void frmConfermaResa::ItemSelect(int Row)
{
    if (Row < 1 || Row > righe->rowCount()) {
        RigaSel = 0;
        IDDocumentoRigaSel = 0;
        return;
    }
    // The old value is put back instead of false, because CaricaResi calls this with the flag
    // already up and still needs it up afterwards.
    const bool prima = Caricamento_;
    Caricamento_ = true;
    RigaSel = Row;
    grdRighe->setCurrentIndex(righe->index(Row - 1, 0));
    grdRighe->selectRow(Row - 1);
    grdRighe->scrollTo(righe->index(Row - 1, 0));
    Caricamento_ = prima;
    const Rese::RigaResa& r = righe->riga(Row);
    IDDocumentoRigaSel = r.IDDocumentoRiga;
    // On an open note the button follows the row: on for an extra return, off for others. On a
    // closed note it keeps the off state set by CaricaResi.
    if (IDDocumentoRigaSel != 0 && !ResaRegistrata)
        cmdResaExtraDelete->setEnabled(Rese::IsResaExtra(r.IDCausaleMovimento) && WindowRegistry::has(QStringLiteral("frmResa")));
    cmdInfo->setEnabled(WindowRegistry::has(QStringLiteral("frmEditorialeInfo")));
    if (!r.Sottotitolo.isEmpty()) {
        // The tip is a child of the window, not of the grid, so the cell's corner is added to the
        // grid's own position.
        const QRect cella = grdRighe->visualRect(righe->index(Row - 1, 0));
        InfoTipShow(QStringLiteral("Sottotitolo:") + r.Sottotitolo, grdRighe->x() + cella.x(), grdRighe->y() + cella.y());
    }
}

// Shows a text for one second near the given point, in window coordinates; an empty text hides the
// tip at once. A new text replaces the old one and gets its own full second.
void frmConfermaResa::InfoTipShow(const QString& Text, int Left, int Top)
{
    if (Text.isEmpty()) {
        fraInfo->setVisible(false);
        TimerTip->stop();
        return;
    }
    TimerTip->stop();
    TimerTip->setInterval(1000);
    lblInfo->setText(Text);
    // The size is taken after the text is set, so the frame fits the new text. With Top at 120,
    // the tip lands at 140.
    fraInfo->adjustSize();
    fraInfo->move(Left, Top + 20);  // 300 twips below the cell
    fraInfo->setVisible(true);
    fraInfo->raise();
    TimerTip->start();
}

// Selects the first row that holds the issue and returns true. If there is none, or the filters
// keep it out of the grid, the selection stays as it was and the result is false.
bool frmConfermaResa::UscitaRigaSelect(int uscita)
{
    for (int r = 1; r <= righe->rowCount(); ++r) {
        if (righe->riga(r).IDUscita == uscita) {
            ItemSelect(r);
            grdRighe->setFocus();
            return true;
        }
        // Lets the window repaint between rows. User input is held back, since a click handled
        // here could change the rows or the selection in the middle of the search.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return false;
}

// Asks the database again whether the note can be closed, after a count or tick was stored. If the
// query fails, the answer stays false and the button goes off.
void frmConfermaResa::RegistrabileControlla()
{
    bool registrabile = false;
    Procedura("DocumentoIsRegistrable", [&] {
        Connection cn = apri();
        registrabile = Rese::DocumentoIsRegistrable(cn, IDBolla);
    });
    if (registrabile) {
        CmdRegistra->setEnabled(true);
        ViewOption[1]->setEnabled(false);
    } else {
        CmdRegistra->setEnabled(false);
    }
}

// Asks for the copies to return for a row and stores them. The count is saved under
// IDDocumentoRigaSel, so Row must be the row last given to ItemSelect; callers pass RigaSel for
// this reason. A closed note or a row without a key is refused quietly.
void frmConfermaResa::EditRowSelected(int Row)
{
    if (Row < 1 || Row > righe->rowCount() || IDDocumentoRigaSel == 0 || ResaRegistrata)
        return;
    // A copy, so a cancelled window or a failed save leaves the model's row untouched until
    // rigaImposta puts the new one in.
    Rese::RigaResa r = righe->riga(Row);
    auto* copie = static_cast<QWidget*>(Finestre::PreparaSegnalando("EditRowSelected", QStringLiteral("frmCopieRese"),
                                                                      {{"iCopieRese", r.Rese}, {"iGiacenza", r.Giacenza}}));
    if (!copie)
        return;
    // The labels are looked up by object name, and one that is not found is simply skipped.
    if (auto* d = copie->findChild<QLabel*>(QStringLiteral("lblDescrizione")))
        d->setText(r.Testata);
    if (auto* n = copie->findChild<QLabel*>(QStringLiteral("lblNumero")))
        n->setText(QStringLiteral(" N. ") + r.NumeroCopertina);
    if (auto* p = copie->findChild<QLabel*>(QStringLiteral("lblPrezzo")))
        p->setText(FormatImporto(r.Prezzo) + QStringLiteral(" €"));
    if (!Finestre::ModaleRet(copie))
        return;
    const int n = copie->property("iCopieRese").toInt();
    // The row and the totals change only once the count is stored.
    const bool salvata = Procedura("ResaSave", false, [&] {
        Connection cn = apri();
        return Rese::ResaSave(cn, IDBolla, IDDocumentoRigaSel, n);
    });
    if (!salvata) {
        MsgBox(QString::fromUtf8(kImpossibile), vbExclamation);
        return;
    }
    // Both count fields take the entered number and the row becomes ticked: going from 5 copies to
    // 3 sets Rese and Qta to 3, and so does confirming an unchanged 3.
    r.Rese = n;
    r.Qta = n;
    r.Spunta = true;
    righe->rigaImposta(Row, r);
    TotaliMostra();
    ItemSelect(Row);
    // The tick just stored may have changed whether the note can be closed, so the button is
    // decided again.
    RegistrabileControlla();
}

// Checks the code, finds its row and opens the count for it. The search covers the rows in the
// grid, so a title hidden by a filter is reported as not found.
void frmConfermaResa::RigaBarcodeFind(const QString& Barcode)
{
    if (!Rese::BarcodeResaValido(Barcode)) {
        MsgBox(QStringLiteral("Barcode Non Valido"), vbExclamation, QStringLiteral("Barcode"));
        return;
    }
    const int i = Rese::RigaBarcodeIndice(righe->righe(), Barcode);
    if (i < 0) {
        MsgBox(QStringLiteral("Barcode Non Trovato"), vbExclamation, QStringLiteral("Barcode"));
        return;
    }
    // The index counts from 0, with a negative value for no match, while rows count from 1: index
    // 4 is row 5.
    ItemSelect(i + 1);
    grdRighe->setFocus();
    EditRowSelected(RigaSel);
    if (UsaBarcode)
        txtBarcode->setFocus();
}

// Searches by title in two steps: the search window gives a title, and the database gives the
// issue of that title in this note. An issue of 0, or one with no row in the grid, ends the search
// without a message.
void frmConfermaResa::TitoloSearch()
{
    QWidget* cerca = Finestre::PreparaSegnalando("TitoloSearch", QStringLiteral("frmTitoloSearch"),
                                                 {{"Sorgente", QStringLiteral("CopieRese")}, {"IDDocumento", IDBolla}});
    if (!Finestre::ModaleRet(cerca))
        return;
    const int titolo = cerca->property("IDProd").toInt();
    txtDescrizioneTitolo->clear();
    int uscita = 0;
    if (!Procedura("TitoloSearch", false, [&] {
        Connection cn = apri();
        uscita = Rese::UscitaDelTitolo(cn, IDBolla, titolo);
        return true;
    }))
        return;
    if (uscita != 0 && UscitaRigaSelect(uscita))
        EditRowSelected(RigaSel);
}

// Sets the returned copies to zero for the rows in the grid. Keys are taken from the model, so
// rows kept out by a filter are not in the request. Ticks are not changed on screen.
void frmConfermaResa::cmdAzzeraResa_Click()
{
    if (MsgBox(QStringLiteral("Sei sicuro di azzerare le copie di resa ?"), vbYesNo | vbQuestion | vbDefaultButton2, ProgramTitle()) != vbYes)
        return;
    QList<int> chiavi;
    for (const Rese::RigaResa& r : righe->righe())
        chiavi << r.IDDocumentoRiga;
    const bool azzerate = Procedura("cmdAzzeraResa_Click", false, [&] {
        Connection cn = apri();
        return Rese::ReseAzzera(cn, IDBolla, chiavi);
    });
    if (!azzerate) {
        MsgBox(QString::fromUtf8(kImpossibile), vbExclamation);
        return;
    }
    // Reached only after the database has accepted the change; the rows are then brought into line
    // one at a time, without a reload.
    for (int r = 1; r <= righe->rowCount(); ++r) {
        Rese::RigaResa riga = righe->riga(r);
        riga.Rese = 0;
        riga.Qta = 0;
        righe->rigaImposta(r, riga);
    }
    TotaliMostra();
}

// Ticks the rows in the grid, first in the database and then on screen. As with zeroing, rows left
// out by a filter are not included.
void frmConfermaResa::cmdSpuntaRighe_Click()
{
    if (MsgBox(QStringLiteral("Sei sicuro di spuntare tutte le righe ?"), vbYesNo | vbExclamation, QStringLiteral("Attenzione")) == vbNo)
        return;
    QList<int> chiavi;
    for (const Rese::RigaResa& r : righe->righe())
        chiavi << r.IDDocumentoRiga;
    const bool spuntate = Procedura("cmdSpuntaRighe_Click", false, [&] {
        Connection cn = apri();
        return Rese::DocumentoRigaSpunta(cn, IDBolla, chiavi, true);
    });
    if (!spuntate) {
        MsgBox(QString::fromUtf8(kImpossibile), vbExclamation);
        return;
    }
    for (int r = 1; r <= righe->rowCount(); ++r) {
        Rese::RigaResa riga = righe->riga(r);
        riga.Spunta = true;
        righe->rigaImposta(r, riga);
    }
    ItemSelect(RigaSel);
    // Comes after the ticks are stored, since the query looks at the saved note.
    RegistrabileControlla();
}

// Closes the note after a confirmation, then reloads it so that the window shows its closed state.
void frmConfermaResa::CmdRegistra_Click()
{
    // Done before the question: if only unticked rows were shown, this reloads the note with all
    // its rows, and the user confirms with the wider view in front of them.
    ViewOption[0]->setChecked(true);
    if (IDBolla == 0)
        return;
    if (MsgBox(QStringLiteral("Questa operazione conferma la chiusura della Bolla.\r\nUna Bolla chiusa non può essere più modificata.\r\n"
                              "Vuoi chiudere la Bolla visualizzata ?"),
               vbYesNo | vbExclamation, QStringLiteral("Conferma chiusura Bolla")) != vbYes)
        return;
    if (!RegistraResa()) {
        MsgBox(QString::fromUtf8(kImpossibile), vbExclamation, QStringLiteral("Registrazione Bolla Resa"));
        // Closed meanwhile at another workstation: the window shows it as it now is.
        CaricaResi(0);
        return;
    }
    ResaRegistrata = true;
    // Cleared so that later reloads passing IDUscita show the whole note.
    IDUscita = 0;
    CaricaResi(0);
}

// Closes the note and tells whether that succeeded. The QRec=Zero switch is handed to the closing
// as well, so that check box affects more than the view.
bool frmConfermaResa::RegistraResa()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool chiusa = Procedura("RegistraResa", false, [&] {
        Connection cn = apri();
        return Rese::BollaResoClose(cn, IDBolla, QtaRecZero).chiusa;
    });
    if (chiusa)
        CmdRegistra->setEnabled(false);
    // Must match the override set at the start, whatever the outcome: Qt keeps these cursors on a
    // stack, and a missed restore would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    return chiusa;
}

void frmConfermaResa::mnuBarcode_Click()
{
    // Qt has already flipped the checkable action when triggered arrives, so its state is the new
    // setting. It applies at once, before it is stored.
    UsaBarcode = mnuBarcode->isChecked();
    Procedura("mnuBarcode_Click", [&] {
        // Stored as the words "True" and "False", the form that Caricamento compares with when it
        // reads a setting.
        SetParametro(0, QStringLiteral("barcode controllo"), UsaBarcode ? QStringLiteral("True") : QStringLiteral("False"));
    });
}

void frmConfermaResa::BollaResaPrint()
{
    // Of the view switches only QRec=Zero reaches the print; the unticked-rows and stock filters
    // are not passed on.
    BollaResaStampa(IDBolla, QtaRecZero, Report, this);
}

// Opens a window on the issue of the current row, and does nothing with no row chosen or the
// window not registered. The value of modify counts only with conModify true: frmUscita is opened
// without the Modify field, frmEditorialeInfo with it false and frmFoto with it true.
void frmConfermaResa::FinestraRigaApri(const QString& nome, bool modify, bool conModify)
{
    if (RigaSel < 1 || !WindowRegistry::has(nome))
        return;
    CampiFinestra campi{{"IDUscita", righe->riga(RigaSel).IDUscita}};
    if (conModify)
        campi.append({"Modify", modify});
    if (QWidget* f = Finestre::PreparaSegnalando("FinestraRigaApri", nome, campi))
        Finestre::ModaleMostra(f);
}

// Handles the window's shortcuts; eventFilter also sends F1 to F7 here when the grid has the
// focus. F4 follows the state of the list button, F6 needs a note, and keys not listed go to the
// base class.
void frmConfermaResa::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F1: HelpTopicMostra(kHelp); return;
    case Qt::Key_F4: if (cmdBolle->isEnabled()) BolleList(); return;
    case Qt::Key_F5: txtBarcode->setFocus(); return;
    case Qt::Key_F6: if (IDBolla != 0) TitoloSearch(); return;
    case Qt::Key_F7: grdRighe->setFocus(); return;
    default: FinestraDialogo::keyPressEvent(event);
    }
}

bool frmConfermaResa::eventFilter(QObject* watched, QEvent* event)
{
    // A double click opens the count of the row under the pointer, as Enter does for the current
    // row: taken here, since choosing the row on its first click may move the grid's own press.
    if (watched == grdRighe->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex i = grdRighe->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Below the last row there is no row to edit, so the event goes on to the grid.
        if (!i.isValid())
            return false;
        if (i.row() + 1 != RigaSel)
            ItemSelect(i.row() + 1);
        if (IDDocumentoRigaSel != 0)
            EditRowSelected(RigaSel);
        if (UsaBarcode)
            txtBarcode->setFocus();
        // The event ends here, so the grid does not handle a double click that has already been
        // dealt with.
        return true;
    }
    if (watched == grdRighe) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                EditRowSelected(RigaSel);
                // Taken from the grid so that Enter does not travel on to the dialog as well.
                return true;
            }
            if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F7) {
                keyPressEvent(k);
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            auto* m = static_cast<QContextMenuEvent*>(event);
            // The event's position is relative to the grid, header included, while indexAt expects
            // viewport coordinates. If header and frame take 25 pixels, a y of 60 becomes 35;
            // without this a lower row could be chosen.
            const QModelIndex i = grdRighe->indexAt(grdRighe->viewport()->mapFrom(grdRighe, m->pos()));
            if (i.isValid() && i.row() + 1 != RigaSel)
                ItemSelect(i.row() + 1);
            // ControlsEnabled switches this action without asking whether the photo window is
            // registered, so that is settled each time the menu opens.
            mnuFoto->setEnabled(WindowRegistry::has(QStringLiteral("frmFoto")));
            // popup returns at once, and the chosen action works on RigaSel later; the row under
            // the pointer therefore has to be selected before this.
            mnuSceltaDx->popup(m->globalPos());
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// Opens the entry of extra returns for the current note and reloads when it reports a change. The
// reload passes IDUscita, so an opener's issue still applies, while 0 brings no issue filter.
void frmConfermaResa::CmdResaExtra_Click()
{
    if (IDBolla == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare una bolla di riferimento"), vbExclamation, ProgramTitle());
    } else {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QWidget* extra = Finestre::PreparaSegnalando("CmdResaExtra_Click", QStringLiteral("frmResa"), {{"IDDL", IDDL}, {"IDBolla", IDBolla}});
        // Restored before the modal window runs, so the user works in it with the normal cursor.
        QApplication::restoreOverrideCursor();
        if (Finestre::ModaleRet(extra))
            CaricaResi(IDUscita);
    }
    if (UsaBarcode)
        txtBarcode->setFocus();
}

// Deletes the selected extra return after a confirmation and reloads the note. It acts on
// IDDocumentoRigaSel, the key of the row for which ItemSelect enabled the button.
void frmConfermaResa::cmdResaExtraDelete_Click()
{
    const QString titolo = QStringLiteral("Elimina Resa Extra");
    if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbYesNo | vbExclamation, titolo) == vbYes) {
        if (ResaExtraDelete(IDDocumentoRigaSel))
            CaricaResi(IDUscita);
        else
            MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, titolo);
    }
    if (UsaBarcode)
        txtBarcode->setFocus();
}

bool frmConfermaResa::ResaExtraDelete(int IDDocumentoRiga)
{
    // The note's state is checked by the removal itself: closed at another workstation, it
    // keeps the row.
    return Procedura("ResaExtraDelete", false, [&] {
        Connection cn = apri();
        return Rese::ResaExtraDelete(cn, IDBolla, IDDocumentoRiga);
    });
}

// Removes the current row from the note, in the database and then from the grid, without a reload.
void frmConfermaResa::mnuEliminaRiga_Click()
{
    const QString titolo = QStringLiteral("Eliminazione richiamo resa");
    if (MsgBox(QStringLiteral(" Sei sicuro di elimiare questa riga?"), vbYesNo | vbExclamation, titolo) != vbYes)
        return;
    if (RigaSel < 1 || RigaSel > righe->rowCount())
        return;
    // Keeps two outcomes apart: an error makes Procedura return false and ends the method, while a
    // removal that was refused leaves this false and gives the message below.
    bool eliminata = false;
    if (!Procedura("mnuEliminaRiga_Click", false, [&] {
        Connection cn = apri();
        eliminata = Rese::RigaResaDelete(cn, IDBolla, IDDocumentoRigaSel);
        return true;
    }))
        return;
    if (!eliminata) {
        // A closed note keeps its rows.
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, titolo);
        return;
    }
    // The totals stay as they are until the next reload or count.
    QList<Rese::RigaResa> rimaste = righe->righe();
    // RigaSel counts from 1 and the list from 0, so row 3 is item 2.
    rimaste.removeAt(RigaSel - 1);
    const bool prima = Caricamento_;
    // Replacing the rows can change the current row in the grid; the flag keeps that from
    // selecting a neighbour.
    Caricamento_ = true;
    righe->righeImposta(rimaste, righe->registrata());
    Caricamento_ = prima;
    // No row is current now, so until the user picks one, Enter finds nothing to edit and a second
    // delete stops at the range check.
    RigaSel = 0;
    IDDocumentoRigaSel = 0;
    // The issue may be the one just removed, so later reloads must not be limited to it.
    IDUscita = 0;
}
