/*
 * Runs the modal dialog that writes a new message or shows a stored one. Caricamento resets the
 * window, then MessaggioLoad lays the stored row over the defaults and RegolaModifica decides
 * whether a stored message may be edited. The change handlers of the combo boxes keep mIDDL and
 * the reference keys in step with the screen, and cmdSave_Click builds the record to write from
 * those members. Code that fills a combo blocks its signals first, so that a refill is not taken
 * for a choice of the user.
 */
#include "exchange/messaggi/frmMessaggio.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/DataDigitabile.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/DocumentiLookups.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "exchange/messaggi/Messaggi.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

// These four values are at once the positions in cboRiferimentoMsg, the item data and the
// tipoRiferimento passed to the save. Handlers compare them with currentIndex(), so the items must
// be added in this order.
constexpr int kNessuno = 0;
constexpr int kProdotto = 1;
constexpr int kBolla = 2;
constexpr int kEstratto = 3;
constexpr int kMaxOggetto = 20;
// Counted with QString::size(), that is in UTF-16 units: a character outside the basic plane takes
// two of the 800.
constexpr int kMaxTesto = 800;

// Opens a fresh connection at each call and throws when that fails, so the callers here run it
// inside a Procedura body.
Connection propria()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// The distributor's statements, newest first, as date, three blanks, "N°" and number; the entry
// of the key selected, none otherwise.
void EstrattiContoComboLoad(QComboBox* lista, int IDDL, int IDEstrattoConto)
{
    lista->clear();
    Procedura("EstrattiContoComboLoad", [&] {
        Connection cn = propria();
        // The key breaks ties between statements of the same date, which keeps the order of the
        // list stable.
        Query q(cn, QStringLiteral("SELECT IDEstrattoConto, Data, Numero FROM EstrattiConto WHERE IDDL = ? ORDER BY Data DESC, IDEstrattoConto DESC"),
                {IDDL});
        q.execOrThrow();
        while (q.next())
            lista->addItem(DataTesto(ColonnaData(q, QStringLiteral("Data"))) + QStringLiteral("   N° ") + ColonnaTesto(q, QStringLiteral("Numero")),
                           ColonnaIntero(q, QStringLiteral("IDEstrattoConto")));
    });
    // Qt selects the first item added to an empty combo by itself, so this line is needed even
    // when nothing is wanted: findData gives -1 for a key not in the list, and -1 clears the
    // selection.
    lista->setCurrentIndex(lista->findData(IDEstrattoConto));
}

// A stored message may refer to a note registered since: it is offered beside the ones that are not.
void BollaPropriaAggiungi(QComboBox* lista, int IDBolla)
{
    // Key 0 means no note, and a note already listed must not appear twice.
    if (IDBolla == 0 || lista->findData(IDBolla) >= 0)
        return;
    Procedura("BolleLoad", [&] {
        Connection cn = propria();
        Query q(cn, QStringLiteral("SELECT Data, Descrizione FROM Documenti WHERE IDDocumento = ?"), {IDBolla});
        q.execOrThrow();
        // The note goes on top, outside the date order of the others. If its row is gone nothing
        // is added, and the caller falls back on the first entry. The insertion can shift the
        // current index, so the caller sets the selection afterwards.
        if (q.next())
            lista->insertItem(0, DataTesto(ColonnaData(q, QStringLiteral("Data"))) + QLatin1Char(' ') + ColonnaTesto(q, QStringLiteral("Descrizione")),
                              IDBolla);
    });
}

}  // namespace

// Creates and places the widgets, then connects them last, so that filling the fixed lists calls
// no handler. The values of a message come later, from Caricamento.
frmMessaggio::frmMessaggio(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmMessaggio"));
    setWindowTitle(QStringLiteral("Messaggio"));
    setModal(true);

    Label1 = EtichettaNominata(this, "Label1", QStringLiteral("A:"));
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    Label2 = EtichettaNominata(this, "Label2", QStringLiteral("Data:"));
    cboData = new QDateTimeEdit(this);
    cboData->setObjectName(QStringLiteral("cboData"));
    cboData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cboData->setCalendarPopup(true);
    DataDigitabile(cboData);
    Label6 = EtichettaNominata(this, "Label6", QStringLiteral("  Priorità:"));
    cboPriorita = new QComboBox(this);
    cboPriorita->setObjectName(QStringLiteral("cboPriorita"));
    // Caricamento and MessaggioLoad select these by position, 0 to 2, while the save passes the
    // text shown: a change of order or wording touches both.
    cboPriorita->addItems({QStringLiteral("Alta"), QStringLiteral("Media"), QStringLiteral("Bassa")});
    Label3 = EtichettaNominata(this, "Label3", QStringLiteral("Oggetto:"));
    txtOggetto = new QLineEdit(this);
    txtOggetto->setObjectName(QStringLiteral("txtOggetto"));
    txtOggetto->setMaxLength(kMaxOggetto);
    Label4 = EtichettaNominata(this, "Label4", QStringLiteral("Testo:"));
    txttesto = new QPlainTextEdit(this);
    txttesto->setObjectName(QStringLiteral("txttesto"));
    txttesto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label5 = EtichettaNominata(this, "Label5", QStringLiteral("Riferito a:"));
    cboRiferimentoMsg = new QComboBox(this);
    cboRiferimentoMsg->setObjectName(QStringLiteral("cboRiferimentoMsg"));
    cboRiferimentoMsg->addItem(QStringLiteral("Nessuno"), kNessuno);
    cboRiferimentoMsg->addItem(QStringLiteral("Prodotto"), kProdotto);
    cboRiferimentoMsg->addItem(QStringLiteral("Bolla"), kBolla);
    cboRiferimentoMsg->addItem(QStringLiteral("Estratto Conto"), kEstratto);
    lblRif = EtichettaNominata(this, "lblRif", QStringLiteral("  Bolla:"));
    cboRiferimento = new QComboBox(this);
    cboRiferimento->setObjectName(QStringLiteral("cboRiferimento"));
    txtTitolo = new QLineEdit(this);
    txtTitolo->setObjectName(QStringLiteral("txtTitolo"));
    txtTitolo->setReadOnly(true);
    lblUscita = EtichettaNominata(this, "lblUscita", QStringLiteral("Uscita:"));
    txtUscita = new QLineEdit(this);
    txtUscita->setObjectName(QStringLiteral("txtUscita"));
    txtUscita->setReadOnly(true);
    cmdSave = PulsanteNominato(this, "cmdSave", QStringLiteral("&Salva"));
    cmdPrint = PulsanteNominato(this, "cmdPrint", QStringLiteral("&Stampa"));
    cmdChiudi = PulsanteNominato(this, "cmdChiudi", QStringLiteral("Chiudi"));

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Label1, 0, 0);
    griglia->addWidget(cboDL, 0, 1, 1, 3);
    griglia->addWidget(Label2, 1, 0);
    griglia->addWidget(cboData, 1, 1);
    griglia->addWidget(Label6, 1, 2);
    griglia->addWidget(cboPriorita, 1, 3);
    griglia->addWidget(Label3, 2, 0);
    griglia->addWidget(txtOggetto, 2, 1, 1, 3);
    griglia->addWidget(Label4, 3, 0);
    griglia->addWidget(txttesto, 3, 1, 1, 3);
    griglia->addWidget(Label5, 4, 0);
    griglia->addWidget(cboRiferimentoMsg, 4, 1, 1, 3);
    griglia->addWidget(lblRif, 5, 0);
    griglia->addWidget(cboRiferimento, 5, 1, 1, 3);
    griglia->addWidget(txtTitolo, 6, 1, 1, 3);
    griglia->addWidget(lblUscita, 7, 0);
    griglia->addWidget(txtUscita, 7, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSave);
    pulsanti->addWidget(cmdPrint);
    pulsanti->addWidget(cmdChiudi);
    griglia->addLayout(pulsanti, 8, 0, 1, 4);
    griglia->setColumnStretch(1, 1);
    griglia->setColumnStretch(3, 1);
    resize(520, 420);
    FocusHighlightInstall(this);

    // QPlainTextEdit has no maximum length of its own, unlike the subject field, so the limit is
    // applied after each change.
    connect(txttesto, &QPlainTextEdit::textChanged, this, [this] {
        // The text stops at its length: what goes beyond is not taken.
        const QString t = txttesto->toPlainText();
        if (t.size() > kMaxTesto) {
            // Without the blocker setPlainText would emit textChanged again from inside this
            // handler. It also sends the cursor back to the start, hence the move to the end: 900
            // characters pasted become the first 800, with the cursor after the last.
            const QSignalBlocker blocco(txttesto);
            txttesto->setPlainText(t.left(kMaxTesto));
            txttesto->moveCursor(QTextCursor::End);
        }
    });
    // currentIndexChanged fires for changes made by code as well as by the user, which is why the
    // loading code blocks signals and calls the handlers itself.
    connect(cboRiferimentoMsg, &QComboBox::currentIndexChanged, this, [this] { cboRiferimentoMsg_Click(); });
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { cboDL_Click(); });
    connect(cboRiferimento, &QComboBox::currentIndexChanged, this, [this] { cboRiferimento_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { MessaggioPrint(IDMessaggio, mStampa); });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here, where ReportEngine is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
frmMessaggio::~frmMessaggio() = default;

// The same window object can be opened again with another key, so all that belongs to one message
// is cleared before the load. The order matters: defaults first, then the stored row, then the
// unlocking, which depends on what the row said.
void frmMessaggio::Caricamento()
{
    ret = false;
    mIDDL = 0;
    mChiaveUscita = mChiaveBolla = mChiaveEstratto = 0;
    mPendente = false;
    txtOggetto->clear();
    txttesto->clear();
    txtTitolo->clear();
    txtUscita->clear();
    mCaricamento = true;
    {
        const QSignalBlocker blocco(cboDL);
        DLLoad(cboDL, false);
        // The blocked signal would have set mIDDL through cboDL_Click, so it is read here by hand.
        mIDDL = VoceChiave(cboDL, cboDL->currentIndex());
    }
    {
        const QSignalBlocker blocco(cboRiferimentoMsg);
        // Setting the index emits nothing when it is already 0. Blocking the signal and calling
        // the handler directly makes it run exactly once in either case.
        cboRiferimentoMsg->setCurrentIndex(kNessuno);
    }
    cboRiferimentoMsg_Click();
    cboPriorita->setCurrentIndex(2);
    cboData->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
    // A stored message starts locked. If the load fails before mPendente is set, it stays locked.
    Abilita(IDMessaggio == 0);
    MessaggioLoad();
    mCaricamento = false;
    RegolaModifica();
}

// F6 opens the issue search only while the title field is visible, that is for a reference of kind
// "Prodotto". The key is consumed even when the search is cancelled.
void frmMessaggio::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F6 && txtTitolo->isVisible()) {
        UsciteFind();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

void frmMessaggio::Abilita(bool modificabile)
{
    // The casts give the braced list one element type, which the loop needs. Print and close are
    // left out and stay usable on a locked message.
    for (QWidget* w : {static_cast<QWidget*>(cboRiferimento), static_cast<QWidget*>(cboData), static_cast<QWidget*>(cboDL),
                       static_cast<QWidget*>(cboPriorita), static_cast<QWidget*>(cboRiferimentoMsg), static_cast<QWidget*>(txtOggetto),
                       static_cast<QWidget*>(cmdSave)})
        w->setEnabled(modificabile);
    // Read-only instead of disabled, so a long text can still be scrolled and copied.
    txttesto->setReadOnly(!modificabile);
}

// Only unlocks, never locks: the locked state comes from Caricamento. The three conditions go
// together: a pending message opened with IDTipoMessaggio 0 stays read-only, the same one opened
// with 2 can be edited.
void frmMessaggio::RegolaModifica()
{
    if (IDMessaggio != 0 && IDTipoMessaggio == 2 && mPendente)
        Abilita(true);
}

bool frmMessaggio::MessaggioLoad()
{
    return Procedura("MessaggioLoad", false, [&] {
        Connection cn = propria();
        const std::optional<Messaggio> m = MessaggioLeggi(cn, IDMessaggio);
        // No row is not an error: a new message has key 0 and keeps the defaults set by
        // Caricamento.
        if (!m)
            return true;
        cboData->setDateTime(m->Data);
        txtOggetto->setText(m->Oggetto);
        txttesto->setPlainText(m->Testo);
        // Set before the reference is handled below, because the lists of notes and statements are
        // loaded for this distributor.
        mIDDL = m->IDDL;
        {
            const QSignalBlocker blocco(cboDL);
            // A distributor missing from the list leaves the combo without selection, and
            // cmdSave_Click then passes 0 in place of mIDDL.
            cboDL->setCurrentIndex(cboDL->findData(m->IDDL));
        }
        mPendente = m->pendente();
        const QString riferito = m->Riferito.toUpper();
        static const QList<std::pair<QString, int>> tipi = {
            {QStringLiteral("N"), kNessuno}, {QStringLiteral("P"), kProdotto}, {QStringLiteral("B"), kBolla}, {QStringLiteral("E"), kEstratto}};
        // Turns the stored letter into a position, whatever its case. A letter outside the table,
        // such as "X", matches nothing and leaves the kind at "Nessuno".
        for (const auto& [lettera, tipo] : tipi) {
            if (riferito != lettera)
                continue;
            // Only the key of the matching kind is kept and the other two become 0. This must come
            // before cboRiferimentoMsg_Click, which looks for the entry to select by these keys.
            mChiaveUscita = tipo == kProdotto ? m->IDUscita : 0;
            mChiaveBolla = tipo == kBolla ? m->IDBolla : 0;
            mChiaveEstratto = tipo == kEstratto ? m->IDEstrattoConto : 0;
            const QSignalBlocker blocco(cboRiferimentoMsg);
            cboRiferimentoMsg->setCurrentIndex(tipo);
            cboRiferimentoMsg_Click();
        }
        // Any other letter leaves "Bassa", the default already selected.
        const QString priorita = m->Priorita.toUpper();
        if (priorita == QLatin1String("A"))
            cboPriorita->setCurrentIndex(0);
        else if (priorita == QLatin1String("M"))
            cboPriorita->setCurrentIndex(1);
        else if (priorita == QLatin1String("B"))
            cboPriorita->setCurrentIndex(2);
        return true;
    });
}

// Shows the title and issue of mChiaveUscita. Both fields are read-only, so cmdSave_Click can take
// their text as a sign that the key was found.
void frmMessaggio::TitoloMostra()
{
    Procedura("UsciteFind", [&] {
        Connection cn = propria();
        txtTitolo->setText(getTestataDescrizione(cn, mChiaveUscita));
        txtUscita->setText(getUscitaDescrizione(cn, mChiaveUscita));
    });
}

// Rebuilds the second combo, its label and the visible fields for the kind chosen. Called by the
// signal and directly while loading, after the keys are set.
void frmMessaggio::cboRiferimentoMsg_Click()
{
    const int tipo = cboRiferimentoMsg->currentIndex();
    const bool uscita = tipo == kProdotto;
    Procedura("cboRiferimentoMsg_Click", [&] {
        // Filling an empty combo selects its first item. Unblocked, that would call
        // cboRiferimento_Click and overwrite the stored key: with mChiaveBolla 700 and note 702
        // listed first, 700 would be lost before it is looked for.
        const QSignalBlocker blocco(cboRiferimento);
        cboRiferimento->clear();
        switch (tipo) {
        case kNessuno: {
            // The distributors are reloaded without calling cboDL_Click, so mIDDL keeps its value
            // during the refill.
            const QSignalBlocker bloccoDL(cboDL);
            DLLoad(cboDL, false, mIDDL);
            break;
        }
        case kProdotto:
            lblRif->setText(QStringLiteral("Titolo F6:"));
            if (IDMessaggio != 0 && mChiaveUscita != 0)
                TitoloMostra();
            break;
        case kBolla:
            lblRif->setText(QStringLiteral("  Bolla:"));
            BolleLoad(cboRiferimento, false, mIDDL, mChiaveBolla, true);
            BollaPropriaAggiungi(cboRiferimento, mChiaveBolla);
            // The message's own note if listed, else the first one, else nothing.
            cboRiferimento->setCurrentIndex(mChiaveBolla != 0 && cboRiferimento->findData(mChiaveBolla) >= 0 ? cboRiferimento->findData(mChiaveBolla)
                                                                                                              : (cboRiferimento->count() > 0 ? 0 : -1));
            // With signals blocked the key must be read back. A new message has key 0: if the list
            // starts with 702, that entry is shown and mChiaveBolla becomes 702. On an empty list
            // the data is invalid and toInt() gives 0.
            mChiaveBolla = cboRiferimento->currentData().toInt();
            break;
        case kEstratto:
            lblRif->setText(QStringLiteral("Estratto Conto:"));
            // Unlike a note, a statement is not preselected: with key 0 the combo stays empty and
            // the user has to choose.
            EstrattiContoComboLoad(cboRiferimento, mIDDL, mChiaveEstratto);
            break;
        default: break;
        }
    });
    cboRiferimento->setVisible(tipo == kBolla || tipo == kEstratto);
    lblRif->setVisible(tipo != kNessuno);
    txtTitolo->setVisible(uscita);
    lblUscita->setVisible(uscita);
    txtUscita->setVisible(uscita);
    // While loading this is skipped, because Caricamento calls RegolaModifica itself at the end.
    if (IDTipoMessaggio == 2 && !mCaricamento)
        RegolaModifica();
}

// Notes and statements belong to a distributor, so their list is reloaded for the new one. The
// other two kinds do not depend on it and are left alone.
void frmMessaggio::cboDL_Click()
{
    mIDDL = VoceChiave(cboDL, cboDL->currentIndex());
    const int tipo = cboRiferimentoMsg->currentIndex();
    const QSignalBlocker blocco(cboRiferimento);
    if (tipo == kBolla) {
        BolleLoad(cboRiferimento, false, mIDDL, std::nullopt, false);
        // With nothing selected cmdSave_Click asks for a choice, and picking even the first entry
        // is a change of index that stores its key.
        cboRiferimento->setCurrentIndex(-1);
    } else if (tipo == kEstratto) {
        EstrattiContoComboLoad(cboRiferimento, mIDDL, 0);
        cboRiferimento->setCurrentIndex(-1);
    }
}

void frmMessaggio::cboRiferimento_Click()
{
    // An index of -1 is no choice, so the key held is not replaced by 0.
    if (cboRiferimento->currentIndex() < 0)
        return;
    const int chiave = cboRiferimento->currentData().toInt();
    if (cboRiferimentoMsg->currentIndex() == kBolla)
        mChiaveBolla = chiave;
    else if (cboRiferimentoMsg->currentIndex() == kEstratto)
        mChiaveEstratto = chiave;
}

// Lets the user pick an issue in the search window and shows it. A search closed without a result
// returns false and leaves the current key and texts as they were.
bool frmMessaggio::UsciteFind()
{
    QWidget* cerca = Finestre::PreparaSegnalando("UsciteFind", QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", false}});
    if (!Finestre::ModaleRet(cerca))
        return false;
    mChiaveUscita = Finestre::CampoGet(cerca, "IDUscita").toInt();
    TitoloMostra();
    return true;
}

void frmMessaggio::cmdSave_Click()
{
    const int tipo = cboRiferimentoMsg->currentIndex();
    // A product needs a key and at least one of its two descriptions. A note or statement needs a
    // selected entry, since the combo's text is empty at index -1.
    const bool incompleto = txtOggetto->text().isEmpty() || txttesto->toPlainText().isEmpty() || cboPriorita->currentText().isEmpty() ||
                            (tipo == kProdotto && (mChiaveUscita == 0 || (txtTitolo->text().isEmpty() && txtUscita->text().isEmpty()))) ||
                            ((tipo == kBolla || tipo == kEstratto) && cboRiferimento->currentText().isEmpty());
    if (incompleto) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento dati"), vbExclamation);
        return;
    }
    MessaggioScrittura m;
    m.IDMessaggio = IDMessaggio;
    // An empty combo counts more than mIDDL, which may hold a distributor that the list does not
    // offer.
    m.IDDL = cboDL->currentIndex() >= 0 ? mIDDL : 0;
    m.Data = cboData->dateTime();
    m.Oggetto = txtOggetto->text();
    m.Testo = txttesto->toPlainText();
    m.tipoRiferimento = tipo;
    m.chiaveRiferimento = tipo == kProdotto ? mChiaveUscita : tipo == kBolla ? mChiaveBolla : tipo == kEstratto ? mChiaveEstratto : 0;
    m.priorita = cboPriorita->currentText();
    // On failure the dialog stays open with what was typed, and ret stays false.
    if (!MessaggioSave(m)) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Messaggio"));
        return;
    }
    // The save puts the key it used into m, so a new message leaves here with its own key for the
    // opener. ret is set before accept(), as it is read once the window has closed.
    IDMessaggio = m.IDMessaggio;
    ret = true;
    accept();
}
