/*
 * Reads a tobacco price list from a file into a grid and writes the grid's rows to the database.
 * cmdApplicazioneconai_Click does the reading for two routes: pressed directly it asks and then
 * inserts, while CmdLinkTabacchi_Click first downloads recent lists and calls it with
 * AggiornamentoInCorso set, which makes it update instead. The grid is the store between the two
 * halves: the rows are taken from it, normalised during the load and put back. Both routes need a
 * supplier chosen beforehand. Long steps keep handling events, so Frame1 stays disabled meanwhile
 * to keep a second run from starting.
 */
#include "catalogue/products/frmTabacchiCarica.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "catalogue/products/TabacchiCarico.h"
#include "catalogue/products/TabacchiListino.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Impostazioni.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

// Passed to the download as its waiting time: 30000 ms are 30 seconds. Being static, it is shared
// by all instances of the window.
int frmTabacchiCarica::AttesaMs = 30000;

namespace {

// Doubles as the mark for no supplier: FornitoreScelto compares the box with this text, so
// resetting the box has to use the same constant.
const QString kNessunFornitore = QStringLiteral("Selezionare Un Fornitore ...");
const QString kTitolo = QStringLiteral("Carica Tabacchi");

struct Colonna {
    const char* titolo;
    int larghezza;  // twips
};
// The order is that of the cells in a row read from the list, so index 1 is the code whose absence
// changes a row's colour. At 96 dpi 15 twips make a pixel, so 1500 are 100 pixels.
const Colonna kColonne[6] = {
    {"Categoria", 1500},         {"Codice", 1000},         {"Denominazione commerciale", 3000},
    {"Prezzo per KG (€)", 1500}, {"Prezzo per confezione (€)", 1800}, {"Tipo di confezione", 1800},
};

QPushButton* bottone(QWidget* parent, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Qt keeps override cursors on a stack, so a set without its restore would leave the hourglass on.
// The destructor restores it on an early return or an exception too.
struct Clessidra {
    Clessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Clessidra() { QApplication::restoreOverrideCursor(); }
};

void rigaColora(QTableWidget* g, int riga, const QColor& sfondo, const QColor& testo)
{
    for (int c = 0; c < g->columnCount(); ++c) {
        // A cell that has not been filled has no item and so nothing to colour; an empty one is
        // created, which the grid then owns.
        QTableWidgetItem* v = g->item(riga, c);
        if (!v)
            g->setItem(riga, c, v = new QTableWidgetItem);
        v->setBackground(sfondo);
        v->setForeground(testo);
    }
}

// Row r of the result is row r of the grid, which lets righeScrivi put the values back by
// position. A cell without an item is read as an empty string.
QList<TabacchiCarico::Riga> righeLeggi(const QTableWidget* g)
{
    QList<TabacchiCarico::Riga> righe;
    for (int r = 0; r < g->rowCount(); ++r) {
        TabacchiCarico::Riga riga;
        for (int c = 0; c < 6; ++c)
            riga[c] = g->item(r, c) ? g->item(r, c)->text() : QString();
        righe << riga;
    }
    return righe;
}

// The cells the load normalised, back into the grid.
void righeScrivi(QTableWidget* g, const QList<TabacchiCarico::Riga>& righe)
{
    // Stops at the shorter of the two and touches just the cells whose text differs. Cells without
    // an item are skipped.
    for (int r = 0; r < righe.size() && r < g->rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            if (QTableWidgetItem* v = g->item(r, c); v && v->text() != righe[r][c])
                v->setText(righe[r][c]);
}

// A load that stopped: the rows before the one named are written.
void caricoInterrotto(int riga, const QString& motivo)
{
    // The reason is inserted last, so a percent sign followed by a digit inside it stays plain
    // text.
    MsgBox(QStringLiteral("Caricamento interrotto alla riga %1: %2\nLe righe precedenti sono state salvate.").arg(riga).arg(motivo),
           vbExclamation | vbOKOnly, kTitolo);
}

}  // namespace

frmTabacchiCarica::frmTabacchiCarica(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(kTitolo);
    setModal(true);
    // The controls all sit inside Frame1, so disabling this one widget blocks them together during
    // a load, the close button included.
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* Label8 = new QLabel(QStringLiteral("Fornitore F8 :"), Frame1);
    Label8->setObjectName(QStringLiteral("Label8"));
    txtFornitore = new QLineEdit(Frame1);
    txtFornitore->setObjectName(QStringLiteral("txtFornitore"));
    txtFornitore->setReadOnly(true);
    txtFornitore->installEventFilter(this);
    CmdControllo = bottone(Frame1, QStringLiteral("Controllo presenza listino prezzi"), "CmdControllo");
    CmdLinkTabacchi = bottone(Frame1, QStringLiteral("Aggiornamento Prezzi"), "CmdLinkTabacchi");
    cmdApplicazioneconai = bottone(Frame1, QStringLiteral("Carica"), "cmdApplicazioneconai");
    CmdClose = bottone(Frame1, QStringLiteral("Chiudi"), "CmdClose");
    grdRighe = new QTableWidget(Frame1);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->setColumnCount(6);
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->verticalHeader()->setVisible(false);
    Label1 = new QLabel(QStringLiteral("Prodotti caricati"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter watches for the mouse release instead.
    Label1->installEventFilter(this);
    Text1 = new QLineEdit(QStringLiteral("0"), Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    lblInfo = new QLabel(Frame1);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);

    auto* fornitore = new QHBoxLayout;
    fornitore->addWidget(Label8);
    fornitore->addWidget(txtFornitore, 1);
    fornitore->addWidget(CmdControllo);
    auto* conteggio = new QHBoxLayout;
    conteggio->addWidget(Label1);
    conteggio->addWidget(Text1);
    conteggio->addWidget(lblInfo, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(ProgressBar1, 1);
    pulsanti->addWidget(CmdLinkTabacchi);
    pulsanti->addWidget(cmdApplicazioneconai);
    pulsanti->addWidget(CmdClose);
    auto* f = new QVBoxLayout(Frame1);
    f->addLayout(fornitore);
    f->addWidget(grdRighe, 1);
    f->addLayout(conteggio);
    f->addLayout(pulsanti);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1);
    resize(800, 560);

    connect(CmdControllo, &QPushButton::clicked, this, &frmTabacchiCarica::CmdControllo_Click);
    connect(CmdLinkTabacchi, &QPushButton::clicked, this, &frmTabacchiCarica::CmdLinkTabacchi_Click);
    // The slot's result is ignored on this route; CmdLinkTabacchi_Click is the caller that uses
    // it.
    connect(cmdApplicazioneconai, &QPushButton::clicked, this, &frmTabacchiCarica::cmdApplicazioneconai_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the window back to its starting state at each opening: no supplier, a count of 0, an empty
// grid and the controls enabled.
void frmTabacchiCarica::Caricamento()
{
    IDFornitoreCarico = 0;
    AggiornamentoInCorso = false;
    txtFornitore->setText(kNessunFornitore);
    Text1->setText(QStringLiteral("0"));
    lblInfo->clear();
    ProgressBar1->setVisible(false);
    Frame1->setEnabled(true);
    cmdApplicazioneconai->setEnabled(true);
    Initialize();
}

void frmTabacchiCarica::Initialize()
{
    Clessidra clessidra;
    grdRighe->clearContents();
    grdRighe->setRowCount(0);
    QStringList titoli;
    for (const Colonna& c : kColonne)
        titoli << QString::fromUtf8(c.titolo);
    grdRighe->setHorizontalHeaderLabels(titoli);
    for (int i = 0; i < 6; ++i)
        ListaReportColonna(grdRighe->horizontalHeader(), i, kColonne[i].larghezza);
}

// Judges by the text of the box and not by IDFornitoreCarico.
bool frmTabacchiCarica::FornitoreScelto() const
{
    return txtFornitore->text() != kNessunFornitore;
}

void frmTabacchiCarica::Abilita()
{
    cmdApplicazioneconai->setEnabled(true);
    // Handles the waiting clicks while the frame is still disabled, so they are dropped. Enabling
    // the frame first would let a click made during the load start another one.
    QCoreApplication::processEvents();
    Frame1->setEnabled(true);
}

// Downloads the lists of the last 30 days and then has the newest situation read and applied as an
// update. The read takes place even when nothing arrived, working on what the folder already
// holds.
void frmTabacchiCarica::CmdLinkTabacchi_Click()
{
    Frame1->setEnabled(false);
    ProgressBar1->setRange(0, 30);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Used on each way out, so that an early return does not leave the frame disabled or the bar
    // visible.
    auto fine = [this] {
        ProgressBar1->setVisible(false);
        Frame1->setEnabled(true);
    };
    // Checked before the download, because the read that follows would stop without a supplier
    // anyway.
    if (!FornitoreScelto()) {
        MsgBox(QStringLiteral(" Non è stato selezionato nessun fornitore.."), vbOKOnly);
        fine();
        return;
    }
    // Nevari.ini, [Tabacchi] Indirizzo: the price-list service's base address (scheme, host and
    // any path before "/images/XLS/").
    const QString base = ImpostazioneGet(QStringLiteral("Tabacchi/Indirizzo"));
    const QUrl indirizzo(base);
    // QUrl gives the scheme in lower case, so capitals in the setting do no harm. An entry without
    // a scheme is refused.
    if (base.isEmpty() || !indirizzo.isValid() || (indirizzo.scheme() != QLatin1String("http") && indirizzo.scheme() != QLatin1String("https"))) {
        MsgBox(QStringLiteral("L'indirizzo del listino prezzi non è impostato (Nevari.ini, [Tabacchi] Indirizzo)."), vbExclamation | vbOKOnly,
               QStringLiteral("Attenzione"));
        fine();
        return;
    }
    QList<QDate> date;
    const QDate oggi = Clock::today();
    // Newest first: i = 0 is today and i = 29 lies 29 days back, which makes 30 dates, matching
    // the bar's range.
    for (int i = 0; i < 30; ++i)
        date << oggi.addDays(-i);
    // The callback moves the bar one step and keeps the window painted. The events it handles
    // can't press a button, since the frame is disabled.
    const int ricevuti = TabacchiListino::Scarica(base, date, TabacchiListino::Cartella(), AttesaMs, [this] {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QCoreApplication::processEvents();
    });
    fine();
    // Set just around the call, so that pressing the load button later asks and inserts again.
    AggiornamentoInCorso = true;
    const bool letto = cmdApplicazioneconai_Click();
    AggiornamentoInCorso = false;
    // Only what happened is told: lists that arrived and were read. A list that could not be read
    // has been told by the read itself.
    if (ricevuti == 0)
        MsgBox(QStringLiteral("Nessun listino prezzi ricevuto!"), vbExclamation | vbOKOnly, QStringLiteral("Attenzione"));
    else if (letto)
        MsgBox(QStringLiteral("File Ricevuti Correttamente!!"), vbInformation | vbOKOnly, QStringLiteral("OK!!"));
}

// Returns true once the list has been read into the grid, even if the user then declines or the
// database step stops. The two database methods tell their own outcome.
bool frmTabacchiCarica::cmdApplicazioneconai_Click()
{
    Frame1->setEnabled(false);
    const QString cartella = TabacchiListino::Cartella();
    if (!QFileInfo(cartella).isDir()) {
        MsgBox(QStringLiteral("La Cartella 'TABACCHI' non esiste!"), vbCritical | vbOKCancel, QStringLiteral("Attenzione"));
        Frame1->setEnabled(true);
        return false;
    }
    const QString file = TabacchiListino::FileScegli(cartella);
    if (file.isEmpty()) {
        MsgBox(QStringLiteral("A  T  T  E  N  Z  I  O  N  E \nNON POSSO CONTINUARE PERCHE' IL FILE \nNON E' PRESENTE NELLA DIRECTORY \n"
                              "AGGIUNGERLO E LANCIARE NUOVAMENTE IL PROGRAMMA"),
               vbExclamation | vbOKOnly, QStringLiteral("RECUPERO dati"));
        Frame1->setEnabled(true);
        return false;
    }
    // Tested here as well, because the load button reaches this method without passing through
    // CmdLinkTabacchi_Click.
    if (!FornitoreScelto()) {
        MsgBox(QStringLiteral(" Non è stato selezionato nessun fornitore.."), vbOKOnly);
        Frame1->setEnabled(true);
        return false;
    }
    cmdApplicazioneconai->setEnabled(false);
    QCoreApplication::processEvents();
    lblInfo->setText(QStringLiteral("Apertura file in Corso... "));
    static const char* const kBarra[] = {"| ", "/ ", "- ", "\\ "};
    // Counts the callbacks: values 0 to 3 show the four strokes in turn and 4 starts over with the
    // first, so the text seems to rotate while the file is read.
    int giro = 0;
    const TabacchiListino::Lettura letta = TabacchiListino::Leggi(file, [&] {
        lblInfo->setText(QStringLiteral("Lettura Dati in Corso... ") + QLatin1String(kBarra[giro++ % 4]));
        QCoreApplication::processEvents();
    });
    // Tested before the general failure so that a file without sheets gets its own message and is
    // not renamed.
    if (letta.senzaFogli) {
        MsgBox(QStringLiteral("Il file non contine nessun foglio di Lavoro! "), vbExclamation | vbOKOnly, QStringLiteral("File Errato"));
        Abilita();
        return false;
    }
    if (!letta.letta) {
        // Told, not only ended: the user would otherwise wait for a load that never comes.
        ErrorReport(QStringLiteral("cmdApplicazioneconai_Click"), QString(), Fallimento(letta.errore, file));
        QString testo = QStringLiteral("Il file %1 non si può leggere: %2.").arg(QFileInfo(file).fileName(), letta.errore);
        // A damaged list set aside: the next read takes the newest of the others instead of
        // failing on this one again and again.
        if (letta.difettoso) {
            // An empty result means there is no new name to tell, and the message then leaves the
            // renaming out.
            const QString messo = TabacchiListino::MettiDaParte(file);
            if (!messo.isEmpty())
                testo += QStringLiteral("\nIl file è stato rinominato in %1: il prossimo caricamento userà il listino precedente.")
                             .arg(QFileInfo(messo).fileName());
        }
        MsgBox(testo, vbExclamation | vbOKOnly, QStringLiteral("File Errato"));
        lblInfo->clear();
        Abilita();
        return false;
    }
    lblInfo->setText(QStringLiteral("Aggiorno"));
    // Draws the text at once: the loop that fills the grid handles no events, so an ordinary
    // update would appear after it.
    lblInfo->repaint();
    // A second read shows its own records only: record k is row k.
    grdRighe->setRowCount(0);
    grdRighe->setRowCount(int(letta.righe.size()));
    for (int k = 0; k < letta.righe.size(); ++k) {
        for (int c = 0; c < 6; ++c)
            grdRighe->setItem(k, c, new QTableWidgetItem(letta.righe[k][c]));
        // Rows without a code turn dark red with white text, those with one green with black text.
        if (letta.righe[k][1].isEmpty())
            rigaColora(grdRighe, k, QColor(128, 0, 0), Qt::white);
        else
            rigaColora(grdRighe, k, QColor(0, 255, 0), Qt::black);
    }
    // A downloaded list is applied without a question; one loaded by hand has to be confirmed
    // first.
    if (AggiornamentoInCorso) {
        AggiornaCaricoNelDatabase();
    } else if (MsgBox(QStringLiteral("Sei sicuro di voler procedere con l'operazione ?"), vbExclamation | vbYesNo, QStringLiteral("Soggetto"))
               == vbNo) {
        // "Carica" stays usable: the user may confirm the same list later.
        Abilita();
        return true;
    } else {
        InserisciCaricoNelDatabase();
    }
    Abilita();
    return true;
}

bool frmTabacchiCarica::InserisciCaricoNelDatabase()
{
    // A copy that can be changed: the load normalises its cells, and they go back to the grid
    // afterwards.
    QList<TabacchiCarico::Riga> righe = righeLeggi(grdRighe);
    TabacchiCarico::Esito esito;
    TabacchiCarico::Avanzamento av;
    // Keeps the window alive during a long load; the caller has disabled the frame beforehand.
    av.riga = [](int) { QCoreApplication::processEvents(); };
    av.contati = [this](int n) { Text1->setText(QString::number(n)); };
    QString motivo;
    // The second function receives the failure. It keeps the description for later, so the message
    // is shown after the grid has been brought up to date.
    const bool ok = ProceduraCon(
        "Carico Tabacchi nel DB",
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            // The result is filled through a reference, so the row reached is known even when the
            // load stops with an exception.
            TabacchiCarico::Inserisci(cn, righe, IDFornitoreCarico, av, esito);
            return true;
        },
        [&](const Failure& f) {
            motivo = f.descrizione;
            return false;
        });
    righeScrivi(grdRighe, righe);
    if (!ok) {
        caricoInterrotto(esito.riga, motivo);
        return false;
    }
    MsgBox(QStringLiteral("importazione terminata"), vbOKOnly);
    return true;
}

// Works like InserisciCaricoNelDatabase, but moves the bar along, needs no supplier id and marks
// the rows that changed.
bool frmTabacchiCarica::AggiornaCaricoNelDatabase()
{
    QList<TabacchiCarico::Riga> righe = righeLeggi(grdRighe);
    Text1->setText(QStringLiteral("0"));
    // One step for each row. With no rows the range is 0 to 0, which Qt draws as a busy bar.
    ProgressBar1->setRange(0, int(righe.size()));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    TabacchiCarico::Esito esito;
    TabacchiCarico::Avanzamento av;
    av.riga = [this](int i) {
        ProgressBar1->setValue(i);
        QCoreApplication::processEvents();
    };
    av.contati = [this](int n) { Text1->setText(QString::number(n)); };
    QString motivo;
    const bool ok = ProceduraCon(
        "Carico Tabacchi nel DB",
        [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            TabacchiCarico::Aggiorna(cn, righe, av, esito);
            return true;
        },
        [&](const Failure& f) {
            motivo = f.descrizione;
            return false;
        });
    righeScrivi(grdRighe, righe);
    // The recorded numbers start at 1 and the grid's rows at 0, so number 1 colours row 0. Yellow
    // replaces the colour given on reading. This happens before the failure test, so changes
    // recorded before a stop are marked too.
    for (const int r : esito.cambiate)
        rigaColora(grdRighe, r - 1, QColor(255, 255, 0), Qt::black);
    ProgressBar1->setVisible(false);
    if (!ok) {
        caricoInterrotto(esito.riga, motivo);
        return false;
    }
    MsgBox(QStringLiteral("Aggiornamento Terminato"), vbOKOnly);
    return true;
}

void frmTabacchiCarica::CmdControllo_Click()
{
    const QString cartella = TabacchiListino::Cartella();
    bool aperta = false;
    {
        // The inner block ends the hourglass before a message can appear.
        Clessidra clessidra;
        aperta = ShellExecuteOpen(cartella + QLatin1Char('/'), QStringLiteral("open"), QString(), QString(), 1);
    }
    if (aperta)
        return;
    // Where no file browser opens the folder the user is still shown which lists are there.
    const QStringList listini = QDir(cartella).entryList({QStringLiteral("*.xls"), QStringLiteral("*.XLS")}, QDir::Files, QDir::Name);
    MsgBox(listini.isEmpty() ? QStringLiteral("Nessun listino prezzi presente in ") + cartella
                             : QStringLiteral("Listini prezzi presenti in ") + cartella + QStringLiteral(":\n") + listini.join(QLatin1Char('\n')),
           vbInformation, windowTitle());
}

void frmTabacchiCarica::Label1_Click()
{
    // Nevari.ini, [SMS] Sito: the SMS service provider's web site.
    const QString sito = ImpostazioneGet(QStringLiteral("SMS/Sito"));
    // Without the setting a click on the label does nothing.
    if (!sito.isEmpty())
        Web(sito);
}

void frmTabacchiCarica::txtFornitore_DblClick()
{
    // Shared by F8 and the double click. IDFornitoreCarico is the id handed on when the rows are
    // inserted.
    SoggettoSearch(SoggettiElenco{}, txtFornitore, IDFornitoreCarico, false, QStringLiteral("FO"));
}

void frmTabacchiCarica::keyPressEvent(QKeyEvent* event)
{
    // The key reaches the window itself even while the frame is disabled, so without this test the
    // supplier could be changed in the middle of a load.
    if (event->key() == Qt::Key_F8 && Frame1->isEnabled()) {
        txtFornitore_DblClick();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool frmTabacchiCarica::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFornitore && event->type() == QEvent::MouseButtonDblClick && Frame1->isEnabled()) {
        txtFornitore_DblClick();
        return true;
    }
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        Label1_Click();
        return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}
