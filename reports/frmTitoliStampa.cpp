/*
 * Offers six product prints, shows the filters that the chosen one uses and sends its data to the
 * report engine. A choice button runs CmdStampe_Click, which stores its index in TipoStampa and
 * lays out the frames; cmdStampa_Click then switches on TipoStampa to one of the Stampa methods,
 * which hands Produci a function that reads the records. The numbers 0 to 5 tie together the
 * buttons, the Disposizioni list, the switch and the Produci calls, so they must change together.
 * Several options are kept in the Filtro members by signal handlers, while dates are read from the
 * controls when printing.
 */
#include "reports/frmTitoliStampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/RecordSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrint.h"
#include "reports/TitoliStampa.h"

namespace {

constexpr int kHelpTopic = 235;

// Where each report shows its frames (y in pixels), and the first period's caption.
struct Disposizione {
    const char* etichetta;
    const char* periodo;
    QList<std::pair<int, int>> cornici;  // frame index (as in the window's list), y
};
// Positions in the cornici array of CmdStampe_Click; both lists must keep the same order.
enum { cPrimo, cSecondo, cTestata, cData, cTipoCD, cEsauriti, cMovimenti, cNoCD, cFiltroInv, cTipoProdotto };

// Entry i belongs to CmdStampe[i]. Frames are 57 high and placed 64 apart, and those with the same
// y stand side by side: the inventory's row at 168 holds frames at x 168, 288 and 375, with widths
// 113, 81 and 169.
const QList<Disposizione>& Disposizioni()
{
    static const QList<Disposizione> d = {
        {"Stampa dell'Inventario", "Periodo",
         {{cPrimo, 104}, {cEsauriti, 168}, {cMovimenti, 168}, {cNoCD, 168}, {cFiltroInv, 232}, {cTipoProdotto, 296}}},
        {"Stampa dei Conti Deposito", "Data Uscita:", {{cData, 104}, {cPrimo, 168}, {cTipoCD, 232}}},
        {"Stampa delle Discordanze", "Primo Periodo:", {{cPrimo, 104}}},
        {"Stampa dei Titoli Esauriti", "Primo Periodo:", {{cPrimo, 104}, {cEsauriti, 168}}},
        {"Stampa dei Titoli Scaduti", "Periodo", {{cPrimo, 104}}},
        {"Stampa delle Statistiche", "Primo Periodo:", {{cTestata, 104}, {cPrimo, 168}, {cSecondo, 232}}},
    };
    return d;
}

// Radio buttons with the same parent exclude one another in Qt, so the frame given as padre also
// forms the group.
QRadioButton* Opzione(QWidget* padre, const QString& testo, int x, int y, int w = 110)
{
    auto* o = new QRadioButton(testo, padre);
    o->setGeometry(x, y, w, 22);
    return o;
}

}  // namespace

frmTitoliStampa::frmTitoliStampa(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmTitoliStampa"));
    setWindowTitle(QStringLiteral("Stampe Prodotti"));
    setModal(true);
    HelpContextSet(this, kHelpTopic);
    const char* testi[6] = {"Stampa &inventario", "Stampa Conti De&posito", "Stampa &Discordanze", "Stampa Titoli &Esauriti",
                            "Stampa Titoli &Scaduti", "Stampa S&tatistiche"};
    for (int i = 0; i < 6; ++i) {
        CmdStampe[i] = new QPushButton(QString::fromUtf8(testi[i]), this);
        CmdStampe[i]->setGeometry(8, 16 + 56 * i, 145, 41);
        CmdStampe[i]->setAutoDefault(false);
        connect(CmdStampe[i], &QPushButton::clicked, this, [this, i] { CmdStampe_Click(i); });
    }
    // Named once a print is chosen; as wide as the frames below it, inside the window.
    lblStampa = new QLabel(this);
    lblStampa->setGeometry(176, 16, 369, 20);
    lblStampa->hide();
    QFont grassetto = lblStampa->font();
    grassetto.setBold(true);
    grassetto.setPointSize(12);
    lblStampa->setFont(grassetto);
    // Makes a frame at a provisional place; CmdStampe_Click moves it when a print needs it. The
    // default width ends at 168 + 377 = 545, 7 pixels from the window's right edge.
    auto cornice = [this](const QString& titolo, int w = 377) {
        auto* g = new QGroupBox(titolo, this);
        g->setGeometry(168, 40, w, 57);
        return g;
    };
    FrameDL = cornice(QStringLiteral("Seleziona Distributore"));
    cboDL = new QComboBox(FrameDL);
    cboDL->setGeometry(8, 22, 361, 26);
    FrameTestata = cornice(QStringLiteral("Seleziona una Testata"));
    cboTestata = new QComboBox(FrameTestata);
    cboTestata->setEditable(true);
    // A typed text adds no entry, so the text can differ from the current item; cmdStampa_Click
    // checks for that.
    cboTestata->setInsertPolicy(QComboBox::NoInsert);
    cboTestata->setGeometry(8, 22, 361, 26);
    auto periodo = [this](QGroupBox* g, QDateTimeEdit*& dal, QDateTimeEdit*& al) {
        auto* l1 = new QLabel(QStringLiteral("Dal :"), g);
        l1->setGeometry(8, 26, 40, 20);
        dal = new QDateTimeEdit(g);
        dal->setGeometry(50, 22, 130, 26);
        auto* l2 = new QLabel(QStringLiteral("Al :"), g);
        l2->setGeometry(192, 26, 40, 20);
        al = new QDateTimeEdit(g);
        al->setGeometry(234, 22, 130, 26);
        for (QDateTimeEdit* d : {dal, al}) {
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->setCalendarPopup(true);
        }
    };
    FramePrimoPeriodo = cornice(QStringLiteral("Primo Periodo"));
    periodo(FramePrimoPeriodo, dtpDal, dtpAl);
    FrameSecondoPeriodo = cornice(QStringLiteral("Secondo Periodo"));
    periodo(FrameSecondoPeriodo, dtpDal2, dtpAl2);
    FraData = cornice(QStringLiteral("Ricerca Intervallo..."));
    // The index is the value stored in FiltroData, 1 or 2, so position 0 stays null and loops must
    // skip it.
    optData[0] = nullptr;
    optData[1] = Opzione(FraData, QStringLiteral("Per Data Uscita"), 8, 24, 160);
    optData[2] = Opzione(FraData, QStringLiteral("Per Data Fatturazione"), 180, 24, 180);
    fraTipoContoDeposito = cornice(QStringLiteral("Tipo Conto Deposito"));
    optTipoContoDeposito[0] = Opzione(fraTipoContoDeposito, QStringLiteral("Tutti"), 8, 24);
    optTipoContoDeposito[1] = Opzione(fraTipoContoDeposito, QStringLiteral("Fatturati"), 130, 24);
    optTipoContoDeposito[2] = Opzione(fraTipoContoDeposito, QStringLiteral("Da fatturare"), 250, 24);
    FraEsauriti = cornice(QStringLiteral("Controllo Data Resa"), 113);
    optResaNO = Opzione(FraEsauriti, QStringLiteral("No"), 8, 24, 45);
    optResaSI = Opzione(FraEsauriti, QStringLiteral("Si"), 58, 24, 45);
    optResaSI->setToolTip(QStringLiteral("Scarta giacenza titoli resi al Distributore"));
    FraMovimenti = cornice(QStringLiteral("Movimenti"), 81);
    FraMovimenti->move(288, 40);
    Check1 = new QCheckBox(FraMovimenti);
    Check1->setGeometry(30, 24, 24, 22);
    Check1->setToolTip(QStringLiteral("Le giacenze vengono ripristinate al periodo  considerato"));
    FraNoCDinventario = cornice(QStringLiteral("Escludere C/D non Fatturati"), 169);
    // Positions 3 and 5 alone get a button, as their index is the value stored in
    // FiltroCDInventario. The rest stay null.
    for (QRadioButton*& o : optNoCDinventario)
        o = nullptr;
    optNoCDinventario[3] = Opzione(FraNoCDinventario, QStringLiteral("No C/D da Fatturare"), 8, 16, 155);
    optNoCDinventario[5] = Opzione(FraNoCDinventario, QStringLiteral("Si C/D da Fatturare"), 8, 34, 155);
    FraTipoProdotto = cornice(QStringLiteral("Tipo Prodotto Editoriale"));
    for (QRadioButton*& o : optTipoProdotto)
        o = nullptr;
    optTipoProdotto[3] = Opzione(FraTipoProdotto, QStringLiteral("Quotidiani"), 8, 24);
    optTipoProdotto[4] = Opzione(FraTipoProdotto, QStringLiteral("Periodici"), 130, 24);
    optTipoProdotto[5] = Opzione(FraTipoProdotto, QStringLiteral("Tutti"), 250, 24);
    fraFiltroInventario = cornice(QStringLiteral("Inventario"));
    const char* classi[3] = {"Giacenza > 0", "Giacenza = 0", "Giacenza < 0"};
    for (int i = 0; i < 3; ++i) {
        chkFiltroInv[i] = new QCheckBox(QString::fromUtf8(classi[i]), fraFiltroInventario);
        chkFiltroInv[i]->setGeometry(8 + 122 * i, 24, 115, 22);
        connect(chkFiltroInv[i], &QCheckBox::clicked, this, [this, i] { chkFiltroInv_Click(i); });
    }
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(168, 360, 377, 20);
    cmdStampa = new QPushButton(QStringLiteral("&Stampa"), this);
    cmdStampa->setGeometry(336, 392, 105, 36);
    cmdStampa->setAutoDefault(false);
    CmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdEsci->setGeometry(448, 392, 97, 36);
    CmdEsci->setAutoDefault(false);
    setFixedSize(552, 438);  // the client area its controls are placed in

    // clicked comes from user action, so checking a button in code changes neither FiltroData nor
    // the period's title; Caricamento sets both itself.
    for (int i : {1, 2})
        connect(optData[i], &QRadioButton::clicked, this, [this, i] {
            if (!optData[i]->isChecked())
                return;
            FiltroData = i;
            FramePrimoPeriodo->setTitle(i == 1 ? QStringLiteral(" Per Data Uscita:") : QStringLiteral(" Per Data Fatturazione Presunta:"));
        });
    // toggled also reports changes made in code, so the setChecked in CmdStampe_Click brings
    // FiltroContoDeposito back to 0. The button being switched off reports too, hence the test of
    // on.
    for (int i = 0; i < 3; ++i)
        connect(optTipoContoDeposito[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                FiltroContoDeposito = i;
        });
    for (int i : {3, 4, 5})
        connect(optTipoProdotto[i], &QRadioButton::clicked, this, [this, i] {
            if (optTipoProdotto[i]->isChecked())
                FiltroTipoProdotto = i;
        });
    for (int i : {3, 5})
        connect(optNoCDinventario[i], &QRadioButton::clicked, this, [this, i] {
            if (optNoCDinventario[i]->isChecked())
                FiltroCDInventario = i;
        });
    connect(Check1, &QCheckBox::clicked, this, [this] { RipristinaGiacenze = Check1->isChecked(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(CmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}

frmTitoliStampa::~frmTitoliStampa() = default;

// Brings the window to its starting state, with every frame hidden until a print is chosen.
// FiltroData, FiltroCDInventario and FiltroTipoProdotto are set directly because setChecked does
// not run the clicked handlers; they keep these values until the user clicks an option.
void frmTitoliStampa::Caricamento()
{
    TipoStampa = 0;
    FiltroContoDeposito = 0;
    FiltroData = 1;
    FiltroCDInventario = 0;
    FiltroTipoProdotto = 0;
    RipristinaGiacenze = false;
    optData[1]->setChecked(true);
    FramePrimoPeriodo->setTitle(QStringLiteral("Primo Periodo"));
    optTipoContoDeposito[0]->setChecked(true);
    optResaNO->setChecked(true);
    Check1->setChecked(false);
    optNoCDinventario[3]->setChecked(true);
    optTipoProdotto[5]->setChecked(true);
    chkFiltroInv[0]->setChecked(true);
    chkFiltroInv[1]->setChecked(false);
    chkFiltroInv[2]->setChecked(false);
    ProgressBar1->hide();
    for (QGroupBox* g : {FrameDL, FrameTestata, FramePrimoPeriodo, FrameSecondoPeriodo, FraData, fraTipoContoDeposito, FraEsauriti,
                         FraMovimenti, FraNoCDinventario, FraTipoProdotto, fraFiltroInventario})
        g->hide();
    Procedura("TitoliStampa_FormLoad", [&] {
        DLLoad(cboDL, true);
        DLTestateLoad(cboTestata, false, 0);
        OpzioniReset();
        PulsantiAbilita(true);
        if (cboTestata->count() > 0)
            cboTestata->setCurrentIndex(0);
    });
}

// Runs at loading and again for each chosen print, so dates typed for one print do not carry over:
// all four go back to today at midnight. Radio buttons and check boxes are left as they are.
void frmTitoliStampa::OpzioniReset()
{
    for (QWidget* w : {static_cast<QWidget*>(FraTipoProdotto), static_cast<QWidget*>(FrameDL), static_cast<QWidget*>(FrameTestata),
                       static_cast<QWidget*>(FramePrimoPeriodo), static_cast<QWidget*>(FrameSecondoPeriodo),
                       static_cast<QWidget*>(FraNoCDinventario), static_cast<QWidget*>(lblStampa)})
        w->hide();
    const QDateTime oggi(Clock::today(), QTime(0, 0));
    for (QDateTimeEdit* d : {dtpDal, dtpAl, dtpDal2, dtpAl2})
        d->setDateTime(oggi);
}

// Covers the six choice buttons and not cmdStampa, whose second press is stopped by mInCorso.
void frmTitoliStampa::PulsantiAbilita(bool abilita)
{
    for (QPushButton* b : CmdStampe)
        b->setEnabled(abilita);
}

// Hides the filter frames, then shows those listed for the print, so nothing of the previous
// choice remains. FrameDL is outside the list because all six prints use it. Index must be 0 to 5,
// as it goes straight into the Disposizioni list.
void frmTitoliStampa::CmdStampe_Click(int Index)
{
    TipoStampa = Index;
    OpzioniReset();
    PulsantiAbilita(true);
    FrameDL->show();
    fraFiltroInventario->hide();
    QGroupBox* cornici[] = {FramePrimoPeriodo, FrameSecondoPeriodo, FrameTestata, FraData, fraTipoContoDeposito,
                            FraEsauriti, FraMovimenti, FraNoCDinventario, fraFiltroInventario, FraTipoProdotto};
    for (QGroupBox* g : cornici)
        g->hide();
    const Disposizione& d = Disposizioni().at(Index);
    for (const auto& [indice, y] : d.cornici) {
        QGroupBox* g = cornici[indice];
        g->move(g == FraMovimenti ? 288 : g == FraNoCDinventario ? 375 : 168, y);
        g->show();
    }
    FrameDL->move(168, 40);
    // Set again each time because the FraData options replace this title.
    FramePrimoPeriodo->setTitle(QString::fromUtf8(d.periodo));
    // If another option was on, this emits toggled and the handler sets FiltroContoDeposito to 0;
    // if not, it is 0 already.
    if (Index == 1)
        optTipoContoDeposito[0]->setChecked(true);
    lblStampa->setText(QString::fromUtf8(d.etichetta));
    lblStampa->show();
}

// With "Giacenza > 0" ticked, a click on "Giacenza < 0" is undone and the first stays. The middle
// box goes with either. setChecked emits no clicked, so the method does not call itself again.
void frmTitoliStampa::chkFiltroInv_Click(int Index)
{
    // "Giacenza > 0" and "Giacenza < 0" exclude each other: the box just ticked gives way.
    if ((Index == 0 && chkFiltroInv[2]->isChecked()) || (Index == 2 && chkFiltroInv[0]->isChecked()))
        chkFiltroInv[Index]->setChecked(false);
}

void frmTitoliStampa::cmdStampa_Click()
{
    // The inventory lets pending events run: a second press meanwhile starts nothing.
    if (mInCorso)
        return;
    mInCorso = true;
    PulsantiAbilita(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    // A typed text that names no entry selects none.
    const int i = cboTestata->currentIndex();
    // currentIndex can still point to the last entry picked while the text is being edited, so the
    // two are compared: an entry "Alfa" edited to "Alf" gives 0. Index -1 gives 0 without calling
    // itemText or VoceChiave.
    const int IDProd = i >= 0 && cboTestata->currentText() == cboTestata->itemText(i) ? VoceChiave(cboTestata, i) : 0;
    bool ok = false;
    switch (TipoStampa) {
    case 0:
        ok = StampaInventario(IDDL);
        break;
    case 1:
        ok = StampaContoDeposito(IDDL, dtpDal->dateTime(), dtpAl->dateTime());
        break;
    case 2:
        ok = StampaDiscordanze(IDDL, dtpDal->dateTime(), dtpAl->dateTime());
        break;
    case 3:
        ok = StampaEsauriti(IDDL, dtpDal->dateTime(), dtpAl->dateTime());
        break;
    case 4:
        ok = StampaTitoliScaduti(IDDL);
        break;
    case 5:
        ok = StampaStatistica(IDDL, IDProd, dtpDal->dateTime(), dtpAl->dateTime(), dtpDal2->dateTime(), dtpAl2->dateTime());
        break;
    default:
        break;
    }
    QApplication::restoreOverrideCursor();
    if (!ok)
        MsgBox(QStringLiteral("Stampa non Riuscita"), vbExclamation);
    PulsantiAbilita(true);
    mInCorso = false;
}

// Common path of all six prints: looks up the report for tipo, opens a connection, lets dati read
// the records on it and prints them. The connection lives until the print is over. An exception in
// the opening or in dati skips ReportPrint.
bool frmTitoliStampa::Produci(int tipo, const std::function<RecordSet(Connection&)>& dati)
{
    const StampaProdottiReport& r = StampaProdottiReportGet(tipo);
    return Procedura(r.procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const RecordSet data = dati(cn);
        ReportPrintJob job;
        job.templateName = QString::fromUtf8(r.modello);
        job.fieldFileName = QString::fromUtf8(r.campi);
        job.title = QString::fromUtf8(r.titolo);
        job.logTipo = QString::fromUtf8(r.log);
        job.logAdd = OperazioneLogAdd;
        Failure failure;
        // A false result becomes an exception, so a failed print leaves the block the same way as
        // a failed connection.
        if (!ReportPrint(crReport, data, job, &failure))
            throw failure;
        return true;
    });
}

// Copies the window's choices into f before the work starts, so clicks handled by processEvents
// during the run do not change the filters in use.
bool frmTitoliStampa::StampaInventario(int IDDL)
{
    InventarioFiltri f;
    f.IDDL = IDDL;
    f.dal = dtpDal->dateTime();
    f.al = dtpAl->date();
    f.resaSi = optResaSI->isChecked();
    f.FiltroCDInventario = FiltroCDInventario;
    f.FiltroTipoProdotto = FiltroTipoProdotto;
    f.RipristinaGiacenze = RipristinaGiacenze;
    f.giacenzaPositiva = chkFiltroInv[0]->isChecked();
    f.giacenzaZero = chkFiltroInv[1]->isChecked();
    f.giacenzaNegativa = chkFiltroInv[2]->isChecked();
    // A range of 0 to 0 would show Qt's busy bar; 0 to 1 shows an empty one until the total is
    // known.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    const bool ok = Produci(0, [&](Connection& cn) {
        return InventarioDati(cn, f, [&](int posizione, int totale) {
            if (posizione == 1)
                ProgressBar1->setRange(0, totale);
            ProgressBar1->setValue(posizione);
            // Lets the window repaint and take input at every hundredth position; 250 records give
            // two such pauses, at 100 and 200. This is how a second press can reach
            // cmdStampa_Click while it is still running.
            if (posizione % 100 == 0)
                QApplication::processEvents();
        });
    });
    ProgressBar1->hide();
    return ok;
}

// Times are dropped, and the two filters come from the members that the option buttons keep. The
// lambda may capture by reference since Produci has finished with it on return.
bool frmTitoliStampa::StampaContoDeposito(int IDDL, const QDateTime& dal, const QDateTime& al)
{
    return Produci(1, [&](Connection& cn) {
        return StampaDati(cn, ContoDepositoSelezione(IDDL, dal.date(), al.date(), FiltroData, FiltroContoDeposito));
    });
}

bool frmTitoliStampa::StampaDiscordanze(int IDDL, const QDateTime& dal, const QDateTime& al)
{
    return Produci(2, [&](Connection& cn) { return StampaDati(cn, DiscordanzeSelezione(IDDL, dal.date(), al.date())); });
}

bool frmTitoliStampa::StampaEsauriti(int IDDL, const QDateTime& dal, const QDateTime& al)
{
    return Produci(3, [&](Connection& cn) {
        return StampaDati(cn, EsauritiSelezione(IDDL, dal.date(), al.date(), optResaSI->isChecked()));
    });
}

// Takes the period straight from the controls and adds today's date from Clock.
bool frmTitoliStampa::StampaTitoliScaduti(int IDDL)
{
    return Produci(4, [&](Connection& cn) {
        return StampaDati(cn, TitoliScadutiSelezione(IDDL, dtpDal->date(), dtpAl->date(), Clock::today()));
    });
}

// The one print with two periods and a cboTestata key; IDProd is 0 when the box names no entry.
bool frmTitoliStampa::StampaStatistica(int IDDL, int IDProd, const QDateTime& dal, const QDateTime& al, const QDateTime& dal2,
                                       const QDateTime& al2)
{
    return Produci(5, [&](Connection& cn) {
        return StampaDati(cn, StatisticaSelezione(IDDL, IDProd, dal.date(), al.date(), dal2.date(), al2.date()));
    });
}

// F1 opens the same topic that the constructor set as help context; other keys go to the base
// class.
void frmTitoliStampa::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        HelpTopicMostra(kHelpTopic);
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}
