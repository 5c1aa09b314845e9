/*
 * Runs the bar's till: product blocks, the open bill of the chosen place, search and keypad
 * fields, and the closing of the bill. A block click, a code or a product chosen in a secondary
 * window ends in righeRegistra, which stores the lines and shows them. Hidden data on each bill
 * row keeps what was last read or stored; confirming, deleting and closing pass it on, so that a
 * change made elsewhere is noticed and the bill read again. tavolopos holds the place, mPronta an
 * issue the lookup has already read, and mQtaProposta marks a quantity the keypad may replace.
 */
#include "bar/frmNevariBar.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

#include "bar/BarAspetto.h"
#include "bar/BarConto.h"
#include "bar/BarOrdine.h"
#include "bar/frmBarResto.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/CNevari.h"
#include "core/Globals.h"
#include "core/Registratori.h"
#include "core/Schermo.h"
#include "core/WindowRegistry.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/SerialPortSetup.h"
#include "parties/BadgeMovimenti.h"
#include "sales/VenditaRegole.h"
#include "sales/registers/RegistratoreInvio.h"

namespace {

// The chosen place is written in green (32768).
const QString kColoreScelto = QStringLiteral("color: #008000");
constexpr int kGiacenzaPositiva = 0xC0FFC0;
constexpr int kGiallo = 65535;
constexpr int kGiacenzaNulla = 0x8080FF;
// Each number serves as index into Option1, as button id and as the place key under which an order
// is read. 0 is labelled "BANCO", 100 "Conto", and 1 to 6 show their own number.
const int kPosti[] = {0, 1, 2, 3, 4, 5, 6, 100};
// A bill row's stored line, kept on its issue cell: the key, and the quantity and amount stored
// when the screen last read or wrote it.
constexpr int kRuoloRiga = Qt::UserRole;
// Compared with the server's lines in righeRegistra, so they must hold what is stored and not what
// the cell displays, which can differ when amounts are recalculated.
constexpr int kRuoloQta = Qt::UserRole + 1;
constexpr int kRuoloImporto = Qt::UserRole + 2;


// Changes only the field's base colour. The palette is a copy, so it has to be set back on the
// widget to take effect.
void sfondo(QWidget* w, int colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ColoreWindows(colore));
    w->setPalette(p);
}

// "########0.00"
// Money to the cent as the money format rounds it: halves away from zero.
QString dueDecimali(const Currency& c) { return c.centesimi().toString(2).replace(QLatin1Char('.'), QLatin1Char(',')); }

// A quantity as typed: no trailing zeros, a decimal comma.
QString quantitaTesto(const Currency& c)
{
    // The loop stops once the point is gone, so zeros of the whole part survive: 1.5000 gives
    // "1,5", and 10.0000 loses its zeros, then the point, and gives "10".
    QString s = c.toString(4);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

QTableWidgetItem* cella(const QString& testo)
{
    auto* i = new QTableWidgetItem(testo);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

QString testoCella(const QTableWidget* g, int riga, int colonna)
{
    // A cell that never got an item reads as empty text, so callers can convert it without a null
    // check of their own.
    const QTableWidgetItem* i = g->item(riga, colonna);
    return i ? i->text() : QString();
}


// Wait cursor for the lifetime of the object, given back on each way out, early returns included.
// Methods that call one another may each hold one, because Qt stacks override cursors.
struct Cursore {
    Cursore() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Cursore() { QApplication::restoreOverrideCursor(); }
};

ImpostazioniVendita impostazioniBar()
{
    ImpostazioniVendita i;
    i.prefissiBanco = {gBancoBarcode, gBancoBarcode1};
    i.soloFornite = gNumDL >= 2;
    // A 13-digit code with several supplied add-ons sells the highest one.
    i.ultimaUscita = true;
    return i;
}

}  // namespace

frmNevariBar::frmNevariBar(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmNevariBar"));
    setWindowTitle(QStringLiteral("Nevari"));
    auto* radice = new QVBoxLayout(this);
    mnuOpzioni = new QMenuBar(this);
    QMenu* opzioni = mnuOpzioni->addMenu(QStringLiteral("Opzioni"));
    mnuCreaLista = opzioni->addAction(QStringLiteral("Crea Lista"));
    mnuNevariBar = opzioni->addAction(QStringLiteral("Configurazione"));
    connect(mnuCreaLista, &QAction::triggered, this, &frmNevariBar::mnuCreaLista_Click);
    connect(mnuNevariBar, &QAction::triggered, this, &frmNevariBar::mnuNevariBar_Click);
    radice->setMenuBar(mnuOpzioni);

    auto* corpo = new QHBoxLayout;
    radice->addLayout(corpo, 1);

    // Blocks: two pages of six, block k + 6 over block k.
    auto* blocchi = new QGridLayout;
    corpo->addLayout(blocchi, 2);
    // Blocks k and k + 6 share one cell of the layout: k = 4 and k = 10 both land in row 1, column
    // 1. Only visibility separates the two pages, so exactly one of each pair should be visible.
    // Columns 0 and 2 of each grid are hidden and hold the button number and the product key.
    for (int k = 0; k < kBlocchiBar; ++k) {
        Frame1[k] = new QGroupBox(this);
        Frame1[k]->setObjectName(QStringLiteral("Frame1_%1").arg(k));
        Grid1[k] = new QTableWidget(0, 3, Frame1[k]);
        Grid1[k]->setObjectName(QStringLiteral("Grid1_%1").arg(k));
        Grid1[k]->horizontalHeader()->hide();
        Grid1[k]->verticalHeader()->hide();
        Grid1[k]->setColumnHidden(0, true);
        Grid1[k]->setColumnHidden(2, true);
        Grid1[k]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        Grid1[k]->setSelectionBehavior(QAbstractItemView::SelectRows);
        Grid1[k]->horizontalHeader()->setStretchLastSection(false);
        Grid1[k]->setColumnWidth(1, 187);
        Grid1[k]->setMouseTracking(true);
        CmdAltri[k] = new QPushButton(QStringLiteral("Altri"), Frame1[k]);
        auto* l = new QVBoxLayout(Frame1[k]);
        l->addWidget(Grid1[k], 1);
        l->addWidget(CmdAltri[k], 0, Qt::AlignRight);
        blocchi->addWidget(Frame1[k], (k % 6) / 3, k % 3);
        connect(Grid1[k], &QTableWidget::cellClicked, this, [this, k] { Grid1_Click(k); });
        connect(CmdAltri[k], &QPushButton::clicked, this, [this, k] { CmdAltri_Click(k); });
    }
    // Spans all the cells of the blocks and is created after them, so it lies on top. Caricamento
    // shows it as a cover while the blocks are filled, and Caricaliste hides it when done.
    Frame2 = new QGroupBox(QStringLiteral("Frame2"), this);
    blocchi->addWidget(Frame2, 0, 0, 2, 3);

    auto* destra = new QVBoxLayout;
    corpo->addLayout(destra, 1);
    Frame8 = new QGroupBox(QStringLiteral("Conto Aperto"), this);
    auto* conto = new QGridLayout(Frame8);
    TxtDisplay = new QLineEdit(Frame8);
    TxtDisplay->setReadOnly(true);
    MSFlexGrid1 = new QTableWidget(0, 4, Frame8);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("Prodotto"), QStringLiteral("Q."), QStringLiteral("Prezzo"), QString()});
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setColumnWidth(0, 193);
    MSFlexGrid1->setColumnWidth(1, 37);
    MSFlexGrid1->setColumnWidth(2, 53);
    // The hidden fourth column holds the issue key and, as item data, the stored line's key,
    // quantity and amount. Code that adds a row must fill this cell before calling salvataSegna.
    MSFlexGrid1->setColumnHidden(3, true);
    // The title gives way, so that the amount is whole however narrow the bill's frame.
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(20);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    MSFlexGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    TextPezzi = new QLineEdit(Frame8);
    TextPezzi->setReadOnly(true);
    TextTOT = new QLineEdit(Frame8);
    TextTOT->setReadOnly(true);
    CmdScontrino = new QPushButton(QStringLiteral("&Scontrino"), Frame8);
    CmdBarFattura = new QPushButton(QStringLiteral("&Fattura"), Frame8);
    CmdElimina = new QPushButton(QStringLiteral("&Elimina"), Frame8);
    CmdBarResto = new QPushButton(QStringLiteral("&Resto"), Frame8);
    conto->addWidget(TxtDisplay, 0, 0, 1, 4);
    conto->addWidget(MSFlexGrid1, 1, 0, 4, 4);
    conto->addWidget(new QLabel(QStringLiteral("Pz:"), Frame8), 5, 0);
    conto->addWidget(TextPezzi, 5, 1);
    conto->addWidget(new QLabel(QStringLiteral("Tot: €"), Frame8), 5, 2);
    conto->addWidget(TextTOT, 5, 3);
    int r = 0;
    for (QPushButton* b : {CmdScontrino, CmdBarFattura, CmdElimina, CmdBarResto})
        conto->addWidget(b, r++, 4);
    connect(CmdScontrino, &QPushButton::clicked, this, &frmNevariBar::CmdScontrino_Click);
    connect(CmdBarFattura, &QPushButton::clicked, this, &frmNevariBar::CmdBarFattura_Click);
    connect(CmdElimina, &QPushButton::clicked, this, &frmNevariBar::CmdElimina_Click);
    connect(CmdBarResto, &QPushButton::clicked, this, &frmNevariBar::CmdBarResto_Click);
    // The places are one group wherever their buttons lie; so are the payment kinds.
    auto* posti = new QButtonGroup(this);
    // Radio buttons under the same parent exclude one another by default, and some of the places
    // are moved into another frame by their layout. Two explicit groups keep a choice of payment
    // from unticking the place and keep the places exclusive across frames.
    auto* pagamenti = new QButtonGroup(this);
    for (int p : kPosti) {
        const QString testo = p == 0 ? QStringLiteral("BANCO") : p == 100 ? QStringLiteral("&Conto") : QString::number(p);
        Option1[p] = new QRadioButton(testo, this);
        Option1[p]->setObjectName(QStringLiteral("Option1_%1").arg(p));
        posti->addButton(Option1[p], p);
        connect(Option1[p], &QRadioButton::clicked, this, [this, p] { Option1_Click(p); });
    }
    conto->addWidget(Option1[100], 4, 4);
    conto->addWidget(Option1[0], 5, 4);
    destra->addWidget(Frame8, 2);

    auto* pagamento = new QHBoxLayout;
    const char* tipi[] = {"Contanti", "Card", "Bonifico"};
    for (int i = 0; i < 3; ++i) {
        OptTipoPagamento[i] = new QRadioButton(QString::fromLatin1(tipi[i]), this);
        pagamenti->addButton(OptTipoPagamento[i], i);
        pagamento->addWidget(OptTipoPagamento[i]);
        connect(OptTipoPagamento[i], &QRadioButton::clicked, this, [this, i] { OptTipoPagamento_Click(i); });
    }
    destra->addLayout(pagamento);

    Frame6 = new QGroupBox(this);
    auto* ricerca = new QGridLayout(Frame6);
    txtBarcode = new QLineEdit(Frame6);
    txtBarcode->setObjectName(QStringLiteral("txtBarcode"));
    txtComboBox = new QLineEdit(Frame6);
    txtComboBox->setReadOnly(true);
    lstComboBox = new QListWidget(Frame6);
    lstComboBox->hide();
    cboUscite = new QComboBox(Frame6);
    cmdCerca = new QPushButton(QStringLiteral("Cerca"), Frame6);
    CmdCleanArticolo = new QPushButton(QStringLiteral("&X"), Frame6);
    CmdCleanArticolo->setToolTip(QStringLiteral("Nuova ricerca"));
    txtGiacenza = new QLineEdit(Frame6);
    txtGiacenza->setReadOnly(true);
    TextPz = new QLineEdit(Frame6);
    TextPrezzo = new QLineEdit(Frame6);
    ricerca->addWidget(new QLabel(QStringLiteral("Barcode"), Frame6), 0, 0);
    ricerca->addWidget(txtBarcode, 0, 1, 1, 3);
    ricerca->addWidget(CmdCleanArticolo, 0, 4);
    ricerca->addWidget(new QLabel(QStringLiteral("Prodotto"), Frame6), 1, 0);
    ricerca->addWidget(txtComboBox, 1, 1, 1, 3);
    ricerca->addWidget(cmdCerca, 1, 4);
    ricerca->addWidget(lstComboBox, 2, 1, 1, 4);
    ricerca->addWidget(cboUscite, 3, 1, 1, 4);
    ricerca->addWidget(new QLabel(QStringLiteral("Giac."), Frame6), 4, 0);
    ricerca->addWidget(txtGiacenza, 4, 1);
    ricerca->addWidget(new QLabel(QStringLiteral("Qta."), Frame6), 4, 2);
    ricerca->addWidget(TextPz, 4, 3);
    ricerca->addWidget(new QLabel(QStringLiteral("Prezzo"), Frame6), 5, 2);
    ricerca->addWidget(TextPrezzo, 5, 3);
    auto* tastiera = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        CmdNum[i] = new QPushButton(QString::number(i), Frame6);
        // Lays the digits out as on a calculator: 7 gives row (9-7)/3 = 0 and column 6%3 = 0, 5
        // gives row 1 and column 1, 1 gives row 2 and column 0. Zero would break the formula and
        // gets the fourth row by itself.
        tastiera->addWidget(CmdNum[i], i == 0 ? 3 : (9 - i) / 3, i == 0 ? 0 : (i - 1) % 3);
    }
    CmdVirgola = new QPushButton(QStringLiteral(","), Frame6);
    CmdCancTesto = new QPushButton(QStringLiteral("C"), Frame6);
    CmdPrezzo = new QPushButton(QStringLiteral("Prezzo"), Frame6);
    cmdINVIO = new QPushButton(QStringLiteral("Invio"), Frame6);
    tastiera->addWidget(CmdVirgola, 3, 1);
    tastiera->addWidget(CmdCancTesto, 3, 2);
    tastiera->addWidget(CmdPrezzo, 0, 3);
    tastiera->addWidget(cmdINVIO, 1, 3, 3, 1);
    ricerca->addLayout(tastiera, 6, 0, 1, 5);
    for (int i = 0; i < 10; ++i)
        connect(CmdNum[i], &QPushButton::clicked, this, [this, i] { CmdNum_Click(i); });
    connect(CmdVirgola, &QPushButton::clicked, this, &frmNevariBar::CmdVirgola_Click);
    connect(CmdCancTesto, &QPushButton::clicked, this, &frmNevariBar::CmdCancTesto_Click);
    connect(CmdPrezzo, &QPushButton::clicked, this, &frmNevariBar::CmdPrezzo_Click);
    connect(cmdINVIO, &QPushButton::clicked, this, &frmNevariBar::cmdINVIO_Click);
    // The keypad's buttons never take the focus, so that a field keeps its selection.
    for (QPushButton* b : CmdNum)
        b->setFocusPolicy(Qt::NoFocus);
    for (QPushButton* b : {CmdVirgola, CmdCancTesto, CmdPrezzo})
        b->setFocusPolicy(Qt::NoFocus);
    destra->addWidget(Frame6, 2);

    txttesto = new QLineEdit(this);
    txttesto->setReadOnly(true);
    txttesto->hide();

    auto* basso = new QHBoxLayout;
    for (int p = 1; p <= 6; ++p)
        basso->addWidget(Option1[p]);
    CambiaBlocchi = new QCheckBox(QStringLiteral(" 1 - 6"), this);
    Command9 = new QPushButton(QStringLiteral("Mappa Tavoli"), this);
    connect(Command9, &QPushButton::clicked, this, &frmNevariBar::Command9_Click);
    cmdChiudi = new QPushButton(QStringLiteral("Torna a Nevari"), this);
    basso->addWidget(CambiaBlocchi);
    basso->addWidget(Command9);
    basso->addWidget(cmdChiudi);
    radice->addLayout(basso);
    stbStatus = new QStatusBar(this);
    stbStatus->showMessage(QStringLiteral("Info"));
    stbStatus->addPermanentWidget(new QLabel(QStringLiteral("Utente"), stbStatus));
    radice->addWidget(stbStatus);

    // Shows blocks 7 to 12 when ticked and 1 to 6 when not: with the box ticked, k = 7 matches and
    // is shown while k = 1 is hidden. The signal comes only from the user, so Caricamento has to
    // reset the text and the visibility itself.
    connect(CambiaBlocchi, &QCheckBox::clicked, this, [this](bool spuntato) {
        CambiaBlocchi->setText(spuntato ? QStringLiteral("  7 - 12") : QStringLiteral("  1 - 6"));
        for (int k = 0; k < kBlocchiBar; ++k)
            Frame1[k]->setVisible((k >= 6) == spuntato);
    });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCerca, &QPushButton::clicked, this, &frmNevariBar::cmdCerca_Click);
    connect(CmdCleanArticolo, &QPushButton::clicked, this, &frmNevariBar::CmdCleanArticolo_Click);
    // Clearing the box also changes its index, to -1. That case is left out, or emptying the
    // fields would look up an issue that is not there.
    connect(cboUscite, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            cboUscite_Click();
    });
    connect(lstComboBox, &QListWidget::itemDoubleClicked, this, [this] {
        DebugLog(QStringLiteral("lstComboBox_DblClick"));
        titoloScelto(true);
    });
    // These fields get their focus, key and mouse handling from eventFilter instead of from
    // subclasses. A field added to that method needs to be listed here as well.
    for (QObject* o : {static_cast<QObject*>(txtBarcode), static_cast<QObject*>(txtComboBox), static_cast<QObject*>(lstComboBox),
                       static_cast<QObject*>(txttesto), static_cast<QObject*>(TextPz), static_cast<QObject*>(TextPrezzo)})
        o->installEventFilter(this);
    // The hover label follows the mouse over a block and hides over anything else.
    setMouseTracking(true);
    for (int k = 0; k < kBlocchiBar; ++k) {
        Grid1[k]->viewport()->installEventFilter(this);
        Frame1[k]->setMouseTracking(true);
        Frame1[k]->installEventFilter(this);
    }
    for (QGroupBox* f : {Frame6, Frame8}) {
        f->setMouseTracking(true);
        f->installEventFilter(this);
    }
    // Enter belongs to the fields, never to a default button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    // Owned by the window and kept for its whole life; scontrinoInvia only configures it before a
    // receipt is sent.
    mPortaRegistratore = new QSerialPort(this);
    resize(kFinestraLarghezzaMassima, 700);
}

frmNevariBar::~frmNevariBar() = default;

// Gives the issue's data, from mPronta when it holds that very issue and from the database
// otherwise. The key is compared so that data left by one lookup can never be shown for another
// issue.
bool frmNevariBar::maschera(Connection& cn, int IDUscita, UscitaMaschera* u)
{
    if (mPronta && mPronta->IDUscita == IDUscita) {
        *u = *mPronta;
        return true;
    }
    return UscitaMascheraLoad(cn, IDUscita, u);
}

void frmNevariBar::Caricamento()
{
    tavolopos = kTavoloBanco;
    descTavolo = QStringLiteral(" CASSA CORRENTE");
    txttesto->hide();
    // setChecked does not emit clicked, so Option1_Click is not run here. The place, its caption,
    // its style and the bill are therefore set by this method and by Caricaliste.
    Option1[kTavoloBanco]->setChecked(true);
    Option1[kTavoloBanco]->setText(QStringLiteral("BANCO"));
    for (int p : kPosti)
        Option1[p]->setStyleSheet(p == kTavoloBanco ? kColoreScelto : QString());
    // What the buttons show is what the receipt uses.
    OptTipoPagamento[0]->setChecked(true);
    gTipoPagamentoScontrino = 0;
    CambiaBlocchi->setChecked(false);
    CambiaBlocchi->setText(QStringLiteral(" 1 - 6"));
    // The first page in view, the second under it until the toggle is ticked.
    for (int k = 0; k < kBlocchiBar; ++k)
        Frame1[k]->setVisible(k < 6);
    Frame2->setVisible(true);
    // The fields are emptied before the lists are loaded. Caricaliste reads tavolopos and
    // descTavolo, so both must already be set when it is called.
    PulisciArticolo(true);
    Caricaliste();
}

// Fills all the blocks and the bill of the place tavolopos again from the database. It is also
// called after secondary windows close, since they may have changed lists or orders. Selection and
// scroll position of the bill are lost, so a caller that wants a line selected must do that
// afterwards.
void frmNevariBar::Caricaliste()
{
    Cursore c;
    // The blocks are filled again: the label would stand over a button no grid row holds.
    txttesto->hide();
    MSFlexGrid1->setRowCount(0);
    TxtDisplay->setText(descTavolo);
    TextTOT->setText(FormatImporto(Currency()));
    Procedura("Caricaliste", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        for (int k = 0; k < kBlocchiBar; ++k) {
            const BloccoBar b = BloccoLeggi(cn, k);
            QTableWidget* g = Grid1[k];
            g->setRowCount(0);
            if (!b.pulsanti.isEmpty())
                Frame1[k]->setTitle(b.Descreizione + QStringLiteral(" [") + QString::number(k + 1) + QStringLiteral("]"));
            for (const PulsanteBar& p : b.pulsanti) {
                const int n = g->rowCount();
                g->insertRow(n);
                g->setItem(n, 0, cella(QString::number(p.IDPosizione + 1)));
                g->setItem(n, 1, cella(p.Descrizione));
                // A button without a product gets an empty key. Grid1_Click reads that as 0 and
                // sells nothing.
                g->setItem(n, 2, cella(p.IDProdotto ? QString::number(p.IDProdotto) : QString()));
                for (int col = 0; col < 3; ++col) {
                    g->item(n, col)->setBackground(ColoreWindows(p.Sfondoriga));
                    g->item(n, col)->setForeground(ColoreWindows(p.ColoreRiga));
                }
            }
        }
        // Uses the connection already open for the blocks. ordineMostra appends to the grid, which
        // is why the bill was emptied at the top of this method.
        ordineMostra(cn, tavolopos, true);
    });
    // Stands after the guarded work, so that the cover also goes away when the loading stopped at
    // a failure.
    Frame2->setVisible(false);
}

void frmNevariBar::Option1_Click(int indice)
{
    Cursore c;
    // Emptied before the reading, so that a failed query leaves an empty bill and not the lines of
    // the former place under the new caption.
    MSFlexGrid1->setRowCount(0);
    TextPezzi->setText(QStringLiteral("0"));
    TextTOT->setText(QStringLiteral("0"));
    Procedura("Option1_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ordineMostra(cn, indice, false);
    });
    Option1[kTavoloBanco]->setText(indice == kTavoloBanco ? QStringLiteral("BANCO") : QStringLiteral("CASSA"));
    if (indice == kTavoloSospeso)
        descTavolo = QStringLiteral(" CONTO SOSPESO");
    else if (indice == kTavoloBanco)
        descTavolo = QStringLiteral(" CONTO CORRENTE");
    else
        descTavolo = QStringLiteral(" TAVOLO N ") + QString::number(indice);
    // From here on, confirming, deleting and closing work on the new place. The assignment follows
    // the reading and is made even when that failed, so that the state agrees with the button that
    // is ticked.
    tavolopos = indice;
    TxtDisplay->setText(descTavolo);
    if (!Option1[indice]->isChecked())
        Option1[indice]->setChecked(true);
    for (int p : kPosti)
        Option1[p]->setStyleSheet(p == indice ? kColoreScelto : QString());
}

// The activation shows each line's unit price times its quantity, a chosen place its stored
// amount. The lines read before a failing one stay on screen.
void frmNevariBar::ordineMostra(Connection& cn, int IDTavolo, bool ricalcolato)
{
    OrdineBar o;
    std::optional<Failure> errore;
    // A failure is kept aside, the lines read so far are shown with their total, and only then is
    // it thrown again for the caller to report. Rows are added to whatever the grid holds, so each
    // caller empties it first.
    Confine([&] { OrdineLeggi(cn, IDTavolo, &o); }, [&](const Failure& f) { errore = f; });
    // The total is that of the amounts shown, each to the cent, as the sale records them.
    Currency totale;
    for (const RigaOrdine& r : o.righe) {
        const int n = MSFlexGrid1->rowCount();
        // Rounded line by line and then added, so that the total equals the sum of the amounts the
        // customer sees. With a unit price of 0.3333 and quantity 3, the line is 0.9999, shown and
        // added as 1.00.
        const Currency importo = (ricalcolato ? r.PrezzoUnitario * r.Qta : r.PrezzoRiga).centesimi();
        MSFlexGrid1->insertRow(n);
        MSFlexGrid1->setItem(n, 0, cella(r.Testata));
        MSFlexGrid1->setItem(n, 1, cella(quantitaTesto(r.Qta)));
        MSFlexGrid1->setItem(n, 2, cella(ricalcolato ? dueDecimali(importo) : FormatImporto(importo)));
        MSFlexGrid1->setItem(n, 3, cella(QString::number(r.IDUscita)));
        // The stored amount is kept here even when the cell shows the recalculated one, because
        // righeRegistra later compares it with the amount on the server.
        salvataSegna(n, r.IDRiga, r.Qta, r.PrezzoRiga);
        totale += importo;
    }
    ultimaRigaMostra();
    TextPezzi->setText(quantitaTesto(o.Pezzi));
    TextTOT->setText(FormatImporto(totale));
    if (errore)
        throw *errore;
}

void frmNevariBar::OptTipoPagamento_Click(int indice)
{
    // The index follows the order of the buttons: 0 for "Contanti", 1 for "Card", 2 for
    // "Bonifico". scontrinoInvia reads the global when the receipt is sent.
    gTipoPagamentoScontrino = indice;
    QCoreApplication::processEvents();
}

// Takes the place from the ticked button and not from tavolopos; with no button ticked it falls
// back to the counter.
int frmNevariBar::tavoloCorrente()
{
    for (int p : kPosti)
        if (Option1[p]->isChecked())
            return p;
    return kTavoloBanco;
}

void frmNevariBar::giacenzaMostra(const QVariant& giacenza)
{
    txtGiacenza->setText(quantitaTesto(Currency::fromVariant(giacenza)));
    // Only a stock above zero gets the positive colour; zero and negative stock share the other
    // one.
    sfondo(txtGiacenza, Currency::fromVariant(giacenza) > Currency() ? kGiacenzaPositiva : kGiacenzaNulla);
}

void frmNevariBar::prodottoMostra(const UscitaMaschera& u)
{
    giacenzaMostra(u.Giacenza);
    txtComboBox->setText(u.Testata);
    txtBarcode->setText(ColonnaTesto(u.BarcodeAddon));
    TextPrezzo->setText(FormatImporto(Currency::fromVariant(u.PrezzoCopertina)));
}

void frmNevariBar::Grid1_Click(int indice)
{
    if (!primavolta) {
        primavolta = true;
        return;
    }
    QTableWidget* g = Grid1[indice];
    const int riga = g->currentRow();
    if (riga < 0)
        return;
    // An empty key cell converts to 0, which skips the lookup below and ends the click without a
    // sale.
    const int IDProd = testoCella(g, riga, 2).toInt();
    Cursore c;
    ProceduraCon("SalvaVenditaBarInTABBarTavoliOrdini", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const int IDUscita = IDProd ? UscitaPulsanteScegli(cn, IDProd, Clock::today()) : 0;
        UscitaMaschera u;
        if (IDUscita == 0 || !UscitaMascheraLoad(cn, IDUscita, &u))
            return;
        // Must run before the lines are built: it fills TextPrezzo, and the price and the quantity
        // "1" are then taken from the fields as text. The description of the line is the button's
        // caption, not the issue's title.
        prodottoMostra(u);
        TextPz->setReadOnly(false);
        TextPz->setText(QStringLiteral("1"));
        const QList<NuovaRiga> righe = RigheConAbbinate(cn, IDUscita, testoCella(g, riga, 1), TextPz->text(), TextPrezzo->text());
        righeRegistra(righe);
        // Lets the first keypad digit replace the proposed "1". Without the flag, pressing 3 would
        // make the quantity 13, since the focus is moved to the code field and the selection does
        // not mark it any more.
        mQtaProposta = true;
        txtBarcode->setFocus(Qt::OtherFocusReason);
        PulisciBarcode();
        // Added up again from the rows, which is right both when righeRegistra appended the lines
        // and when it had to read the whole bill again.
        totaleRicalcola();
    }, [&](const Failure& f) {
        BarErroreMostra(f, QStringLiteral(" - Salva Vendita Bar In TAB BarTavoliOrdini"));
    });
}

void frmNevariBar::CmdAltri_Click(int indice)
{
    // Set to "cancelled" before the window opens, so that closing it in a way that sets nothing
    // counts as no sale. Only a choice in that window turns it to 0 and fills Uscitaaltri.
    Annulla1Vendi0 = 1;
    QWidget* altri = Finestre::PreparaSegnalando("CmdAltri_Click", QStringLiteral("frmDettaglioBar"), {{"numeroblocco", indice}});
    if (!altri)
        return;
    Finestre::ModaleMostra(altri, this);
    // A window opened from the bar has closed: the blocks and the order are read again.
    Caricaliste();
    // The sale follows the reload. The other way round, the reload would rebuild the grid and lose
    // the new line's selection.
    if (Annulla1Vendi0.toInt() != 1)
        SalvaVenditaBarInTABBarTavoliOrdini(Uscitaaltri);
}

// Sells one piece of a product chosen from a block's full list. Unlike a click on a block, it
// builds a single line from the issue's own title and cover price, selects it, and leaves the
// focus on the quantity so that it can be changed at once.
void frmNevariBar::SalvaVenditaBarInTABBarTavoliOrdini(int IDProd)
{
    Cursore c;
    Procedura("SalvaVenditaBarInTABBarTavoliOrdini", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const int IDUscita = UscitaAltriScegli(cn, IDProd, Clock::today());
        UscitaMaschera u;
        if (IDUscita == 0 || !UscitaMascheraLoad(cn, IDUscita, &u))
            return;
        prodottoMostra(u);
        NuovaRiga r;
        r.IDUscita = IDUscita;
        r.Descrizione = u.Testata;
        r.QtaTesto = QStringLiteral("1");
        r.Qta = Currency(1);
        r.PrezzoUnitario = Currency::fromVariant(u.PrezzoCopertina);
        r.PrezzoRiga = r.PrezzoUnitario;
        // Tells whether righeRegistra read the bill again. In that case ordineMostra has already
        // written a total that includes the new line, and adding the price here would count it
        // twice. Otherwise a total of 4,50 and a line of 1,20 become 5,70.
        bool riletto = false;
        const int n = righeRegistra({r}, &riletto);
        if (!riletto) {
            Currency totale;
            Currency::parse(TextTOT->text(), &totale);
            TextTOT->setText(FormatImporto(totale + r.PrezzoRiga));
        }
        MSFlexGrid1->setCurrentCell(n, 0);
        TextPz->setReadOnly(false);
        TextPz->setText(QStringLiteral("1"));
        mQtaProposta = true;
        TextPz->setFocus(Qt::OtherFocusReason);
        TextPz->selectAll();
    });
    // Also reached when nothing was sold, so that the blocks do not keep a current row from the
    // choice.
    DESELEZIONATUTTI();
}

void frmNevariBar::DESELEZIONATUTTI()
{
    // Grids without a current row are left alone; the others go back to their first row and keep
    // their column.
    for (QTableWidget* g : Grid1)
        if (g->currentRow() >= 0)
            g->setCurrentCell(0, g->currentColumn());
}

// Records on the row what the database holds for it. It must be called after each read or write of
// the line, or the next comparison takes the bar's own change for one made elsewhere. The cell in
// column 3 must exist already.
void frmNevariBar::salvataSegna(int riga, qint64 IDRiga, const Currency& qta, const Currency& importo)
{
    QTableWidgetItem* i = MSFlexGrid1->item(riga, 3);
    i->setData(kRuoloRiga, IDRiga);
    i->setData(kRuoloQta, qta.toSql());
    i->setData(kRuoloImporto, importo.toSql());
}

// Stored before they are shown: the grid never holds a line that the order lacks. When another
// workstation has changed the place's lines meanwhile, the bill is read again, so that the grid
// shows what is stored. The grid row of the first new line.
int frmNevariBar::righeRegistra(const QList<NuovaRiga>& righe, bool* riletto)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    // The lines are sent for the place whose button is ticked, and the same value is used if the
    // bill has to be read again below.
    const int tavolo = tavoloCorrente();
    // The lines go to the server, which stores them while the grid shows them.
    RigheOrdineInvio invio(cn, tavolo, righe, Clock::now().time());
    const int prima = MSFlexGrid1->rowCount();
    for (const NuovaRiga& r : righe) {
        const int n = MSFlexGrid1->rowCount();
        MSFlexGrid1->insertRow(n);
        MSFlexGrid1->setItem(n, 0, cella(r.Descrizione));
        MSFlexGrid1->setItem(n, 1, cella(r.QtaTesto));
        MSFlexGrid1->setItem(n, 2, cella(FormatImporto(r.PrezzoRiga)));
        MSFlexGrid1->setItem(n, 3, cella(QString::number(r.IDUscita)));
    }
    // A refused insert takes the lines it showed off the grid again.
    auto togli = qScopeGuard([&] { MSFlexGrid1->setRowCount(prima); });
    // Waits for the result of the insert. If it throws, the guard above cuts the grid back to its
    // earlier length, so no unstored line stays on screen; once the result is here, the guard is
    // switched off.
    const QList<RigaSalvata> salvate = invio.raccogli();
    togli.dismiss();
    // The grid keeps its rows only when the lines it showed are still the ones stored, each with
    // the quantity and amount it shows.
    const QList<RigaPresente>& presenti = invio.presenti();
    // Four things must agree. With 2 rows on the grid and 2 lines added, 2 lines must come back,
    // the first with NumeroRiga 2, the server must hold 4 lines, and the 2 old ones must match by
    // key, quantity and amount. A line added, removed or changed elsewhere fails one of these
    // tests.
    bool allineata = salvate.size() == righe.size() && salvate.first().NumeroRiga == prima && presenti.size() == prima + righe.size();
    const QList<RigaConto> mostrate = righeConto();
    for (int n = 0; allineata && n < prima; ++n)
        allineata = presenti[n].IDRiga == mostrate[n].IDRiga && presenti[n].Qta == mostrate[n].QtaSalvata &&
                    presenti[n].PrezzoRiga == mostrate[n].ImportoSalvato;
    if (riletto)
        *riletto = !allineata;
    // The new lines are stored in this case too; only the display was out of date. The returned
    // row is the first new line's stored position, or the last row when no stored line came back.
    if (!allineata) {
        MSFlexGrid1->setRowCount(0);
        ordineMostra(cn, tavolo, true);
        return salvate.isEmpty() ? MSFlexGrid1->rowCount() - 1 : salvate.first().NumeroRiga;
    }
    // Marks the new rows with their database keys. Without them a later confirm or delete could
    // not name the line.
    for (int k = 0; k < righe.size(); ++k)
        salvataSegna(prima + k, salvate[k].IDRiga, righe[k].Qta, righe[k].PrezzoRiga);
    ultimaRigaMostra();
    return prima;
}

// The newest line in view, below the grid's fold as well. The scroll waits for the window's
// next turn, as the grid's own layout does: the scan goes back to the barman at once, and lines
// added together are laid out and scrolled to once.
void frmNevariBar::ultimaRigaMostra()
{
    // A scroll is already waiting and will go to whatever row is last by then, so further requests
    // before it runs are dropped.
    if (mScorrimentoAtteso)
        return;
    mScorrimentoAtteso = true;
    QMetaObject::invokeMethod(this, [this] {
        mScorrimentoAtteso = false;
        // The bill may have been emptied between the request and this call, and then there is no
        // last row to scroll to.
        if (MSFlexGrid1->rowCount() == 0)
            return;
        // The rows just added are laid out first, or the scroll stops at the old end.
        MSFlexGrid1->doItemsLayout();
        MSFlexGrid1->scrollToItem(MSFlexGrid1->item(MSFlexGrid1->rowCount() - 1, 0));
    }, Qt::QueuedConnection);
}

// Another workstation changed the lines: nothing was done, and the bill shows what is stored.
void frmNevariBar::contoCambiato()
{
    MsgBox(ContoCambiatoMessaggio(), vbExclamation | vbOKOnly);
    // Emptied even if the reading below fails, so that lines known to be out of date do not stay
    // on screen.
    MSFlexGrid1->setRowCount(0);
    Procedura("Caricaliste", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        ordineMostra(cn, tavolopos, true);
    });
}

void frmNevariBar::totaleRicalcola()
{
    Currency totale;
    for (int n = 0; n < MSFlexGrid1->rowCount(); ++n) {
        // Rows without an issue key add nothing to the total, and neither do amounts that cannot
        // be read as a number.
        if (testoCella(MSFlexGrid1, n, 3).isEmpty())
            continue;
        Currency importo;
        if (Currency::parse(testoCella(MSFlexGrid1, n, 2), &importo))
            totale += importo;
    }
    TextTOT->setText(FormatImporto(totale));
    TextPezzi->setText(QString::number(MSFlexGrid1->rowCount()));
}

// Turns a code into an issue key, or 0 when there is none. A direct hit may bring the issue's data
// along, kept in mPronta to save a second read. When several issues fit, the user chooses in a
// window. If there is still no key, also because that window was left without a choice, the code
// is tried as an alternative barcode.
int frmNevariBar::uscitaDaCodice(const QString& codice)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    const RicercaUscita r = UscitaFind2(cn, codice, impostazioniBar());
    int IDUscita = r.IDUscita;
    if (r.esito == EsitoRicerca::Trovata && r.ConMaschera)
        mPronta = std::make_shared<const UscitaMaschera>(r.Maschera);
    if (r.esito == EsitoRicerca::Scelta) {
        IDUscita = 0;
        QWidget* scelta = Finestre::Prepara(QStringLiteral("frmBarcodes"), {{"BarCode", codice}, {"Vendite", true}});
        if (Finestre::ModaleRet(scelta))
            IDUscita = scelta->property("IDUscita").toInt();
        // The choice window was opened from the bar, so the blocks and the bill are read again
        // before the sale goes on.
        Caricaliste();
    }
    if (IDUscita == 0)
        IDUscita = BarcodeAlternativoFind(cn, codice, Clock::today()).IDUscita;
    return IDUscita;
}

// Handles the end of a code, typed, scanned or confirmed with "Invio"; any other key is ignored.
// Codes beginning with 479 go to the prepaid card, an empty code only refreshes the total, and the
// rest are looked up and sold.
void frmNevariBar::txtBarcode_KeyPress(int tasto)
{
    if (tasto != 13 && tasto != 10)
        return;
    const QString codice = txtBarcode->text();
    // A card's code may come with blanks around it.
    if (codice.trimmed().startsWith(QLatin1String("479"))) {
        controllofydelity(codice);
        return;
    }
    if (codice.isEmpty()) {
        totaleRicalcola();
        txtBarcode->clear();
        return;
    }
    // Data left by an earlier lookup must not be taken for this one.
    mPronta.reset();
    Procedura("txtBarcode_KeyPress", [&] {
        const int IDUscita = uscitaDaCodice(codice);
        if (IDUscita == 0) {
            mPronta.reset();
            MsgBox(QStringLiteral("Barcode inesistente"), vbExclamation | vbOKOnly);
            txtBarcode->clear();
            txtBarcode->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The band code as the lookup read it, when it did.
        std::optional<QString> guida;
        // Copied now because CaricaProdotto drops mPronta before it returns. If the lookup brought
        // no data, or data for another issue, guida stays empty and a null pointer is passed on.
        if (mPronta && mPronta->IDUscita == IDUscita)
            guida = mPronta->FascicoloGuidaPaccotti;
        if (!CaricaProdotto(IDUscita)) {
            txtBarcode->clear();
            return;
        }
        // With a serial scanner configured as without one: the line is added here, once.
        TextPz->selectAll();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Quantity and price come from the fields. CaricaProdotto has filled them by selecting the
        // issue in cboUscite, which runs cboUscite_Click and UscitaInfoRefresh.
        const QList<NuovaRiga> righe =
            RigheConAbbinate(cn, IDUscita, txtComboBox->text(), TextPz->text(), TextPrezzo->text(), guida ? &*guida : nullptr);
        righeRegistra(righe);
        TextPz->setReadOnly(false);
        // The first keypad digit replaces the proposed quantity, as it would its selection.
        mQtaProposta = true;
        txtBarcode->setEnabled(true);
        txtBarcode->setFocus(Qt::OtherFocusReason);
        // Loading the product may have written the issue's full code into the field. It is cleared
        // so that the next scan starts from empty and is not appended to it.
        PulisciBarcode();
        totaleRicalcola();
    });
}

// Each arrival of the focus empties the field, so code that wants to put a text there must move
// the focus first and write afterwards.
void frmNevariBar::txtBarcode_GotFocus()
{
    TextBoxGotFocus(txtBarcode);
    lstComboBox->hide();
    PulisciBarcode();
}

void frmNevariBar::PulisciBarcode()
{
    txtBarcode->clear();
    sfondo(txtGiacenza, kGiacenzaPositiva);
}

void frmNevariBar::PulisciArticolo(bool ricerca)
{
    // Once the fields are empty there is no proposed quantity left to replace, and the next digit
    // is a plain entry.
    mQtaProposta = false;
    txtComboBox->clear();
    cboUscite->clear();
    txtGiacenza->clear();
    TextPz->clear();
    TextPrezzo->clear();
    txtBarcode->clear();
    if (ricerca)
        lstComboBox->clear();
}

void frmNevariBar::cmdCerca_Click()
{
    txtComboBox->setReadOnly(false);
    TextBoxGotFocus(txtComboBox);
    lstComboBox->show();
    // Clears earlier results before the search begins. cercaprodotto, set below, makes key
    // releases in the title field search, and makes "Invio" sell the product found instead of
    // changing the bill's last line.
    PulisciArticolo(true);
    txtComboBox->setFocus(Qt::OtherFocusReason);
    cercaprodotto = true;
}

void frmNevariBar::CmdCleanArticolo_Click()
{
    PulisciArticolo(true);
    txtBarcode->setEnabled(true);
    txtBarcode->setFocus(Qt::OtherFocusReason);
}

void frmNevariBar::TestateLoadEx(QListWidget* lista, const QString& testo)
{
    lista->clear();
    ProceduraCon("TestateLoadEx", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        for (const TitoloTrovato& t : TestateCerca(cn, testo)) {
            auto* voce = new QListWidgetItem(t.Testata, lista);
            // The product key travels with the entry, and titoloScelto uses it to load the issues.
            voce->setData(Qt::UserRole, t.IDProd);
        }
        // The first title becomes current, so that Enter takes it without moving into the list.
        if (lista->count() > 0)
            lista->setCurrentRow(0);
    }, [&](const Failure& f) { BarErroreMostra(f, QStringLiteral(" - TestateLoadEx")); });
}

// Runs on key release, when the field already contains the typed character, so the search uses the
// complete text. Down moves into the list, Enter takes the current title, Escape starts over, and
// any other key searches again.
void frmNevariBar::txtComboBox_KeyUp(int tasto)
{
    if (!cercaprodotto)
        return;
    switch (tasto) {
    case Qt::Key_Down:
        lstComboBox->show();
        lstComboBox->setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (lstComboBox->count() > 0)
            titoloScelto(false);
        break;
    case Qt::Key_Escape:
        PulisciArticolo(true);
        break;
    default:
        if (txtComboBox->text().isEmpty())
            lstComboBox->clear();
        else
            TestateLoadEx(lstComboBox, txtComboBox->text());
    }
}

void frmNevariBar::titoloScelto(bool taglia)
{
    if (lstComboBox->count() == 0)
        return;
    // With no current entry the first one is taken. The title goes into the field, trimmed when it
    // was double-clicked, and the box of issues is filled for that product.
    QListWidgetItem* voce = lstComboBox->currentItem() ? lstComboBox->currentItem() : lstComboBox->item(0);
    txtComboBox->setText(taglia ? voce->text().trimmed() : voce->text());
    lstComboBox->hide();
    UsciteLoadControlloData(cboUscite, voce->data(Qt::UserRole).toInt());
}

void frmNevariBar::cboUscite_Click()
{
    DebugLog(QStringLiteral("Inizio cboUsciteLoad_Click"));
    const int IDUscita = cboUscite->currentData().toInt();
    Procedura("cboUscite", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        UscitaMaschera u;
        if (maschera(cn, IDUscita, &u))
            UscitaInfoRefresh(u);
    });
    // With a scanner port configured the focus is left where it is; otherwise it goes to the
    // quantity, the next thing to be typed.
    if (gBarcodeScannerPort == 0)
        TextPz->setFocus(Qt::OtherFocusReason);
}

// Fills quantity, stock, code and price for the issue chosen in cboUscite. The code written here
// is what a later "Invio" sells after a search by title, because it runs the same path as a
// scanned code. A null code leaves the field as it is.
void frmNevariBar::UscitaInfoRefresh(const UscitaMaschera& u)
{
    TextPz->setText(QStringLiteral("1"));
    giacenzaMostra(u.Giacenza);
    if (!u.BarcodeAddon.isNull())
        txtBarcode->setText(ColonnaTesto(u.BarcodeAddon));
    // A missing IDIVA counts like 1. In that case a null price leaves the price field untouched,
    // while for the other values the field is always written. There, a code whose first seven
    // characters equal one of the two counter prefixes also brings up the message about the
    // standard price.
    const bool pubblicazione = u.IDIVA.isNull() || ColonnaIntero(u.IDIVA) == 1;
    if (pubblicazione) {
        if (!u.PrezzoCopertina.isNull())
            TextPrezzo->setText(FormatImporto(Currency::fromVariant(u.PrezzoCopertina)));
    } else {
        TextPrezzo->setText(FormatImporto(Currency::fromVariant(u.PrezzoCopertina)));
        const QString prefisso = ColonnaTesto(u.BarcodeAddon).left(7);
        if (!prefisso.isEmpty() && (prefisso == gBancoBarcode || prefisso == gBancoBarcode1))
            MsgBox(QStringLiteral("Selezionato il PrezzoStandard"), vbOKOnly);
    }
    if (gBarcodeScannerPort == 0)
        TextPz->setFocus(Qt::OtherFocusReason);
}

bool frmNevariBar::CaricaProdotto(int IDUscita)
{
    const bool caricato = ProceduraCon(NomeDettaglio{QStringLiteral("CaricaProdotto"), QStringLiteral("Errore nel caricamento della lista vendite effettuate")}, [&] {
        UscitaMaschera u;
        // With the data at hand, the box is filled with this one issue and selected. Selecting it
        // runs cboUscite_Click, which finds the issue in mPronta through maschera, so mPronta has
        // to stay in place until this is done.
        if (mPronta && mPronta->IDUscita == IDUscita) {
            // The lookup read the issue: the list holds it alone, and choosing it reads nothing.
            u = *mPronta;
            txtComboBox->setText(u.Testata);
            {
                // Adding the first entry would select it and emit the signal too early. With the
                // signals held back and the index put to -1, the later setCurrentIndex(0) is a
                // real change and fires exactly once.
                const QSignalBlocker b(cboUscite);
                cboUscite->clear();
                cboUscite->addItem(u.NumeroCopertina.trimmed() + QStringLiteral(" - ") +
                                       ColonnaData(u.DataUscita).date().toString(QStringLiteral("dd/MM/yyyy")),
                                   u.IDUscita);
                cboUscite->setCurrentIndex(-1);
            }
            cboUscite->setCurrentIndex(0);
            return true;
        }
        {
            // The inner block closes this connection before UsciteLoad fills the box and the
            // handlers of the box open connections of their own.
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            if (!maschera(cn, IDUscita, &u))
                return false;
        }
        txtComboBox->setText(u.Testata);
        UsciteLoad(cboUscite, u.IDProd, IDUscita);
        return true;
    }, [&](const Failure& f) {
        BarErroreMostra(f, QStringLiteral(" - CaricaProdotto"));
        return false;
    });
    // Used up, whatever the result: the data belongs to one lookup only, and a later choice must
    // read current values.
    mPronta.reset();
    return caricato;
}

// Places a read-only field over the hovered button, in its colours, to serve as a label wider than
// the text column. The row is remembered in mRigaEtichetta for the click. Over empty space below
// the last row the label is hidden.
void frmNevariBar::Grid1_MouseMove(int indice, int y)
{
    QTableWidget* g = Grid1[indice];
    const int riga = g->rowAt(y);
    if (g->rowCount() == 0 || riga < 0 || riga >= g->rowCount()) {
        txttesto->hide();
        return;
    }
    g->setCurrentCell(riga, 1);
    mRigaEtichetta = riga;
    const QRect r = g->visualRect(g->model()->index(riga, 1));
    // The cell's corner is in the coordinates of the grid's viewport, whereas the label is a child
    // of the window, so the point has to be mapped.
    const QPoint alto = g->viewport()->mapTo(this, r.topLeft());
    txttesto->setGeometry(alto.x() + 1, alto.y(), g->viewport()->width(), r.height());
    txttesto->setFont(g->font());
    QPalette p = txttesto->palette();
    p.setColor(QPalette::Base, g->item(riga, 1)->background().color());
    p.setColor(QPalette::Text, g->item(riga, 1)->foreground().color());
    txttesto->setPalette(p);
    // The block's index closes the text, past what the label shows.
    txttesto->setText(g->item(riga, 1)->text() + QString(100, QLatin1Char(' ')) + QString::number(indice));
    // The caption in view, not the index past it.
    txttesto->setCursorPosition(0);
    txttesto->setCursor(Qt::ArrowCursor);
    txttesto->show();
    txttesto->raise();
    txttesto->deselect();
}

void frmNevariBar::txttesto_Click()
{
    txttesto->deselect();
    // Reads the block's index back from the end of the text: after the 100 blanks, index 3 leaves
    // " 3" in the last two characters and trims to 3, and 11 is read whole. Two characters are
    // enough as long as indexes stay below 100.
    const int indice = txttesto->text().right(2).trimmed().toInt();
    if (indice < 0 || indice >= kBlocchiBar)
        return;
    // The press is on the button the label stands over, whatever row its grid has made current since.
    QTableWidget* g = Grid1[indice];
    if (mRigaEtichetta >= 0 && mRigaEtichetta < g->rowCount())
        g->setCurrentCell(mRigaEtichetta, 1);
    Grid1_Click(indice);
}

void frmNevariBar::mouseMoveEvent(QMouseEvent* evento)
{
    txttesto->hide();
    FinestraDialogo::mouseMoveEvent(evento);
}

// Gives the watched fields their behaviour. Returning true swallows the event, so the widget never
// sees it; every other path ends in the base class, and the widget then handles the event as
// usual.
bool frmNevariBar::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseMove) {
        for (int k = 0; k < kBlocchiBar; ++k)
            if (oggetto == Grid1[k]->viewport()) {
                Grid1_MouseMove(k, static_cast<QMouseEvent*>(evento)->position().toPoint().y());
                return FinestraDialogo::eventFilter(oggetto, evento);
            }
        // The label itself is excluded, or it would vanish as soon as the mouse moved on it.
        if (oggetto != txttesto && oggetto->isWidgetType() && static_cast<QWidget*>(oggetto)->inherits("QGroupBox"))
            txttesto->hide();
    }
    if (oggetto == txttesto) {
        // The label covers the button, so the grid never receives the click: the release sells,
        // and the press and double click are swallowed so that the field does not start selecting
        // its text.
        if (evento->type() == QEvent::MouseButtonRelease) {
            txttesto_Click();
            return true;
        }
        if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick) {
            txttesto->deselect();
            return true;
        }
    }
    if (oggetto == txtBarcode) {
        if (evento->type() == QEvent::FocusIn)
            txtBarcode_GotFocus();
        else if (evento->type() == QEvent::FocusOut)
            TextBoxLostFocus(txtBarcode);
        else if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            // A line feed ends a code as Enter does.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->text() == QLatin1String("\n") ||
                k->text() == QLatin1String("\r")) {
                txtBarcode_KeyPress(13);
                // Swallowed, so that Enter goes no further than the field and is not handled by
                // the window as well.
                return true;
            }
        }
    } else if (oggetto == TextPz) {
        if (evento->type() == QEvent::FocusIn)
            TextPz_GotFocus();
        else if (evento->type() == QEvent::FocusOut)
            TextPz_LostFocus();
        else if (evento->type() == QEvent::MouseButtonRelease)
            TextPz_Click();
    } else if (oggetto == TextPrezzo) {
        if (evento->type() == QEvent::FocusIn)
            sfondo(TextPrezzo, kGiallo);
        else if (evento->type() == QEvent::FocusOut)
            TextBoxLostFocus(TextPrezzo);
        else if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            const bool backspace = k->key() == Qt::Key_Backspace;
            // Only what types a character reaches the filter, as a key press does.
            const bool carattere = !k->text().isEmpty() && k->text().at(0).isPrint();
            // Combinations with Ctrl or Alt pass through, so that shortcuts such as copying still
            // work. A character or backspace that TextPrezzo_KeyPress refuses is swallowed before
            // it reaches the field.
            if ((backspace || carattere) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                !TextPrezzo_KeyPress(carattere ? k->text().at(0) : QChar(), backspace))
                return true;
        }
    } else if (oggetto == txtComboBox) {
        // Only the press is stopped here; the release still arrives below and clears the search
        // through txtComboBox_KeyUp. Releases from a held key are left out, so a long press
        // searches once.
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape)
            return true;
        if (evento->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(evento)->isAutoRepeat())
            txtComboBox_KeyUp(static_cast<QKeyEvent*>(evento)->key());
        if (evento->type() == QEvent::FocusOut)
            TextBoxLostFocus(txtComboBox);
    } else if (oggetto == lstComboBox) {
        if (evento->type() == QEvent::KeyRelease) {
            const int k = static_cast<QKeyEvent*>(evento)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter)
                titoloScelto(false);
        } else if (evento->type() == QEvent::FocusOut) {
            TextBoxLostFocus(lstComboBox);
            lstComboBox->hide();
        }
    }
    return FinestraDialogo::eventFilter(oggetto, evento);
}

void frmNevariBar::keyPressEvent(QKeyEvent* evento)
{
    // F5 brings the focus to the code field, and the arrival of the focus empties it.
    if (evento->key() == Qt::Key_F5) {
        txtBarcode->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Only "Torna a Nevari" closes the till.
    if (evento->key() == Qt::Key_Escape)
        return;
    FinestraDialogo::keyPressEvent(evento);
}

// ---- Keypad, quantity and price ----

void frmNevariBar::CmdNum_Click(int indice)
{
    calcolatrice(QString::number(indice));
}

// The keypad writes into the unlocked field; a selection is replaced whole.
void frmNevariBar::calcolatrice(const QString& tasto)
{
    // The read-only flags say which field the keypad writes to: the quantity when it is unlocked,
    // else the price, and none when both are locked, as after a confirm.
    QLineEdit* campo = !TextPz->isReadOnly() ? TextPz : !TextPrezzo->isReadOnly() ? TextPrezzo : nullptr;
    if (!campo)
        return;
    // The quantity proposed by a button, a scan or the picker is replaced as a selection is: the
    // focus has moved on since, and with it the selection.
    const bool proposta = campo == TextPz && mQtaProposta;
    mQtaProposta = false;
    // With a proposed "1", pressing 5 gives "5", and a following 0 gives "50", because the flag
    // was cleared by the first digit. The price field is replaced whole only when it has a
    // selection.
    campo->setText(campo->hasSelectedText() || proposta ? tasto : campo->text() + tasto);
}

void frmNevariBar::CmdCancTesto_Click()
{
    // Removes the last character from the quantity if that is unlocked, otherwise from the price.
    // On an empty text chop does nothing.
    QLineEdit* campo = !TextPz->isReadOnly() ? TextPz : TextPrezzo;
    QString t = campo->text();
    t.chop(1);
    campo->setText(t);
}

void frmNevariBar::CmdVirgola_Click()
{
    // The comma goes into the price and never into the quantity. A second separator is refused, so
    // "2,5" stays as it is and "2" becomes "2,".
    const QString t = TextPrezzo->text();
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char(',')))
        TextPrezzo->setText(t + QLatin1Char(','));
}

void frmNevariBar::CmdPrezzo_Click()
{
    // Unlocking the price and locking the quantity turns the keypad over to the price.
    TextPrezzo->setReadOnly(false);
    TextPz->setReadOnly(true);
    TextPrezzo->setFocus(Qt::OtherFocusReason);
    TextPrezzo->clear();
}

void frmNevariBar::TextPz_Click()
{
    mQtaProposta = false;
    TextPz_GotFocus();
    TextPz->clear();
}

void frmNevariBar::TextPz_GotFocus()
{
    // The reverse of CmdPrezzo_Click: the keypad now writes into the quantity. Exactly one of the
    // two fields is unlocked after either of them.
    TextPz->setReadOnly(false);
    TextPrezzo->setReadOnly(true);
    sfondo(TextPz, kGiallo);
}

// A code read into the quantity field goes to the code field, to be looked up with Enter there.
void frmNevariBar::TextPz_LostFocus()
{
    TextBoxLostFocus(TextPz);
    const QString testo = TextPz->text();
    // Up to 8 characters are kept as a quantity; 9 or more are taken for a code that was scanned
    // while the focus was here.
    if (testo.size() <= 8)
        return;
    // The order matters: the code field empties itself when it gets the focus, so the text has to
    // be written afterwards.
    txtBarcode->setFocus(Qt::OtherFocusReason);
    txtBarcode->setText(testo);
}

bool frmNevariBar::TextPrezzo_KeyPress(QChar tasto, bool backspace)
{
    const QString t = TextPrezzo->text();
    const bool tutto = !t.isEmpty() && TextPrezzo->selectedText() == t;
    // With a selection, the typed character lands at its start, so that is the position the price
    // rule is checked for. A fully selected text is reported separately because the key replaces
    // it.
    const int cursore = TextPrezzo->hasSelectedText() ? TextPrezzo->selectionStart() : TextPrezzo->cursorPosition();
    return PrezzoTastoPassa(t, cursore, tutto, tasto, backspace);
}

// ---- Confirming and deleting lines ----

QList<RigaConto> frmNevariBar::righeConto() const
{
    // Takes a snapshot of the bill: the texts as shown, together with the key, quantity and amount
    // last stored. The database operations get both, which lets them tell the bar's own edits from
    // changes made elsewhere. List index and grid row are the same.
    QList<RigaConto> righe;
    for (int n = 0; n < MSFlexGrid1->rowCount(); ++n) {
        RigaConto r;
        r.IDUscita = testoCella(MSFlexGrid1, n, 3).toInt();
        r.Qta = testoCella(MSFlexGrid1, n, 1);
        r.Importo = testoCella(MSFlexGrid1, n, 2);
        if (const QTableWidgetItem* i = MSFlexGrid1->item(n, 3)) {
            r.IDRiga = i->data(kRuoloRiga).toLongLong();
            r.QtaSalvata = Currency::fromString(i->data(kRuoloQta).toString());
            r.ImportoSalvato = Currency::fromString(i->data(kRuoloImporto).toString());
        }
        righe.append(r);
    }
    return righe;
}

// Pieces and total as the grid shows them; an amount that is no number counts 0.
void frmNevariBar::contoMostraTotali()
{
    const QList<RigaConto> righe = righeConto();
    Currency totale;
    for (const RigaConto& r : righe) {
        Currency c;
        if (Currency::parse(r.Importo, &c))
            totale += c;
    }
    TextPezzi->setText(quantitaTesto(PezziConto(righe)));
    TextTOT->setText(FormatImporto(totale));
}

void frmNevariBar::cmdINVIO_Click()
{
    Cursore c;
    // After a search by title, "Invio" sells the product found as if its code had been scanned.
    // The flag is then cleared, so the next press changes the last line of the bill.
    if (cercaprodotto) {
        txtBarcode_KeyPress(13);
        cercaprodotto = false;
    } else if (MSFlexGrid1->rowCount() > 0) {
        // The confirm always changes the bill's last line, whatever line is selected.
        const int ultima = MSFlexGrid1->rowCount() - 1;
        QList<RigaConto> righe = righeConto();
        const QString qta = TextPz->text().isEmpty() ? QStringLiteral("1") : TextPz->text();
        // Kept before it is overwritten, because the unit price of the line is worked out from the
        // old quantity and amount.
        const QString qtaPrima = righe[ultima].Qta;
        righe[ultima].Qta = qta;
        QString prezzo;
        // A refused quantity or price changes nothing, on screen or stored.
        const bool valido = Confine([&] {
            const Currency q = QuantitaContoLeggi(qta);
            if (!TextPrezzo->text().isEmpty()) {
                prezzo = PrezzoContoNormalizza(TextPrezzo->text());
                righe[ultima].Importo = ContoImportoTesto(q * ImportoContoLeggi(prezzo));
            } else {
                // No price typed: the new quantity at the line's unit price.
                righe[ultima].Importo = ImportoAllaQuantita(righe[ultima].Importo, qtaPrima, q);
            }
            // The whole bill is handed to OrdineConferma, so the other lines must be readable too.
            // The parsers are called only for the failure they throw on a bad text, and their
            // results are dropped.
            for (const RigaConto& r : righe) {
                QuantitaContoLeggi(r.Qta);
                ImportoContoLeggi(r.Importo);
            }
            return true;
        }, [](const Failure& f) {
            MsgBox(f.descrizione, vbExclamation | vbOKOnly);
            return false;
        });
        if (!valido)
            return;
        // An empty result means that the operation failed. The method then leaves with the typed
        // quantity and price still in their fields, and with the grid unchanged.
        const std::optional<EsitoConto> salvato = Procedura("TastoInvio", std::optional<EsitoConto>(), [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            return std::optional<EsitoConto>(OrdineConferma(cn, tavolopos, righe, Clock::now().time()));
        });
        if (!salvato)
            return;
        if (*salvato == EsitoConto::Addebitato) {
            // Nothing changed: the barman may add a line instead.
            MsgBox(ContoAddebitatoDiminuisciMessaggio(), vbExclamation | vbOKOnly);
            return;
        }
        // The bill has been read again, so the typed values no longer belong to a known last line;
        // they are cleared and the keypad is locked.
        if (*salvato == EsitoConto::Cambiato) {
            contoCambiato();
            PulisciArticolo(true);
            TextPz->setReadOnly(true);
            TextPrezzo->setReadOnly(true);
            return;
        }
        // The rows are marked as stored before the texts change. From here on, the next comparison
        // starts from the values just written.
        for (int n = 0; n < righe.size(); ++n)
            salvataSegna(n, righe[n].IDRiga, righe[n].QtaSalvata, righe[n].ImportoSalvato);
        TextPz->setText(qta);
        if (!prezzo.isEmpty())
            TextPrezzo->setText(prezzo);
        MSFlexGrid1->item(ultima, 1)->setText(righe[ultima].Qta);
        MSFlexGrid1->item(ultima, 2)->setText(righe[ultima].Importo);
        MSFlexGrid1->setCurrentCell(ultima, 0);
        contoMostraTotali();
    }
    PulisciArticolo(true);
    TextPz->clear();
    TextPrezzo->clear();
    // Locks both fields, so that stray keypad digits go nowhere until a sale or a click unlocks
    // one again.
    TextPz->setReadOnly(true);
    TextPrezzo->setReadOnly(true);
}

void frmNevariBar::CmdElimina_Click()
{
    if (MSFlexGrid1->rowCount() == 0)
        return;
    Cursore c;
    // A bill whose line nobody chose loses its last one, where every operation leaves the grid.
    const int riga = MSFlexGrid1->currentRow() >= 0 ? MSFlexGrid1->currentRow() : MSFlexGrid1->rowCount() - 1;
    const QList<RigaConto> mostrate = righeConto();
    const std::optional<EsitoConto> eliminata = Procedura("Elimina  Riga Vendita", std::optional<EsitoConto>(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return std::optional<EsitoConto>(OrdineRigaElimina(cn, tavolopos, mostrate, mostrate[riga].IDRiga));
    });
    if (!eliminata)
        return;
    if (*eliminata == EsitoConto::Addebitato) {
        MsgBox(ContoAddebitatoEliminaMessaggio(), vbExclamation | vbOKOnly);
        return;
    }
    if (*eliminata == EsitoConto::Cambiato) {
        contoCambiato();
        TextPz->clear();
        TextPz->setReadOnly(true);
        PulisciArticolo(true);
        return;
    }
    // The row leaves the grid only after the database has confirmed the deletion, so a failure
    // keeps it on screen.
    if (MSFlexGrid1->rowCount() > 1)
        MSFlexGrid1->removeRow(riga);
    else
        MSFlexGrid1->setRowCount(0);
    if (MSFlexGrid1->rowCount() == 0) {
        TextTOT->setText(FormatImporto(Currency()));
        TextPezzi->setText(QStringLiteral("0"));
    } else {
        contoMostraTotali();
        TextPrezzo->clear();
        // Selecting the last line makes repeated presses delete from the bottom up.
        MSFlexGrid1->setCurrentCell(MSFlexGrid1->rowCount() - 1, 0);
    }
    TextPz->clear();
    TextPz->setReadOnly(true);
    PulisciArticolo(true);
}

// ---- Closing the bill ----

namespace {

// Gives 0 when nobody is logged in, so that a sale or card payment can be recorded without a user.
int operatore()
{
    return (gApp && gApp->User) ? gApp->User->IDUser() : 0;
}

}  // namespace

void frmNevariBar::CmdScontrino_Click()
{
    contoChiudi(true);
}

void frmNevariBar::CmdBarFattura_Click()
{
    contoChiudi(false);
}

// The sale is recorded, and the place's order deleted, in one transaction; the receipt or the
// customer document follows its commit, so that the bill is never recorded twice.
void frmNevariBar::contoChiudi(bool scontrino)
{
    if (MSFlexGrid1->rowCount() == 0)
        return;
    // One copy of the place is used for the whole closing, apart from tavolopos, which other
    // handlers may change.
    const int tavolo = tavolopos;
    // Set only when the user agreed to cancel the open receipt, and passed on so that the sending
    // step knows about it. If the user declines, nothing has been recorded yet and the bill stays
    // open.
    bool apertoAnnullato = false;
    // A receipt left open on the register would take this one's rows: it is cancelled there first.
    if (scontrino && gRegistratoreAttivo && ScontrinoApertoPresente(RegistratoreCartellaBase())) {
        if (MsgBox(QStringLiteral("Lo scontrino precedente non è stato chiuso sul registratore: annullarlo sul registratore prima di continuare"),
                   vbOKCancel | vbExclamation, QStringLiteral("Registratore Cassa")) != vbOK)
            return;
        apertoAnnullato = true;
    }
    int IDDocumento = -1;
    {
        // The block ends before any message or window appears, so that the user does not meet them
        // with a wait cursor.
        Cursore c;
        IDDocumento = Procedura(scontrino ? "VenditaScontrino" : "VenditaDocumento", -1, [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            return ContoChiudi(cn, tavolo, righeConto(), operatore(), Clock::now());
        });
    }
    // The result has three meanings: -1 is the value left by a failed operation, 0 means that the
    // stored order no longer matches the bill, and a positive number is the key of the recorded
    // sale.
    if (IDDocumento < 0)
        return;
    if (IDDocumento == 0) {
        // Closed or changed elsewhere: the barman hears of it and sees what is stored now.
        contoCambiato();
        return;
    }
    if (scontrino) {
        // The payment kind must still be the chosen one here, because scontrinoInvia reads it from
        // the global. It goes back to cash only afterwards, together with its button, so that the
        // next bill starts from the same state in both.
        scontrinoInvia(IDDocumento, apertoAnnullato);
        MSFlexGrid1->setRowCount(0);
        TextPezzi->setText(QStringLiteral("0"));
        TextTOT->setText(QStringLiteral("0"));
        PulisciArticolo(true);
        OptTipoPagamento[0]->setChecked(true);
        gTipoPagamentoScontrino = 0;
        return;
    }
    // The sale is recorded and the order is gone, so the grid is emptied even if the document
    // window cannot be opened.
    MSFlexGrid1->setRowCount(0);
    QWidget* documento = Finestre::PreparaSegnalando("VenditaDocumento", QStringLiteral("frmDocumentoVendita"),
                                                     {{"IDDocumento", IDDocumento}, {"IDCliente", 0}});
    if (!documento)
        return;
    const bool fatto = Finestre::ModaleRet(documento);
    // A window opened from the bar has closed: the blocks and the order are read again.
    Caricaliste();
    if (fatto)
        txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Collects the register's settings and the sale's key and sends the receipt. The sale is already
// committed, so a failure here only produces a message and undoes nothing.
void frmNevariBar::scontrinoInvia(int IDDocumento, bool apertoAnnullato)
{
    InvioScontrino invio;
    invio.attivo = gRegistratoreAttivo;
    invio.modello = gRegistratoreTipo;
    invio.tipoPagamento = gTipoPagamentoScontrino;
    invio.IDDocumento = IDDocumento;
    // The port is configured only when a register is in use, and before it is handed over.
    if (gRegistratoreAttivo)
        SerialPortSetup(*mPortaRegistratore, gRegistratorePorta, gRegistratoreSettings, gRegistratoreHandshaking);
    invio.porta = mPortaRegistratore;
    // This method owns the controller, while invio holds only a plain pointer to it, so rch must
    // live until ScontrinoInvia has returned.
    const std::unique_ptr<RchControllo> rch = RchControlloDiSistema();
    invio.rch = rch.get();
    invio.cartellaBase = RegistratoreCartellaBase();
    // The cash typed in the change window, while it is open.
    if (auto* resto = qobject_cast<frmBarResto*>(WindowRegistry::existing(QStringLiteral("frmBarResto"))); resto && resto->isVisible())
        invio.contante = resto->txtContante->text();
    invio.apertoAnnullato = apertoAnnullato;
    // The sale is recorded: the cashier hears of a receipt that did not reach the register.
    if (!ScontrinoInvia(invio))
        MsgBox(QStringLiteral("Lo scontrino non è stato inviato al registratore di cassa"), vbExclamation, QStringLiteral("Registratore Cassa"));
}

void frmNevariBar::CmdBarResto_Click()
{
    if (MSFlexGrid1->rowCount() == 0)
        return;
    Currency totale;
    // The total is taken from the text shown; if that is not a number, no change window opens and
    // the focus just returns to the code field.
    if (Currency::parse(TextTOT->text(), &totale)) {
        if (auto* resto = Finestre::PreparaSegnalando<frmBarResto>("CmdBarResto_Click", QStringLiteral("frmBarResto"))) {
            // All three are set before the window is shown. Through bar its receipt button calls
            // CmdScontrino_Click on this window, and as the change window is still visible then,
            // scontrinoInvia can read the cash typed in it.
            resto->bar = this;
            resto->Totale = FormatImporto(totale);
            resto->Registratore = ControlloRegistratori();
            Finestre::ModaleMostra(resto, this);
            // A window opened from the bar has closed: the blocks and the order are read again.
            Caricaliste();
        }
    }
    txtBarcode->setFocus(Qt::OtherFocusReason);
}

// ---- The prepaid card ----

void frmNevariBar::controllofydelity(const QString& codice)
{
    const BadgeLetto card = Procedura("controllofydelity", BadgeLetto(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return BadgeLeggi(cn, codice);
    });
    // The same card does two things: with an empty bill it only shows the remaining credit, and
    // with lines on the bill it goes on to pay them.
    const bool conRighe = MSFlexGrid1->rowCount() != 0;
    if (!card.Trovato) {
        MsgBox(QStringLiteral(" Tessara del cliente non trovata"), vbOKOnly);
        if (!conRighe) {
            txtBarcode->clear();
            txtBarcode->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const QString credito = QStringLiteral("Credito residuo ") + BadgeSaldoTesto(card.Saldo) + QStringLiteral(" €");
    if (!conRighe) {
        MsgBox(credito + QStringLiteral("\r\n\r\nTessera '") + card.Codice + QStringLiteral("'"), vbOKOnly);
        txtBarcode->clear();
        txtBarcode->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int tavolo = tavolopos;
    const QList<RigaConto> mostrate = righeConto();
    // The bill stays open after a card payment: a second entry, here or on another workstation,
    // would debit it again, so it asks first.
    const auto ancora = [] {
        return MsgBox(QStringLiteral("Il conto è già stato addebitato su una tessera. Addebitarlo di nuovo?"), vbYesNo | vbQuestion,
                      QStringLiteral("Credito")) == vbYes;
    };
    // An integer and not a bool, so that a failed query (-1) can be told from an answer of no (0).
    // After a failure nothing is charged.
    const int addebitato = Procedura("controllofydelity", -1, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ContoAddebitato(cn, tavolo) ? 1 : 0;
    });
    if (addebitato < 0)
        return;
    bool ancheSeAddebitato = addebitato == 1;
    if (ancheSeAddebitato && !ancora())
        return;
    Currency totale;
    // The amount charged is the total shown on screen; mostrate goes along so that the charge can
    // be refused if the stored lines no longer match it.
    Currency::parse(TextTOT->text(), &totale);
    // The user may let the card go beyond its credit. With 5,00 on the card and a bill of 7,50 the
    // question appears, and only "No" stops the payment; an equal amount asks nothing.
    if (totale > card.Saldo &&
        MsgBox(credito + QStringLiteral(" Vuoi accreditare la vendita,Comunque?"), vbYesNo | vbExclamation, QStringLiteral("Credito")) == vbNo)
        return;
    // Repeats only when the bill turned out to be charged already and the user agreed to charge it
    // again; the flag is then true for the next attempt. Failure, a changed bill and a refusal all
    // leave the method, and success leaves the loop.
    for (;;) {
        const std::optional<EsitoTessera> esito = Procedura("controllofydelity", std::optional<EsitoTessera>(), [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            return std::optional<EsitoTessera>(
                ContoTesseraAddebita(cn, tavolo, mostrate, card, totale, operatore(), Clock::today(), ancheSeAddebitato));
        });
        if (!esito)
            return;
        if (*esito == EsitoTessera::Cambiato) {
            contoCambiato();
            return;
        }
        // Paid meanwhile on another workstation: asked now.
        if (*esito == EsitoTessera::GiaAddebitato) {
            if (!ancora())
                return;
            ancheSeAddebitato = true;
            continue;
        }
        break;
    }
    QCoreApplication::processEvents();
    txtBarcode->setFocus(Qt::OtherFocusReason);
}

// ---- The set-up windows ----

void frmNevariBar::impostazioneApri(const QString& finestra)
{
    QWidget* w = Finestre::PreparaSegnalando("mnuOpzioni", finestra);
    if (!w)
        return;
    Finestre::ModaleMostra(w, this);
    // A window opened from the bar has closed: the blocks and the order are read again.
    Caricaliste();
}

void frmNevariBar::Command9_Click()
{
    impostazioneApri(QStringLiteral("FrmMappaTavoli"));
}

void frmNevariBar::mnuCreaLista_Click()
{
    impostazioneApri(QStringLiteral("frmListeBlocchi"));
}

void frmNevariBar::mnuNevariBar_Click()
{
    impostazioneApri(QStringLiteral("FrmCreaListe"));
}
