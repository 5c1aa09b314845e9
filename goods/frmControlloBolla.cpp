/*
 * Runs the modal window where a delivery note is checked row by row against the copies received,
 * then closed. Caricamento clears the window and starts a short timer, whose handler loads the
 * note given by the opener or offers the picker; both routes reach BollaSelect and then BollaLoad,
 * which reads the note and fills the grid. ItemSelect keeps the selected row's number and keys in
 * members, and the counting, deleting and linked-window commands work from those, so a row must be
 * selected before they act. Changes are written to the database first and shown in the grid
 * afterwards, and TotaliMostra then reads the totals again.
 */
#include "goods/frmControlloBolla.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/Schermo.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "documents/engine/DocumentiHelpers.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "goods/ControlloBolla.h"
#include "goods/ControlloBollaStampe.h"
#include "goods/ControlloImmagini.h"
#include "goods/GrigliaRighe.h"
#include "goods/frmMancanzaEccedenzaCopie.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

// One entry of the column table. The caption is both the header text and the key by which
// colonna() and cella() find a cell, so renaming one means changing the lookups that quote it. The
// alignment is copied into the cells as rows are built.
struct Colonna {
    const char* caption;
    int twips;  // 0: a hidden key column
    Qt::Alignment allineamento;
};
// The grid's columns in order; a cell is always found by its caption.
const Colonna kColonne[] = {
    {"Mod", 600, Qt::AlignLeft},
    {"N°Riga", 600, Qt::AlignRight},
    {"Testata", 2500, Qt::AlignLeft},
    {"Numero", 950, Qt::AlignLeft},
    {"Prezzo", 950, Qt::AlignRight},
    {"Copie DL", 800, Qt::AlignRight},
    {"Copie PV", 800, Qt::AlignRight},
    {"Venduto", 800, Qt::AlignRight},
    {"Prenotaz.", 900, Qt::AlignLeft},
    {"Resa", 600, Qt::AlignLeft},
    {"IDUscita", 0, Qt::AlignLeft},
    {"IDProd", 0, Qt::AlignLeft},
    {"Barcode", 0, Qt::AlignLeft},
    {"Prezzo Netto", 0, Qt::AlignLeft},
    {"IDDocumentoRiga", 0, Qt::AlignLeft},
    {"IDUscitaResa", 0, Qt::AlignLeft},
    {"Sottotitolo", 0, Qt::AlignLeft},
    {"Foto", 450, Qt::AlignLeft},
    {" ", 250, Qt::AlignLeft},
    {"", 300, Qt::AlignLeft},
};
// BollaLoad fills cells by fixed position and has a static_assert on this count, so adding or
// removing a column stops the build there until the positions are revised. Swapping two columns is
// not caught, because the count stays the same.
constexpr int kNumeroColonne = int(std::size(kColonne));
// A row's movement reason is kept as the value of its "IDDocumentoRiga" cell: a row is counted by
// its own.

struct Legenda {
    // Gives both the swatch colour, set in BollaInitialize, and the legend text, set in the
    // constructor.
    ColoreRiga colore;
    bool visibile;
};
// The position here is the index into picLegenda and lblLegenda, so the eleven entries must match
// the loops that run to 11. Entries marked false still get their widgets, which stay hidden and
// take no place in the legend's layout.
const Legenda kLegenda[11] = {
    {ColoreRiga::FornituraGiornaliera, true}, {ColoreRiga::AccreditoFornitura, true}, {ColoreRiga::AccreditoFornitura, false},
    {ColoreRiga::AccreditoFornitura, false},  {ColoreRiga::AccreditoFornitura, false}, {ColoreRiga::PrezzoNettoErrato, true},
    {ColoreRiga::AccreditoContoDeposito, true}, {ColoreRiga::Rifornimenti, true},     {ColoreRiga::Banded, true},
    {ColoreRiga::Paccotti, true},             {ColoreRiga::ContoDepositoConsegna, true},
};

// The object name is more than a label: finestraDi() compares it with its table to learn which
// window a button opens, so a name changed here must be changed there as well.
QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a dialog are auto-default, so Enter typed in a line edit would also press
    // one of them. The barcode field uses Enter to start its search, hence both settings are off.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* etichetta(QWidget* owner, const char* nome, const QString& testo = QString())
{
    auto* l = new QLabel(testo, owner);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

// BollaLoad tests for a null value before calling this, so that a missing total leaves its label
// blank instead of going through the conversion.
QString importoTesto(const QVariant& v)
{
    return FormatImporto(Currency::fromVariant(v));
}

// The windows and prints of later parts of the program: a command stays disabled until its
// window is registered.
const char* finestraDi(const QObject* comando)
{
    // Matching is by exact object name, upper and lower case included: "CmdFU" and "cmdNew" are
    // written as their buttons were named in the constructor.
    static const QList<QPair<QString, const char*>> finestre = {
        {QStringLiteral("CmdFU"), "frmPubbDisponibili"},        {QStringLiteral("cmdNew"), "frmFornituraExtra"},
        {QStringLiteral("cmdTitolo"), "frmTitolo"},             {QStringLiteral("cmdUscita"), "frmUscita"},
        {QStringLiteral("cmdEdicolaInfo"), "frmEditorialeInfo"}, {QStringLiteral("CmdBarcode"), "frmBarcode"},
        {QStringLiteral("CmdResi"), "frmConfermaResa"},         {QStringLiteral("CmdPrintME"), "frmMancanzeEccedenze"},
        {QStringLiteral("cmdconai"), "frmInvioSMS"},
    };
    for (const auto& f : finestre)
        if (f.first == comando->objectName())
            return f.second;
    // No entry means that the control opens no registered window; disponibile() takes this as
    // available.
    return nullptr;
}

// Decides whether a control may be enabled at all. For example cmdRec is not in the table, so the
// answer is true, while CmdResi gets true only once frmConfermaResa is registered. ControlsEnabled
// and BollaLoad combine this with their own conditions.
bool disponibile(const QObject* comando)
{
    const char* finestra = finestraDi(comando);
    return !finestra || WindowRegistry::has(QString::fromLatin1(finestra));
}

}  // namespace

// Widgets are built first, then BollaInitialize dresses the grid and legend, and the signals are
// connected last, so nothing done while building can start a load or a count. No note is read
// here; that waits for Caricamento and its timer.
frmControlloBolla::frmControlloBolla(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmControlloBolla"));
    setWindowTitle(QStringLiteral("Controllo Bolla"));
    setModal(true);

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("File"));
    mnuEsci = file->addAction(QStringLiteral("Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    QMenu* impostazioni = menuBar->addMenu(QStringLiteral("Impostazioni"));
    mnuBarcode = impostazioni->addAction(QStringLiteral("Utilizzo del Barcode"));
    mnuBarcode->setObjectName(QStringLiteral("mnuBarcode"));
    mnuBarcode->setCheckable(true);
    // This menu is not added to the menu bar: eventFilter pops it up at the mouse position over
    // the grid.
    mnuSceltaDx = new QMenu(QStringLiteral("Scelta Rapida"), this);
    mnuSceltaDx->setObjectName(QStringLiteral("mnuSceltaDx"));
    mnuEliminaRiga = mnuSceltaDx->addAction(QStringLiteral("Elimina riga"));
    mnuEliminaRiga->setObjectName(QStringLiteral("mnuEliminaRiga"));

    // The note and its picker: usable whatever the state.
    FrameTB = new QFrame(this);
    FrameTB->setObjectName(QStringLiteral("FrameTB"));
    txtBolla = new QLineEdit(FrameTB);
    txtBolla->setObjectName(QStringLiteral("txtBolla"));
    txtBolla->setReadOnly(true);
    cmdBolle = pulsante(FrameTB, "cmdBolle", QStringLiteral("Lista F4..."));
    auto* tb = new QHBoxLayout(FrameTB);
    tb->setContentsMargins(0, 0, 0, 0);
    tb->addWidget(etichetta(FrameTB, "lblBolla", QStringLiteral("Bolla:")));
    tb->addWidget(txtBolla, 1);
    tb->addWidget(cmdBolle);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtBarcode = new QLineEdit(Frame1);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    txtDescrizioneTitolo = new QLineEdit(Frame1);
    txtDescrizioneTitolo->setObjectName(QStringLiteral("txtDescrizioneTitolo"));
    txtDescrizioneTitolo->setReadOnly(true);
    ViewOption[0] = new QRadioButton(QStringLiteral("Visualizza Tutte le Righe"), Frame1);
    ViewOption[1] = new QRadioButton(QStringLiteral("Visualizza solo le righe NON Spuntate"), Frame1);
    ViewOption[0]->setObjectName(QStringLiteral("ViewOption0"));
    ViewOption[1]->setObjectName(QStringLiteral("ViewOption1"));
    ViewOption[0]->setChecked(true);
    auto* f1 = new QGridLayout(Frame1);
    f1->setContentsMargins(0, 0, 0, 0);
    f1->addWidget(etichetta(Frame1, "lblBarcode", QStringLiteral("Cerca per BarCode F5:")), 0, 0);
    f1->addWidget(txtBarcode, 0, 1);
    f1->addWidget(etichetta(Frame1, "lblTitolo", QStringLiteral("Cerca per Titolo F6")), 1, 0);
    f1->addWidget(txtDescrizioneTitolo, 1, 1);
    f1->addWidget(ViewOption[0], 0, 2);
    f1->addWidget(ViewOption[1], 1, 2);
    f1->setColumnStretch(1, 1);

    QStringList captions;
    for (const Colonna& c : kColonne)
        captions << QString::fromUtf8(c.caption);
    // The model takes its captions in the order of kColonne, the same order BollaLoad relies on
    // when it fills cells by number.
    righe = new GrigliaRighe(captions, this);
    righe->setObjectName(QStringLiteral("righe"));
    grdRighe = new QTableView(this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->setModel(righe);
    grdRighe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->verticalHeader()->setVisible(false);
    grdRighe->verticalHeader()->setDefaultSectionSize(grdRighe->fontMetrics().height() + 6);
    // The grid's own context menu handling is off because the row menu is opened from the mouse
    // release in eventFilter, which first checks the conditions for offering it.
    grdRighe->setContextMenuPolicy(Qt::NoContextMenu);
    // Two filters are needed: key presses arrive at the view itself, while mouse events arrive at
    // its viewport.
    grdRighe->installEventFilter(this);
    grdRighe->viewport()->installEventFilter(this);

    fracaricamentobolla = new QFrame(this);
    fracaricamentobolla->setObjectName(QStringLiteral("fracaricamentobolla"));
    fracaricamentobolla->setFrameShape(QFrame::StyledPanel);
    lblcaricamentobolla = etichetta(fracaricamentobolla, "lblcaricamentobolla", QStringLiteral("Caricamento bolla in corso..."));
    PrgBarCaricamentoBolla = new QProgressBar(fracaricamentobolla);
    PrgBarCaricamentoBolla->setObjectName(QStringLiteral("PrgBarCaricamentoBolla"));
    auto* car = new QVBoxLayout(fracaricamentobolla);
    car->addWidget(lblcaricamentobolla);
    car->addWidget(PrgBarCaricamentoBolla);
    fracaricamentobolla->setVisible(false);

    LblTot = etichetta(this, "LblTot");
    LblTotFieg = etichetta(this, "LblTotFieg");
    LblTotAltri = etichetta(this, "LblTotAltri");
    LblTotcalc = etichetta(this, "LblTotcalc");
    LblTotCopie = etichetta(this, "LblTotCopie");
    lblTotRighe = etichetta(this, "lblTotRighe");
    for (QLabel* l : {LblTot, LblTotFieg, LblTotAltri, LblTotcalc, LblTotCopie}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(80);
    }
    auto* totali = new QGridLayout;
    totali->addWidget(etichetta(this, "lblTot", QStringLiteral("Totale Bolla:")), 0, 0);
    totali->addWidget(LblTot, 0, 1);
    totali->addWidget(etichetta(this, "lblTotFieg", QStringLiteral("Totale FIEG:")), 0, 2);
    totali->addWidget(LblTotFieg, 0, 3);
    totali->addWidget(etichetta(this, "lblTotAltri", QStringLiteral("Totale Altri:")), 0, 4);
    totali->addWidget(LblTotAltri, 0, 5);
    totali->addWidget(etichetta(this, "lblTotcalc", QStringLiteral("Totale Calcolato:")), 1, 0);
    totali->addWidget(LblTotcalc, 1, 1);
    totali->addWidget(etichetta(this, "lblTotCopie", QStringLiteral("Totale Copie:")), 1, 2);
    totali->addWidget(LblTotCopie, 1, 3);
    totali->addWidget(lblTotRighe, 1, 4, 1, 2);
    totali->setColumnStretch(6, 1);

    // The colour legend.
    picLegendaBox = new QFrame(this);
    picLegendaBox->setObjectName(QStringLiteral("picLegendaBox"));
    picLegendaBox->setFrameShape(QFrame::StyledPanel);
    auto* leg = new QGridLayout(picLegendaBox);
    int posto = 0;
    for (int i = 0; i < 11; ++i) {
        picLegenda[i] = new QFrame(picLegendaBox);
        picLegenda[i]->setObjectName(QStringLiteral("picLegenda%1").arg(i));
        picLegenda[i]->setFixedSize(18, 14);
        picLegenda[i]->setFrameShape(QFrame::Box);
        picLegenda[i]->setAutoFillBackground(true);
        lblLegenda[i] = etichetta(picLegendaBox, "lblLegenda", kLegenda[i].visibile ? ColoreRigaLegenda(kLegenda[i].colore) : QString());
        lblLegenda[i]->setObjectName(QStringLiteral("lblLegenda%1").arg(i));
        picLegenda[i]->setVisible(kLegenda[i].visibile);
        lblLegenda[i]->setVisible(kLegenda[i].visibile);
        if (kLegenda[i].visibile) {
            leg->addWidget(picLegenda[i], posto / 4, (posto % 4) * 2);
            leg->addWidget(lblLegenda[i], posto / 4, (posto % 4) * 2 + 1);
            ++posto;
        }
    }
    const QList<QPair<QIcon, QString>> icone = {{ControlloImmagini::NotEgual(), QStringLiteral("Quantità diversa")},
                                                {ControlloImmagini::Modify(), QStringLiteral("Riga controllata")},
                                                {ControlloImmagini::Allegato(), QStringLiteral("Titolo con allegato")}};
    for (const auto& [icona, testo] : icone) {
        auto* img = new QLabel(picLegendaBox);
        img->setPixmap(icona.pixmap(16, 16));
        leg->addWidget(img, posto / 4, (posto % 4) * 2);
        leg->addWidget(new QLabel(testo, picLegendaBox), posto / 4, (posto % 4) * 2 + 1);
        ++posto;
    }
    picLegendaBox->setVisible(false);

    fraInfo = new QFrame(this);
    fraInfo->setObjectName(QStringLiteral("fraInfo"));
    fraInfo->setFrameShape(QFrame::Box);
    fraInfo->setStyleSheet(QStringLiteral("QFrame#fraInfo { background: #ffffe1; }"));
    lblInfo = etichetta(fraInfo, "lblInfo");
    (new QHBoxLayout(fraInfo))->addWidget(lblInfo);
    fraInfo->setVisible(false);
    // This timer repeats by default, so its handler stops it after hiding the tip; one tip
    // therefore lasts about a second.
    TimerTip = new QTimer(this);
    TimerTip->setObjectName(QStringLiteral("TimerTip"));
    TimerTip->setInterval(1000);
    tmrShow = new QTimer(this);
    tmrShow->setObjectName(QStringLiteral("tmrShow"));
    tmrShow->setInterval(100);
    // A single delayed shot lets the window appear before the note is loaded or the picker opens
    // on top of it.
    tmrShow->setSingleShot(true);

    cmdLegenda = pulsante(this, "cmdLegenda", QStringLiteral("&Legenda"));
    cmdMessaggi = pulsante(this, "cmdMessaggi", QStringLiteral("&Messaggi"));
    CmdFU = pulsante(this, "CmdFU", QStringLiteral("&Titoli con fornito uguale a zero"));
    cmdNew = pulsante(this, "cmdNew", QStringLiteral("&Nuovo Uscita"));
    cmdTitolo = pulsante(this, "cmdTitolo", QStringLiteral("Dettaglio &Titolo..."));
    cmdUscita = pulsante(this, "cmdUscita", QStringLiteral("Dettaglio &Uscita..."));
    cmdEdicolaInfo = pulsante(this, "cmdEdicolaInfo", QStringLiteral("&Note Edicola ..."));
    CmdBarcode = pulsante(this, "CmdBarcode", QStringLiteral("Assegna &Barcode"));
    CmdPrenotazioni = pulsante(this, "CmdPrenotazioni", QStringLiteral("&Prenotaz. Clienti"));
    cmdAllPren = pulsante(this, "cmdAllPren", QStringLiteral("Prenotazioni"));
    cmdAllPren->setToolTip(QStringLiteral("Stampa di tutte le prenotazioni in bolla"));
    cmdconai = pulsante(this, "cmdconai", QStringLiteral("&Inviai SMS"));
    cmdconai->setToolTip(QStringLiteral("Invia Messaggi SMS"));
    CmdResi = pulsante(this, "CmdResi", QStringLiteral("Conferma &Resa"));
    CmdPrintME = pulsante(this, "CmdPrintME", QStringLiteral("&Manc.\\Ecc."));
    cmdPrintBolla = pulsante(this, "cmdPrintBolla", QStringLiteral("&Stampa Bolla"));
    cmdSpuntaRighe = pulsante(this, "cmdSpuntaRighe", QString());
    cmdSpuntaRighe->setIcon(ControlloImmagini::Modify());
    cmdSpuntaRighe->setToolTip(QStringLiteral("Spunta tutte le righe"));
    cmdRec = pulsante(this, "cmdRec", QStringLiteral("&Registra Bolla"));
    CmdClose = pulsante(this, "CmdClose", QStringLiteral("Chiudi"));
    // The controls BollaLoad switches off while it reads and switches on again at the end.
    // CmdClose is among them, so the failure path there has to enable it by itself.
    mComandiCaricamento = {CmdClose, txtBarcode, cmdPrintBolla, CmdBarcode, CmdFU, CmdPrenotazioni, CmdResi, CmdPrintME};

    auto* comandi = new QGridLayout;
    const QList<QPushButton*> ordine = {cmdTitolo, cmdUscita, cmdEdicolaInfo, CmdBarcode, CmdFU, cmdNew, CmdPrenotazioni, cmdAllPren,
                                        cmdconai, CmdResi, CmdPrintME, cmdMessaggi, cmdLegenda, cmdPrintBolla};
    // Seven buttons to a line: the fourteen commands make two lines, and cmdAllPren, at index 7,
    // opens the second one at column 0.
    for (int i = 0; i < ordine.size(); ++i)
        comandi->addWidget(ordine[i], i / 7, i % 7);
    auto* fondo = new QHBoxLayout;
    fondo->addLayout(totali, 1);
    fondo->addWidget(cmdSpuntaRighe);
    fondo->addWidget(cmdRec);
    fondo->addWidget(CmdClose);

    auto* v = new QVBoxLayout(this);
    v->setMenuBar(menuBar);
    v->addWidget(FrameTB);
    v->addWidget(Frame1);
    v->addWidget(etichetta(this, "lblRighe", QStringLiteral("Righe F7:")));
    v->addWidget(grdRighe, 1);
    v->addWidget(fracaricamentobolla);
    v->addWidget(picLegendaBox);
    v->addLayout(comandi);
    v->addLayout(fondo);
    resize(kFinestraLarghezzaMassima, 640);

    // Must follow the creation of cmdPrintBolla, the legend swatches, the model and the grid,
    // since it touches all of them.
    BollaInitialize();

    // Function keys reach the window whichever control has the focus (F1 is the program's own).
    const QList<QPair<int, std::function<void()>>> tasti = {
        {Qt::Key_F4, [this] { BolleList(); }},
        {Qt::Key_F5, [this] { txtBarcode->setFocus(); }},
        {Qt::Key_F6, [this] { if (IDBolla != 0) TitoloSearch(); }},
        {Qt::Key_F7, [this] { grdRighe->setFocus(); }},
    };
    // The connection keeps its own copy of the action, so the local list may go out of scope when
    // the constructor ends.
    for (const auto& [tasto, azione] : tasti) {
        auto* s = new QShortcut(QKeySequence(tasto), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, azione);
    }

    connect(tmrShow, &QTimer::timeout, this, [this] { tmrShow_Timer(); });
    connect(TimerTip, &QTimer::timeout, this, [this] {
        TimerTip->stop();
        fraInfo->setVisible(false);
    });
    // The clicked signal comes from the user's click and not from setChecked, so code can set the
    // option without causing a load. Code that does want the reload, as in cmdRec_Click, calls
    // ViewOption_Click itself.
    connect(ViewOption[0], &QRadioButton::clicked, this, [this] { ViewOption_Click(0); });
    connect(ViewOption[1], &QRadioButton::clicked, this, [this] { ViewOption_Click(1); });
    // Follows the user's moves in the grid by mouse or keyboard. Changes made by the program raise
    // GrigliaInAggiornamento first and are ignored here; without that test ItemSelect, which moves
    // the current row itself, would come back through this handler.
    connect(grdRighe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& attuale) {
        if (GrigliaInAggiornamento || !attuale.isValid())
            return;
        // Row numbers in this class start at 1, with 0 meaning no row, while the model's rows
        // start at 0. Model row 0 is therefore row 1 here.
        RigaCorrente = attuale.row() + 1;
        ItemSelect(RigaCorrente);
    });
    connect(grdRighe, &QTableView::doubleClicked, this, [this] {
        InsertQta();
        if (BarcodeControllo)
            txtBarcode->setFocus();
    });
    // The text is copied before the search, which may open the counting window, and the field is
    // emptied afterwards so that the next code starts from a blank field, found or not.
    connect(txtBarcode, &QLineEdit::returnPressed, this, [this] {
        const QString codice = txtBarcode->text();
        TitoloFindWithBarcode(codice);
        txtBarcode->clear();
    });
    FocusHighlightAttach(txtBarcode);
    // The button for a new issue is hidden while another note is being picked; BolleList decides
    // at its end whether it comes back.
    connect(cmdBolle, &QPushButton::clicked, this, [this] {
        cmdNew->setVisible(false);
        BolleList();
    });
    connect(cmdLegenda, &QPushButton::clicked, this, [this] { picLegendaBox->setVisible(!picLegendaBox->isVisible()); });
    connect(cmdMessaggi, &QPushButton::clicked, this, [this] { MsgBox(TestoMessaggi, vbInformation, QStringLiteral("Messaggi")); });
    connect(cmdSpuntaRighe, &QPushButton::clicked, this, [this] { cmdSpuntaRighe_Click(); });
    connect(cmdRec, &QPushButton::clicked, this, [this] { cmdRec_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(mnuEsci, &QAction::triggered, this, [this] { reject(); });
    connect(mnuBarcode, &QAction::triggered, this, [this] { mnuBarcode_Click(); });
    connect(mnuEliminaRiga, &QAction::triggered, this, [this] { mnuEliminaRiga_Click(); });

    // The commands that open another window pass what it needs and wait for it.
    connect(CmdFU, &QPushButton::clicked, this, [this] { PubbDisponibiliShow(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        if (IDBolla == 0)
            MsgBox(QStringLiteral("E' necessario selezionare una bolla di riferimento"), vbExclamation, ProgramTitle());
        else
            FinestraApri(QStringLiteral("frmFornituraExtra"), {{"IDDL", IDDL}, {"IDBolla", IDBolla}}, false);
        if (BarcodeControllo)
            txtBarcode->setFocus();
    });
    // The key is read from the cell of the selected row, so with no row selected the command does
    // nothing.
    connect(cmdTitolo, &QPushButton::clicked, this, [this] {
        if (RigaCorrente > 0)
            FinestraApri(QStringLiteral("frmTitolo"), {{"IDProd", cella(RigaCorrente, QStringLiteral("IDProd")).toInt()}}, false);
    });
    connect(cmdUscita, &QPushButton::clicked, this, [this] {
        if (RigaCorrente > 0)
            FinestraApri(QStringLiteral("frmUscita"),
                         {{"IDProd", cella(RigaCorrente, QStringLiteral("IDProd")).toInt()},
                          {"IDUscita", cella(RigaCorrente, QStringLiteral("IDUscita")).toInt()}},
                         true);
    });
    connect(cmdEdicolaInfo, &QPushButton::clicked, this, [this] {
        if (RigaCorrente > 0)
            FinestraApri(QStringLiteral("frmEditorialeInfo"), {{"IDUscita", IDUscita}, {"Modify", true}}, true);
    });
    // When the window reports through ret that a barcode was assigned, only the row's hidden
    // Barcode cell is updated. That is enough for TitoloFindWithBarcode to find the row straight
    // away, with no reload of the note.
    connect(CmdBarcode, &QPushButton::clicked, this, [this] {
        if (RigaCorrente > 0) {
            FinestraApri(QStringLiteral("frmBarcode"), {{"IDUscita", IDUscita}}, false);
            if (QWidget* w = WindowRegistry::existing(QStringLiteral("frmBarcode")); w && w->property("ret").toBool())
                ItemSetProperty(righe, RigaCorrente, QStringLiteral("Barcode"), w->property("BarCode").toString());
        }
        txtBarcode->setFocus();
    });
    connect(CmdResi, &QPushButton::clicked, this, [this] { ConfermaResaShow(); });
    connect(CmdPrintME, &QPushButton::clicked, this, [this] { MancanzeEccedenzeShow(); });
    connect(cmdPrintBolla, &QPushButton::clicked, this, [this] { cmdPrintBolla_Click(); });
    connect(CmdPrenotazioni, &QPushButton::clicked, this, [this] { PrenotazioniStampa(false); });
    connect(cmdAllPren, &QPushButton::clicked, this, [this] { PrenotazioniStampa(true); });
    // All the note's reservations are printed first, and the message window opens after that. With
    // no row selected the print only reports the error and the window still opens.
    connect(cmdconai, &QPushButton::clicked, this, [this] {
        PrenotazioniStampa(true);
        FinestraApri(QStringLiteral("frmInvioSMS"), {}, false);
    });
}

frmControlloBolla::~frmControlloBolla() = default;

// ---- Opening ----

void frmControlloBolla::Caricamento()
{
    // The flag and the radio button must agree, because BollaLoad filters by the flag while the
    // user sees the button. setChecked does not raise clicked, so no load starts from here.
    TutteLeRighe = true;
    ViewOption[0]->setChecked(true);
    picLegendaBox->setVisible(false);
    BollaInitialize();
    txtBolla->setText(IDBolla != 0 ? DescBolla : QString());
    LblTot->clear();
    LblTotFieg->clear();
    LblTotAltri->clear();
    LblTotcalc->clear();
    LblTotCopie->clear();
    lblTotRighe->clear();
    cmdNew->setVisible(false);
    // The commands stay off until BollaSelect has a note to work on; the picker and the close
    // button remain usable, so the user can choose a note or leave.
    ControlsEnabled(false);
    BarcodeControllo = BarcodeControlloGet();
    mnuBarcode->setChecked(BarcodeControllo);
    tmrShow->start();
}

void frmControlloBolla::tmrShow_Timer()
{
    tmrShow->stop();
    // Closed before its timer came: nothing to open for it.
    if (!isVisible())
        return;
    // The opener's note is loaded directly. With IDBolla at 0 the picker opens instead, and if the
    // user cancels it the window stays empty with its commands off.
    if (IDBolla != 0)
        BollaSelect(IDBolla, DescBolla);
    else
        BolleList();
}

// The single way into a note, used by the timer and by the picker. The members are set before
// loading because later commands, such as counting, closing and printing, read the note from
// IDBolla and DescBolla and not from a parameter.
void frmControlloBolla::BollaSelect(int bolla, const QString& descrizione)
{
    txtBolla->setText(descrizione);
    IDBolla = bolla;
    DescBolla = descrizione;
    // Has to come before BollaLoad. This enables every available command in its list, cmdRec
    // included, and the load then narrows that to what the note and its selected row allow; in the
    // opposite order a note not ready to be closed would get its close command back.
    ControlsEnabled(true);
    BollaLoad(IDBolla);
}

void frmControlloBolla::BolleList()
{
    QWidget* bolle = Finestre::PreparaSegnalando("BolleList", QStringLiteral("frmBolle"), {{"TipoBolla", 1}});
    if (!bolle)
        return;
    const bool scelta = Finestre::ModaleRet(bolle);
    const int bolla = bolle->property("IDBolla").toInt();
    // The picker's choice counts only when it was confirmed. Picking the note already open does
    // not reload it, so the selected row and the filter are kept.
    if (scelta && bolla != IDBolla)
        BollaSelect(bolla, bolle->property("DescrizioneBolla").toString());
    // Reached after a cancelled choice too, so that cmdBolle, which hid the button, gets it back
    // when the open note's distributor allows it.
    cmdNew->setVisible(IDBolla != 0 && Regola999);
}

// ---- Loading ----

void frmControlloBolla::BollaInitialize()
{
    // Printing stays off while the grid is empty; BollaLoad enables it again once the rows are in
    // place. Called on its own, as in Caricamento, this leaves the print command disabled.
    cmdPrintBolla->setEnabled(false);
    for (int i = 0; i < 11; ++i) {
        // The swatches are plain frames that paint their background from the palette, which works
        // because the constructor turned on autoFillBackground for them.
        QPalette p = picLegenda[i]->palette();
        p.setColor(QPalette::Window, QColor::fromRgb(QRgb(ColoreRigaRgb(kLegenda[i].colore))));
        picLegenda[i]->setPalette(p);
    }
    righe->svuota();
    for (int c = 0; c < kNumeroColonne; ++c)
        ListaReportColonna(grdRighe->horizontalHeader(), c, kColonne[c].twips);
    grdRighe->horizontalHeader()->setStretchLastSection(true);
}

// Reads the note in one pass, replaces the grid's rows, then sets the totals, the commands and the
// selection from what was read. It also serves as the refresh after closing, after a change of
// filter and when a count finds the stored note changed. Returns false if the read failed, after
// telling the user.
bool frmControlloBolla::BollaLoad(int IDDocumento)
{
    for (QWidget* w : mComandiCaricamento)
        w->setEnabled(false);
    BollaRegistrata = false;
    // Override cursors are stacked, so each of these needs exactly one restore: the failure
    // handler does it on one path and the last lines do it on the other. A new early return in
    // between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdRighe->setVisible(false);
    PrgBarCaricamentoBolla->setValue(0);
    // Lets the disabled commands and the hidden grid be painted before the database read blocks
    // the window. User input is left out, so a click or key cannot start a second load inside this
    // one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    BollaControllo b;
    const bool caricata = ProceduraCon("BollaLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        b = BollaCarica(cn, IDDocumento, TutteLeRighe);
        return true;
    }, [&](const Failure& f) {
        // Undoes what was set before the read, and does so before the message box, so the user
        // does not answer it under a wait cursor.
        QApplication::restoreOverrideCursor();
        grdRighe->setVisible(true);
        // Whatever failed, the user may close the window or pick another note.
        CmdClose->setEnabled(true);
        cmdBolle->setEnabled(true);
        MsgBox(QStringLiteral("Impossibile caricare la bolla: ") + f.descrizione, vbExclamation, ProgramTitle());
        return false;
    });
    if (!caricata)
        return false;

    // The distributor is taken from the note itself; ConfermaResaShow and the window for an extra
    // supply pass it on afterwards.
    IDDL = b.IDDL;
    Regola999 = b.Regola999;
    // The lower limit of 1 matters for an empty note: a progress bar whose minimum and maximum are
    // both 0 shows a busy animation instead of a value.
    PrgBarCaricamentoBolla->setMaximum(qMax<int>(1, b.Righe.size()));
    fracaricamentobolla->setVisible(!b.Righe.isEmpty());
    BollaRegistrata = b.Registrata;
    // A closed note can no longer be ticked or closed, so both commands disappear; QtaInsert tests
    // the same BollaRegistrata flag before it accepts a count.
    cmdSpuntaRighe->setVisible(!BollaRegistrata);
    cmdRec->setVisible(!BollaRegistrata);
    data_bolla_public = b.Data.isValid() ? b.Data.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    // A total missing in the note leaves the label blank, which keeps it distinct from a real
    // total of zero.
    LblTot->setText(b.TotaleBolla.isNull() ? QString() : importoTesto(b.TotaleBolla));
    LblTotFieg->setText(b.TotaleFIEG.isNull() ? QString() : importoTesto(b.TotaleFIEG));
    LblTotAltri->setText(b.TotaleAltri.isNull() ? QString() : importoTesto(b.TotaleAltri));

    // Emptying and refilling the model can move the grid's current row. The flag keeps the
    // selection handler from running ItemSelect on rows that are about to be replaced.
    GrigliaInAggiornamento = true;
    BollaInitialize();
    if (b.Righe.isEmpty())
        MsgBox(QStringLiteral("Dalla Ricerca la Bolla risulta essere vuota"), vbExclamation, QStringLiteral("Bolla Vuota"));
    // The whole note reaches the grid at once.
    const int cMod = colonna(QStringLiteral("Mod"));
    const int cCopiePV = colonna(QStringLiteral("Copie PV"));
    const int cAllegato = colonna(QStringLiteral(" "));
    const int cChiave = colonna(QStringLiteral("IDDocumentoRiga"));
    QList<GrigliaRighe::Riga> tabella;
    tabella.reserve(b.Righe.size());
    // One brush a colour for the whole note, shared by its rows' cells.
    QHash<int, QBrush> sfondi;
    for (const RigaControllo& r : b.Righe) {
        const int rgb = ColoreRigaRgb(r.Colore);
        auto sfondo = sfondi.find(rgb);
        // A negative colour means none and gives an empty brush. A note of 300 rows in four
        // colours creates four brushes, and the other rows find theirs in the table.
        if (sfondo == sfondi.end())
            sfondo = sfondi.insert(rgb, rgb < 0 ? QBrush() : QBrush(QColor::fromRgb(QRgb(rgb))));
        GrigliaRighe::Riga riga(kNumeroColonne);
        for (int c = 0; c < kNumeroColonne; ++c) {
            riga[c].allineamento = kColonne[c].allineamento;
            riga[c].sfondo = *sfondo;
        }
        // The texts by the columns' order above.
        static_assert(kNumeroColonne == 20);
        riga[1].intero(r.NumeroRiga);
        riga[2].testo = r.Testata;
        riga[3].testo = r.NumeroCopertina;
        riga[4].importo(r.PrezzoCopertina);
        riga[5].intero(r.CopieDL);
        riga[6].intero(r.CopiePV);
        riga[7].intero(r.Venduto);
        riga[8].intero(r.Prenotate);
        // The mark is not only for the eye: ItemButtonsEnabled enables the returns command when
        // this cell is neither empty nor "0".
        if (r.IDUscitaResa != 0)
            riga[9].testo = QStringLiteral("**");
        riga[10].intero(r.IDUscita);
        riga[11].intero(r.IDProd);
        riga[12].testo = r.Barcode;
        riga[13].importo(r.PrezzoNetto);
        riga[14].intero(r.IDDocumentoRiga);
        riga[15].intero(r.IDUscitaResa);
        riga[16].testo = r.Sottotitolo;
        // The key column is number 14 and does two jobs: its text is the row's key, and its value
        // is the movement reason, which InsertQta reads back through RuoloValore. Setting one must
        // not be mistaken for setting the other.
        riga[cChiave].valore = r.IDCausaleMovimento;
        if (r.Spuntata)
            riga[cMod].icona = ControlloImmagini::Modify();
        if (r.Diversa())
            riga[cCopiePV].icona = ControlloImmagini::NotEgual();
        if (r.ConAllegato())
            riga[cAllegato].icona = ControlloImmagini::Allegato();
        tabella << std::move(riga);
    }
    righe->righeImposta(std::move(tabella));
    PrgBarCaricamentoBolla->setValue(PrgBarCaricamentoBolla->maximum());
    GrigliaInAggiornamento = false;
    LblTotcalc->setText(NumeroTestoRegionale(b.TotaleCalcolato.toSql()));
    LblTotCopie->setText(QString::number(b.TotaleCopie));

    fracaricamentobolla->setVisible(false);
    grdRighe->setVisible(true);
    // Must precede ItemSelect: this enables the reservations and returns commands for any row, and
    // ItemSelect then disables them again if the selected row has nothing for them.
    for (QWidget* w : mComandiCaricamento)
        w->setEnabled(disponibile(w));
    RigaCorrente = Righe() > 0 ? 1 : 0;
    ItemSelect(RigaCorrente);
    // ItemSelect(0) clears only the row number and the row key. The issue and title are cleared
    // here, so that an empty note does not keep those of the note shown before.
    if (RigaCorrente == 0) {
        IDUscita = 0;
        IDProd = 0;
        ItemButtonsEnabled(0);
    }
    grdRighe->setFocus();
    lblTotRighe->setText(QStringLiteral("Totale righe: ") + QString::number(Righe()));
    TestoMessaggi = b.Messaggi;
    cmdMessaggi->setEnabled(!TestoMessaggi.isEmpty());
    RegistrabileMostra(b.Registrabile);
    // Replaces the focus given to the grid just above when barcode use is switched on, so that the
    // next scan lands in the right field.
    if (BarcodeControllo)
        txtBarcode->setFocus();
    cmdNew->setVisible(Regola999);
    cmdNew->setEnabled(disponibile(cmdNew));
    QApplication::restoreOverrideCursor();
    return true;
}

// Keeps the close command and the filter in step, both after a load and after the totals are read
// again: when one is enabled the other is not.
void frmControlloBolla::RegistrabileMostra(bool registrabile)
{
    cmdRec->setEnabled(registrabile);
    // Only rows not yet ticked: none are left once the note may be closed.
    ViewOption[1]->setEnabled(!registrabile);
}

// The totals are asked of the database and not added up from the grid, because with the filter on
// the grid may hold only the rows not yet ticked. Call it after a stored change, once the grid has
// been updated.
void frmControlloBolla::TotaliMostra()
{
    return ProceduraCon("TotBollaCalcolato", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        LblTotcalc->setText(NumeroTestoRegionale(TotBollaCalcolato(cn, IDBolla).toSql()));
        LblTotCopie->setText(QString::number(TotCopieBollaFornite(cn, IDBolla)));
        RegistrabileMostra(DocumentoIsRegistrable(cn, IDBolla));
    }, [&](const Failure&) {
        // If it cannot be established that the note may be closed, closing is refused until a
        // later reading succeeds.
        cmdRec->setEnabled(false);
    });
}

// ---- Cells and rows ----

int frmControlloBolla::colonna(const QString& caption) const
{
    return righe->colonna(caption);
}

QString frmControlloBolla::cella(int Row, const QString& caption) const
{
    return ItemGetProperty(righe, Row, caption);
}

int frmControlloBolla::Righe() const
{
    return righe->rowCount();
}

// Row counts from 1. A row out of range or an unknown caption is ignored, and an empty icon
// removes the one shown, which QtaInsert uses when the quantities agree again.
void frmControlloBolla::ItemSetImage(int Row, const QString& Caption, const QIcon& picture)
{
    const int c = colonna(Caption);
    if (Row < 1 || Row > Righe() || c < 0)
        return;
    righe->setData(righe->index(Row - 1, c), picture, Qt::DecorationRole);
}

void frmControlloBolla::ItemBackColorSet(int Row, int rgb)
{
    if (Row < 1 || Row > Righe())
        return;
    // The colour is set cell by cell because the model holds a background for each cell. A
    // negative colour clears it by storing an empty value.
    for (int c = 0; c < righe->columnCount(); ++c)
        righe->setData(righe->index(Row - 1, c), rgb < 0 ? QVariant() : QVariant(QBrush(QColor::fromRgb(QRgb(rgb)))), Qt::BackgroundRole);
}

// Adds a row from tab-separated text in column order. Missing cells become empty and surplus ones
// are dropped: a text with two fields fills columns 0 and 1 and leaves the other 18 blank. No
// icon, colour or movement reason is set.
void frmControlloBolla::InserisciRiga(const QString& Riga)
{
    const QStringList celle = Riga.split(QLatin1Char('\t'));
    GrigliaRighe::Riga riga(kNumeroColonne);
    for (int c = 0; c < kNumeroColonne; ++c) {
        riga[c].testo = c < celle.size() ? celle[c] : QString();
        riga[c].allineamento = kColonne[c].allineamento;
    }
    righe->rigaAggiungi(std::move(riga));
}

// Makes a row current for the whole window: it moves the grid's selection, copies the row's keys
// into the members and adjusts the commands that depend on the row. Row counts from 1; 0 or a
// number past the end means no selection and leaves RigaCorrente and IDDocumentoRiga at 0, which
// InsertQta and the delete command treat as nothing to do.
void frmControlloBolla::ItemSelect(int Row)
{
    if (Row > 0 && Row <= Righe()) {
        // The earlier value is restored, not simply set to false, so a call made in the middle of
        // a larger grid update does not end that update's protection too soon.
        const bool prima = GrigliaInAggiornamento;
        GrigliaInAggiornamento = true;
        const QModelIndex indice = righe->index(Row - 1, 0);
        grdRighe->selectionModel()->setCurrentIndex(indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grdRighe->scrollTo(indice);
        GrigliaInAggiornamento = prima;
        RigaCorrente = Row;
        if (!cella(Row, QStringLiteral("IDDocumentoRiga")).isEmpty()) {
            IDDocumentoRiga = cella(Row, QStringLiteral("IDDocumentoRiga")).toInt();
            IDUscita = cella(Row, QStringLiteral("IDUscita")).toInt();
            IDProd = cella(Row, QStringLiteral("IDProd")).toInt();
            Barcode = cella(Row, QStringLiteral("Barcode"));
            ItemButtonsEnabled(Row);
            const QString sottotitolo = cella(Row, QStringLiteral("Sottotitolo"));
            if (!sottotitolo.isEmpty()) {
                // The rectangle is in the viewport's coordinates, while the tip is a child of the
                // window, so the point has to be mapped before it is used.
                const QRect r = grdRighe->visualRect(indice);
                const QPoint p = grdRighe->viewport()->mapTo(this, r.topLeft());
                InfoTipShow(QStringLiteral("Sottotitolo:") + sottotitolo, p.x(), p.y());
            }
        }
        return;
    }
    RigaCorrente = 0;
    IDDocumentoRiga = 0;
}

// Shows a small text for about a second near a point given in window coordinates. An empty text
// just hides the tip.
void frmControlloBolla::InfoTipShow(const QString& testo, int x, int y)
{
    // The countdown of the previous tip is stopped first; otherwise it could hide the new one
    // before its time.
    TimerTip->stop();
    if (testo.isEmpty()) {
        fraInfo->setVisible(false);
        return;
    }
    lblInfo->setText(testo);
    fraInfo->adjustSize();
    // Placed 20 pixels below the given point, so a row whose top is at 200 gets its tip at 220.
    // The frame belongs to no layout, hence the explicit size and position and the raise above the
    // other widgets.
    fraInfo->move(x, y + 20);
    fraInfo->raise();
    fraInfo->setVisible(true);
    TimerTip->start();
}

// Only two commands depend on the row's contents. Reservations need a "Prenotaz." cell that is
// neither empty nor "0", and returns need the same of "Resa". A row number of 0 changes nothing.
void frmControlloBolla::ItemButtonsEnabled(int Row)
{
    if (Row <= 0)
        return;
    const QString prenotate = cella(Row, QStringLiteral("Prenotaz."));
    CmdPrenotazioni->setEnabled(disponibile(CmdPrenotazioni) && !prenotate.isEmpty() && prenotate != QLatin1String("0"));
    const QString resa = cella(Row, QStringLiteral("Resa"));
    CmdResi->setEnabled(disponibile(CmdResi) && !resa.isEmpty() && resa != QLatin1String("0"));
}

void frmControlloBolla::ControlsEnabled(bool Flag)
{
    // The note's box and picker and "Chiudi" stay usable whatever the state.
    const QList<QWidget*> controlli = {Frame1, grdRighe, cmdLegenda, cmdMessaggi, CmdFU, cmdNew, cmdTitolo, cmdUscita, cmdEdicolaInfo,
                                       CmdBarcode, CmdPrenotazioni, cmdAllPren, cmdconai, CmdResi, CmdPrintME, cmdPrintBolla,
                                       cmdSpuntaRighe, cmdRec};
    // Disabling Frame1 also disables the search fields and the filter options inside it, so they
    // need no entries of their own in the list.
    for (QWidget* w : controlli)
        w->setEnabled(Flag && disponibile(w));
    for (QAction* a : {mnuEsci, mnuBarcode, mnuEliminaRiga})
        a->setEnabled(Flag);
    cmdBolle->setEnabled(true);
    CmdClose->setEnabled(true);
}

// The filter is applied while reading the note, not by hiding grid rows, so a change of option
// needs a full load.
void frmControlloBolla::ViewOption_Click(int Index)
{
    TutteLeRighe = Index == 0;
    BollaLoad(IDBolla);
}

// ---- Searching ----

void frmControlloBolla::TitoloSearch()
{
    // The picker offers the titles of this note's rows: it is given the note, never a query.
    QWidget* cerca = Finestre::PreparaSegnalando("TitoloSearch", QStringLiteral("frmTitoloSearch"),
                                                 {{"Sorgente", QStringLiteral("RigheDocumento")}, {"IDDocumento", IDBolla}});
    if (!Finestre::ModaleRet(cerca))
        return;
    const int titolo = cerca->property("IDProd").toInt();
    // Only the description to display is read here. A failure of this step does not stop the
    // search, because the row is found by the title's key.
    Procedura("TitoloSearch", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        txtDescrizioneTitolo->setText(getTestataDescrizioneIDProd(cn, titolo));
    });
    const bool trovato = TitoloRigaSelect(titolo);
    txtDescrizioneTitolo->clear();
    // A title whose row is not shown is not counted on whatever row was selected before.
    if (!trovato) {
        MsgBox(QStringLiteral("Il titolo scelto non ha righe tra quelle visualizzate"), vbExclamation, ProgramTitle());
        return;
    }
    InsertQta();
}

// Rows are tried from the top, so when a title has several rows the first one shown is selected.
// Returns false without touching the selection if none matches.
bool frmControlloBolla::TitoloRigaSelect(int titolo)
{
    for (int r = 1; r <= Righe(); ++r)
        if (cella(r, QStringLiteral("IDProd")).toInt() == titolo) {
            ItemSelect(r);
            return true;
        }
    return false;
}

// The code must equal the row's Barcode cell exactly, and the first match is used. A match goes
// straight on to the count, so scanning a code is enough to open it; only the rows currently shown
// are searched.
void frmControlloBolla::TitoloFindWithBarcode(const QString& codice)
{
    for (int r = 1; r <= Righe(); ++r) {
        if (cella(r, QStringLiteral("Barcode")) == codice) {
            RigaCorrente = r;
            ItemSelect(r);
            // Gives the focus to the grid so that Enter counts the row again; with barcode use on,
            // the focus goes back to the field for the next scan after the count.
            grdRighe->setFocus();
            InsertQta();
            if (BarcodeControllo)
                txtBarcode->setFocus();
            return;
        }
    }
    MsgBox(QStringLiteral("Barcode non trovato"), vbExclamation, ProgramTitle());
}

// ---- Counting ----

void frmControlloBolla::InsertQta()
{
    // The common entrance for double click, Enter, barcode and title search. It relies on
    // ItemSelect having set both members.
    if (IDDocumentoRiga == 0 || RigaCorrente <= 0)
        return;
    // The row's own reason decides, even when the note has other rows of its issue.
    const int causale = righe->index(RigaCorrente - 1, colonna(QStringLiteral("IDDocumentoRiga"))).data(GrigliaRighe::RuoloValore).toInt();
    const int copieDL = cella(RigaCorrente, QStringLiteral("Copie DL")).toInt();
    // A row whose reason and quantity do not call for a count is passed over without any message.
    if (!RigaDaContare(causale, copieDL))
        return;
    QtaInsert(IDDocumentoRiga, copieDL, cella(RigaCorrente, QStringLiteral("Copie PV")).toInt(), RigaCorrente);
}

// Asks for the quantity received, stores it and brings the row up to date. The grid changes only
// after the database has accepted the count, and the window's answer is ignored unless its ret is
// true.
void frmControlloBolla::QtaInsert(int riga, int CopieDL, int CopiePV, int Row)
{
    Q_UNUSED(CopieDL);
    if (BollaRegistrata)
        return;
    auto* copie = Finestre::PreparaSegnalando<frmMancanzaEccedenzaCopie>("QtaInsert", QStringLiteral("frmMancanzaEccedenzaCopie"));
    if (!copie)
        return;
    copie->Qta = CopiePV;
    copie->lblDescrizione->setText(cella(Row, QStringLiteral("Testata")));
    copie->lblNumero->setText(QStringLiteral(" N. ") + cella(Row, QStringLiteral("Numero")));
    copie->lblPrezzo->setText(cella(Row, QStringLiteral("Prezzo")) + QStringLiteral(" €"));
    copie->exec();
    if (!copie->ret)
        return;

    ConteggioEsito esito;
    // Nothing of the count was stored: the grid stays as it was.
    if (!Procedura("InsertQta", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The stored state is checked again while saving, because the note may have been closed,
        // or the row removed, since the grid was loaded. The outcome comes back in esito,
        // separately from a technical failure.
        esito = ConteggioRegistra(cn, IDBolla, riga, copie->Qta);
        return true;
    })) {
        MsgBox(QStringLiteral("Errore nell'inserimento della Mancanza\\Eccedenza"), vbExclamation, ProgramTitle());
        return;
    }
    // The grid no longer matches what is stored, so the note is loaded again and shows itself as
    // closed.
    if (esito.stato == ConteggioEsito::BollaChiusa) {
        MsgBox(QStringLiteral("La bolla è stata chiusa: il conteggio non è stato registrato"), vbExclamation, ProgramTitle());
        BollaLoad(IDBolla);
        return;
    }
    if (esito.stato == ConteggioEsito::RigaMancante) {
        MsgBox(QStringLiteral("La riga non è più nella bolla: il conteggio non è stato registrato"), vbExclamation, ProgramTitle());
        BollaLoad(IDBolla);
        return;
    }
    // A warning, not an exit: the row is still refreshed below with the quantity the database
    // reports.
    if (esito.RitiroRifiutato)
        MsgBox(QStringLiteral("Mancanza Già spedita impossibile da Eliminare"), vbCritical | vbOKOnly, QStringLiteral("Elimina"));
    GrigliaInAggiornamento = true;
    // Takes the quantity from the outcome and not from the window, so the grid shows what was
    // really stored.
    ItemSetProperty(righe, Row, QStringLiteral("Copie PV"), QString::number(esito.CopiePV));
    // With 10 copies from the distributor and a count of 8 the icon for a difference appears; a
    // later count of 10 passes an empty icon and removes it.
    ItemSetImage(Row, QStringLiteral("Copie PV"),
                 cella(Row, QStringLiteral("Copie DL")).toInt() != esito.CopiePV ? ControlloImmagini::NotEgual() : QIcon());
    ItemSetImage(Row, QStringLiteral("Mod"), ControlloImmagini::Modify());
    GrigliaInAggiornamento = false;
    ItemSelect(Row);
    TotaliMostra();
}

void frmControlloBolla::cmdSpuntaRighe_Click()
{
    if (MsgBox(QStringLiteral("Sei sicuro di spuntare tutte le righe ?"), vbYesNo | vbExclamation, QStringLiteral("Attenzione")) == vbNo)
        return;
    // Only the rows shown are collected. With the filter on this is still enough, since the rows
    // left out are those already ticked.
    QList<int> chiavi;
    for (int r = 1; r <= Righe(); ++r)
        chiavi << cella(r, QStringLiteral("IDDocumentoRiga")).toInt();
    // The ticks are stored in one call before any icon is drawn; if that fails the grid stays as
    // it was.
    if (!Procedura("cmdSpuntaRighe_Click", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        DocumentoRigaSpunta(cn, chiavi, true);
        return true;
    }))
        return;
    GrigliaInAggiornamento = true;
    for (int r = 1; r <= Righe(); ++r)
        ItemSetImage(r, QStringLiteral("Mod"), ControlloImmagini::Modify());
    GrigliaInAggiornamento = false;
    ItemSelect(RigaCorrente);
    TotaliMostra();
}

// ---- Closing and deleting ----

void frmControlloBolla::cmdRec_Click()
{
    // The whole note is put back on view before the question, so the user confirms what is about
    // to be closed and not a filtered part of it. The handler is called explicitly because
    // setChecked raises no clicked signal.
    if (!ViewOption[0]->isChecked()) {
        ViewOption[0]->setChecked(true);
        ViewOption_Click(0);
    }
    if (MsgBox(QStringLiteral("Questa operazione conferma la chiusura della Bolla.\r\nUna Bolla chiusa non può essere più modificata.\r\n"
                              "Vuoi chiudere la Bolla visualizzata ?"),
               vbYesNo | vbExclamation, QStringLiteral("Conferma chiusura Bolla"))
        == vbNo)
        return;
    // Nothing was stored on a failure: the note stays open.
    const bool chiusa = ProceduraCon("CmdRec", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        BollaChiudi(cn, IDBolla);
        return true;
    }, [&](const Failure& f) {
        MsgBox(QStringLiteral("Impossibile chiudere la bolla: ") + f.descrizione, vbExclamation, ProgramTitle());
        return false;
    });
    if (!chiusa)
        return;
    // Reading the note again brings in its closed state, which hides the tick and close commands
    // and makes QtaInsert refuse further counts.
    BollaLoad(IDBolla);
}

// Deletes the selected row from the note, asking a second time if the row has claims for missing
// or surplus copies attached. The grid row goes only after the database has confirmed the
// deletion.
void frmControlloBolla::mnuEliminaRiga_Click()
{
    if (RigaCorrente <= 0 || IDDocumentoRiga == 0)
        return;
    if (MsgBox(QStringLiteral(" Sei sicuro di elimiare questa riga?"), vbYesNo | vbExclamation, QStringLiteral("Eliminazione richiamo resa")) == vbNo)
        return;
    const bool eliminata = Procedura("ResaExtraDelete", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // An empty type means no claim, so there is no second question. "M" asks about missing
        // copies, any other value about surplus ones. Answering no returns false, which ends the
        // command just as a failed deletion does.
        const QString tipo = RigaRichiestaTipo(cn, IDBolla, IDDocumentoRiga);
        if (!tipo.isEmpty()
            && MsgBox(tipo == QLatin1String("M") ? QStringLiteral("Sono presenti mancanze, eliminarle?") : QStringLiteral("Sono presenti eccedenze, eliminarle?"),
                      vbYesNo | vbQuestion, QStringLiteral("Elimina Riga"))
                   == vbNo)
            return false;
        return FornitoDelete(cn, IDBolla, IDDocumentoRiga);
    });
    if (!eliminata)
        return;
    righe->removeRow(RigaCorrente - 1);
    // While the model removes a row the grid may already move to a neighbour, and the selection
    // handler then sees its number before the rows shift: deleting row 4 can leave 5 recorded for
    // what becomes row 4. The members are therefore cleared and set again from the grid's current
    // index, read after the removal.
    RigaCorrente = 0;
    IDDocumentoRiga = 0;
    IDUscita = 0;
    const QModelIndex attuale = grdRighe->currentIndex();
    ItemSelect(attuale.isValid() ? attuale.row() + 1 : 0);
    lblTotRighe->setText(QStringLiteral("Totale righe: ") + QString::number(Righe()));
    TotaliMostra();
}

void frmControlloBolla::mnuBarcode_Click()
{
    BarcodeControllo = !BarcodeControllo;
    // A checkable action has already toggled itself when it is triggered; this makes it follow the
    // member, which decides where the focus goes after a count.
    mnuBarcode->setChecked(BarcodeControllo);
    BarcodeControlloSet(BarcodeControllo);
}

// ---- Prints ----

void frmControlloBolla::cmdPrintBolla_Click()
{
    // The two totals are passed as the texts on view, so they appear as they were last loaded.
    if (!StampaBollaFornito(mStampa, IDBolla, LblTotFieg->text(), LblTotAltri->text()))
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Stampa Bolla"));
}

// Prints the reservations for the selected row's issue, or for the whole note when Tutte is true.
// A selected row is required in both cases.
void frmControlloBolla::PrenotazioniStampa(bool Tutte)
{
    // The issue comes from the selected row, for the whole note too.
    if (RigaCorrente <= 0) {
        ErrorReport(Tutte ? QStringLiteral("cmdAllPren_Click") : QStringLiteral("CmdPrenotazioni_Click"),
                    QStringLiteral("Nessuna riga selezionata"));
        return;
    }
    const int uscita = cella(RigaCorrente, QStringLiteral("IDUscita")).toInt();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the wait cursor and pending repaints show before the print work starts, with user input
    // held back so that no command can run in the meantime.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    PrenotazioniPrint(mStampa, uscita, Tutte, IDBolla, DescBolla);
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmControlloBolla::Chiusura()
{
    // The last print's preview goes with the window.
    mStampa.reset();
}

// ---- Linked windows ----

void frmControlloBolla::PubbDisponibiliShow()
{
    if (IDBolla == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare una Bolla "), vbOKOnly, ProgramTitle());
        return;
    }
    Procedura("PubbDisponibiliShow",
              [&] { Finestre::ModaleMostra(Finestre::Prepara(QStringLiteral("frmPubbDisponibili"), {{"IDBolla", IDBolla}})); });
}

// Opens the returns window on the return note that belongs to this note and its distributor, at
// the issue linked to the selected row. The lookups and the opening share one guarded block, so if
// finding the return note fails the window is not opened.
void frmControlloBolla::ConfermaResaShow()
{
    if (RigaCorrente <= 0)
        return;
    const int uscitaResa = cella(RigaCorrente, QStringLiteral("IDUscitaResa")).toInt();
    Procedura("ConfermaResaShow", [&] {
        const int resa = getIDBollaResa(IDBolla, IDDL);
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QString titolo = DocumentoGetTitolo(cn, resa);
        Finestre::ModaleMostra(
            Finestre::Prepara(QStringLiteral("frmConfermaResa"), {{"IDBolla", resa}, {"DescBolla", titolo}, {"IDUscita", uscitaResa}}));
    });
    txtBarcode->setFocus();
}

void frmControlloBolla::MancanzeEccedenzeShow()
{
    // The list's ret: a claim of the note was deleted or added, so the rows show it.
    const bool cambiata = Procedura("MancanzeEccedenzeShow", false, [&] {
        QWidget* lista = Finestre::Prepara(QStringLiteral("frmMancanzeEccedenze"), {{"IDDocumento", IDBolla}});
        Finestre::ModaleMostra(lista);
        // Read once the modal window has closed, as it tells whether anything changed there; a
        // failure counts as no change and so causes no reload.
        return Finestre::CampoGet(lista, "ret").toBool();
    });
    if (cambiata)
        BollaLoad(IDBolla);
}

// Prepares a window with the given fields, shows it modally and, when barcodeDopo is true, returns
// the focus to the barcode field. If the window could not be prepared nothing else happens, and
// the focus stays where it was.
void frmControlloBolla::FinestraApri(const QString& nome, const CampiFinestra& campi, bool barcodeDopo)
{
    QWidget* finestra = Finestre::PreparaSegnalando("FinestraApri", nome, campi);
    if (!finestra)
        return;
    Finestre::ModaleMostra(finestra);
    if (barcodeDopo)
        txtBarcode->setFocus();
}

// Adds two gestures to the grid: Enter counts the selected row, and a right click opens the row
// menu. Whatever is not handled goes on to the base class.
bool frmControlloBolla::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdRighe && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            InsertQta();
            // The key is consumed, so neither the table nor the dialog acts on Enter a second
            // time.
            return true;
        }
    }
    // The row menu is offered only to the distributors whose counts set the stock.
    if (watched == grdRighe->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton && Regola999 && IDBolla != 0) {
            const QModelIndex sotto = grdRighe->indexAt(m->position().toPoint());
            // The row under the pointer is selected before the menu opens, because the delete
            // command works on the current row and not on the mouse position. A click below the
            // last row keeps the selection as it is.
            if (sotto.isValid() && sotto.row() + 1 != RigaCorrente)
                ItemSelect(sotto.row() + 1);
            mnuSceltaDx->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}
