/*
 * Lets the user pick a title and one of its issues, or find an issue by the shop's notes, and
 * hands the choice back in IDProd and IDUscita with ret set to true. A search typed in the base
 * window's box arrives in RicercaCerca, which fills lstComboBox through TestateLoadEx; choosing a
 * title there fills cboUscite, and choosing an issue closes the dialog. The combo handlers keep
 * IDDL and IDTipoProdotto in step with the filters and empty the results when a filter changes.
 * Caricamento prepares the state of each showing, and Chiusura puts the opener's inputs back for
 * the next one.
 */
#include "catalogue/frmUscitaSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalogue/CatalogoRicerca.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

const QString kTitolo = QStringLiteral("Cerca Uscita");

QLabel* etichetta(const QString& testo, QWidget* owner)
{
    return new QLabel(testo, owner);
}

}  // namespace

// Builds the controls first and connects the signals last, so that the initial values set on the
// way do not run handlers that would clear lists or start the load.
frmUscitaSearch::frmUscitaSearch(QWidget* parent) : RicercaFinestra(parent, false)
{
    setObjectName(QStringLiteral("frmUscitaSearch"));
    setWindowTitle(QString());

    auto* filtri = new QGroupBox(this);
    cboDL = new QComboBox(filtri);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    cboTipoProdotto = new QComboBox(filtri);
    cboTipoProdotto->setObjectName(QStringLiteral("cboTipoProdotto"));
    chkEditoriali = new QCheckBox(QStringLiteral("&Editoriali"), filtri);
    chkEditoriali->setObjectName(QStringLiteral("chkEditoriali"));
    // Ticked before toggled is connected below; afterwards the same call could start the early
    // load.
    chkEditoriali->setChecked(true);
    auto* filtriLayout = new QGridLayout(filtri);
    filtriLayout->addWidget(etichetta(QStringLiteral("Distributore:"), filtri), 0, 0);
    filtriLayout->addWidget(cboDL, 0, 1);
    filtriLayout->addWidget(etichetta(QStringLiteral("TipoProdotto:"), filtri), 1, 0);
    filtriLayout->addWidget(cboTipoProdotto, 1, 1);
    filtriLayout->addWidget(chkEditoriali, 1, 2);

    const char* modi[2] = {"Cerca per Descrizione", "Cerca per Note"};
    // Index 0 is the search by title and 1 the search by notes. The same index ties each radio
    // button to its frame, and optSearch_Click relies on that pairing.
    for (int i = 0; i < 2; ++i) {
        optSearch[i] = new QRadioButton(QString::fromUtf8(modi[i]), this);
        optSearch[i]->setObjectName(QStringLiteral("optSearch_%1").arg(i));
        fraSearch[i] = new QGroupBox(this);
        fraSearch[i]->setObjectName(QStringLiteral("fraSearch_%1").arg(i));
    }

    lblDescrizione = etichetta(QStringLiteral("Titolo:"), fraSearch[0]);
    lblDescrizione->setObjectName(QStringLiteral("lblDescrizione"));
    // Has to come before the layout below, which places txtComboBox and lstComboBox; this
    // constructor does not create them itself.
    RicercaCrea(fraSearch[0]);
    Label4 = etichetta(QStringLiteral("Usare il carattere * per effettuare ricerche parziali."), fraSearch[0]);
    auto* descrizione = new QVBoxLayout(fraSearch[0]);
    descrizione->addWidget(lblDescrizione);
    descrizione->addWidget(txtComboBox);
    descrizione->addWidget(lstComboBox);
    descrizione->addWidget(Label4);

    txtNoteEdicola = new QLineEdit(fraSearch[1]);
    txtNoteEdicola->setObjectName(QStringLiteral("txtNoteEdicola"));
    cmdNoteSearch = new QPushButton(QStringLiteral("Cerca"), fraSearch[1]);
    cmdNoteSearch->setObjectName(QStringLiteral("cmdNoteSearch"));
    auto* note = new QHBoxLayout(fraSearch[1]);
    note->addWidget(etichetta(QStringLiteral("Note:"), fraSearch[1]));
    note->addWidget(txtNoteEdicola);
    note->addWidget(cmdNoteSearch);

    // The count of the titles serves both searches: it stays in sight whichever frame is shown.
    lblTotaleTitoli = etichetta(QString(), this);
    lblTotaleTitoli->setObjectName(QStringLiteral("lblTotaleTitoli"));

    fraVarianti = new QGroupBox(this);
    fraVarianti->setObjectName(QStringLiteral("fraVarianti"));
    cboUscite = new QListWidget(fraVarianti);
    cboUscite->setObjectName(QStringLiteral("cboUscite"));
    LblDL = etichetta(QString(), fraVarianti);
    LblDL->setObjectName(QStringLiteral("LblDL"));
    lblTotaleUscite = etichetta(QString(), fraVarianti);
    lblTotaleUscite->setObjectName(QStringLiteral("lblTotaleUscite"));
    auto* varianti = new QVBoxLayout(fraVarianti);
    varianti->addWidget(etichetta(QStringLiteral("Uscite:"), fraVarianti));
    varianti->addWidget(cboUscite);
    varianti->addWidget(LblDL);
    varianti->addWidget(lblTotaleUscite);

    // The row of buttons comes from the base window, and CmdConfirm, connected further down, is
    // not created here either.
    QHBoxLayout* pulsanti = RicercaPulsantiCrea();
    // Enter belongs to the notes box too.
    cmdNoteSearch->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filtri);
    auto* opzioni = new QHBoxLayout;
    opzioni->addWidget(optSearch[0]);
    opzioni->addWidget(optSearch[1]);
    opzioni->addStretch();
    layout->addLayout(opzioni);
    layout->addWidget(fraSearch[0]);
    layout->addWidget(fraSearch[1]);
    layout->addWidget(lblTotaleTitoli);
    layout->addWidget(fraVarianti);
    layout->addLayout(pulsanti);
    // Only one search frame is in sight at a time; the search by title is the starting one, as in
    // Caricamento.
    fraSearch[1]->hide();
    resize(480, 560);

    // The issue list reports its keys and its loss of focus through eventFilter, since QListWidget
    // has no signals for them.
    cboUscite->installEventFilter(this);

    // An index below 0 means that the combo has no current entry, as while it is being emptied,
    // and must not overwrite IDDL. A real choice makes the titles and issues already listed out of
    // date, so they are cleared with the distributor's label.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        IDDL = VoceChiave(cboDL, i);
        ListeClear(true);
        LblDL->clear();
    });
    // IDTipoProdotto follows the combo. "(Tutti)" carries key 0, which the queries read as no
    // filter on one type.
    connect(cboTipoProdotto, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        IDTipoProdotto = VoceChiave(cboTipoProdotto, i);
        ListeClear(true);
    });
    connect(chkEditoriali, &QCheckBox::toggled, this, [this] {
        // An opener that clears the box before the show makes the load run at once.
        if (!Caricata())
            CaricamentoAnticipa();
        else
            chkEditoriali_Click();
    });
    // A change of choice makes both buttons emit toggled, one with false and one with true; the
    // test lets only the newly chosen one switch the frames.
    for (int i = 0; i < 2; ++i)
        connect(optSearch[i], &QRadioButton::toggled, this, [this, i](bool scelto) {
            if (scelto)
                optSearch_Click(i);
        });
    // Row -1 means no current row. IDProd then keeps its last value.
    connect(lstComboBox, &QListWidget::currentRowChanged, this, [this](int riga) {
        if (riga >= 0)
            IDProd = RicercaChiaveCorrente(lstComboBox);
    });
    connect(lstComboBox, &QListWidget::itemDoubleClicked, this, [this] {
        DebugLog(QStringLiteral("lstComboBox_DblClick"));
        lstComboBox_Scelta();
    });
    connect(cboUscite, &QListWidget::currentRowChanged, this, [this](int riga) {
        if (riga >= 0)
            IDUscita = RicercaChiaveCorrente(cboUscite);
    });
    connect(cboUscite, &QListWidget::itemDoubleClicked, this, &frmUscitaSearch::cboUscite_DblClick);
    connect(cmdNoteSearch, &QPushButton::clicked, this, &frmUscitaSearch::cmdNoteSearch_Click);
    connect(CmdConfirm, &QPushButton::clicked, this, &frmUscitaSearch::CmdConfirm_Click);
}

QWidget* frmUscitaSearch::PrimoCampo() const
{
    // The search box of the search chosen: the title's name, or the shop's notes.
    return optSearch[1]->isChecked() ? static_cast<QWidget*>(txtNoteEdicola) : txtComboBox;
}

// Runs once per showing. The order matters: the distributor is settled before EditorialiApplica
// decides whether its combo can be used, and the result keys are zeroed after the lists have been
// reset.
void frmUscitaSearch::Caricamento()
{
    txtComboBox->clear();
    txtNoteEdicola->clear();
    // Noted before DLLoad, because a selection made in cboDL passes through its handler and
    // rewrites IDDL. With IDDL 0 no distributor was asked for, and the combo stays open to the
    // user.
    mDLFisso = IDDL != 0;
    DLLoad(cboDL, true, mDLFisso ? std::optional<int>(IDDL) : std::nullopt);
    // A distributor that is not in the list is no fixed distributor.
    mDLFisso = mDLFisso && IDDL != 0;
    // This sets IDTipoProdotto back to 0, so a type chosen by the opener lasts only if it is set
    // after the load has run.
    TipiProdottoCarica();
    optSearch[0]->setChecked(true);
    // Called directly as well, because setChecked emits nothing when the button was already
    // checked, and the frames and totals would then stay as the last showing left them.
    optSearch_Click(0);
    optSearch[1]->setVisible(!FlagOnlyTitolo);
    // 0 means nothing chosen; CmdConfirm_Click tests for it before it accepts.
    IDProd = 0;
    IDUscita = 0;
    EditorialiApplica();
    cboUscite->setEnabled(!SoloUltimaUscita);
    ret = false;
}

void frmUscitaSearch::Chiusura()
{
    IDDL = 0;
    FlagOnlyTitolo = false;
    SoloUltimaUscita = false;
    // Without the blocker, ticking the box again would run the toggled handler and load data for a
    // window that is closing.
    const QSignalBlocker blocco(chkEditoriali);
    chkEditoriali->setChecked(true);
}

// Refills the product types for the current state of chkEditoriali and ends on "(Tutti)", dropping
// any type chosen before.
void frmUscitaSearch::TipiProdottoCarica()
{
    IDTipoProdotto = 0;
    {
        const QSignalBlocker blocco(cboTipoProdotto);
        TipiProdottoLoad(cboTipoProdotto, chkEditoriali->isChecked());
        cboTipoProdotto->insertItem(0, QStringLiteral("(Tutti)"), 0);
        // Leaves no entry selected while signals are blocked, so that moving to index 0 below is a
        // real change and emits the signal. Starting from 0, the handler would not run and the old
        // results would stay listed.
        cboTipoProdotto->setCurrentIndex(-1);
    }
    cboTipoProdotto->setCurrentIndex(0);
}

void frmUscitaSearch::EditorialiApplica()
{
    const bool editoriali = chkEditoriali->isChecked();
    lblDescrizione->setText(editoriali ? QStringLiteral("Titolo:") : QStringLiteral("Descrizione:"));
    fraVarianti->setVisible(editoriali);
    // A distributor fixed by the opener stays fixed whatever the user ticks.
    cboDL->setEnabled(editoriali && !mDLFisso);
}

void frmUscitaSearch::chkEditoriali_Click()
{
    TipiProdottoCarica();
    EditorialiApplica();
}

// Switches to the given search and drops the issues and totals of the other one. The titles in
// lstComboBox are kept. Only the notes search takes the focus here.
void frmUscitaSearch::optSearch_Click(int indice)
{
    fraSearch[0]->hide();
    fraSearch[1]->hide();
    cboUscite->clear();
    fraSearch[indice]->show();
    lblTotaleTitoli->clear();
    lblTotaleUscite->clear();
    if (indice == 1)
        txtNoteEdicola->setFocus(Qt::OtherFocusReason);
}

// The base window handles the event first and its answer is what gets returned: the work done here
// for cboUscite only watches the event and never stops it.
bool frmUscitaSearch::eventFilter(QObject* watched, QEvent* event)
{
    const bool fermato = RicercaFinestra::eventFilter(watched, event);
    if (watched == cboUscite) {
        // Leaving the list takes over its current row, for instance on the way to the confirm
        // button. Without a title the key is left alone.
        if (event->type() == QEvent::FocusOut && IDProd != 0 && cboUscite->currentItem())
            IDUscita = RicercaChiaveCorrente(cboUscite);
        else if (event->type() == QEvent::KeyRelease)
            cboUscite_KeyUp(static_cast<QKeyEvent*>(event)->key());
    }
    return fermato;
}

void frmUscitaSearch::RicercaCerca(const QString& pattern)
{
    TestateLoadEx(lstComboBox, pattern, IDTipoProdotto, chkEditoriali->isChecked());
}

// Enter in the search box lists the issues of the current title but moves only to the title list;
// the choice itself is made there by lstComboBox_Scelta.
void frmUscitaSearch::RicercaInvioCasella()
{
    IDProd = RicercaChiaveCorrente(lstComboBox);
    UsciteLoad(cboUscite, IDProd);
    lstComboBox->setFocus(Qt::TabFocusReason);
}

void frmUscitaSearch::RicercaInvioLista()
{
    lstComboBox_Scelta();
}

// Shared by the double click and by Enter on the title list. It loads the title's issues, then
// either closes the dialog or moves the focus to the issues.
void frmUscitaSearch::lstComboBox_Scelta()
{
    if (lstComboBox->count() == 0)
        return;
    IDProd = RicercaChiaveCorrente(lstComboBox);
    UsciteLoad(cboUscite, IDProd);
    lblTotaleUscite->setText(RicercaTotale(cboUscite->count()));
    LblDL->setText(QStringLiteral("DL:  ") + getDLDescrizioneByIDProd(IDProd));
    if (cboUscite->count() == 0)
        return;
    if (!chkEditoriali->isChecked()) {
        // An other product has a single issue: choosing the product is choosing it.
        IDUscita = RicercaChiaveCorrente(cboUscite);
        ret = true;
        // With SoloUltimaUscita the focus stays put, since Caricamento has disabled the issue list
        // and the row to return is picked at the confirmation.
        accept();
    } else if (!SoloUltimaUscita) {
        cboUscite->setFocus(Qt::TabFocusReason);
    }
}

void frmUscitaSearch::cboUscite_KeyUp(int key)
{
    if (!RicercaInvio(key))
        return;
    // When only a title is wanted, no current issue row is required and IDUscita keeps the value
    // it has.
    if (!FlagOnlyTitolo) {
        if (!cboUscite->currentItem())
            return;
        IDUscita = RicercaChiaveCorrente(cboUscite);
    }
    ret = true;
    accept();
}

void frmUscitaSearch::cboUscite_DblClick()
{
    // In latest-issue mode the first row is returned whichever row was clicked.
    if (SoloUltimaUscita && cboUscite->count() > 0)
        IDUscita = cboUscite->item(0)->data(Qt::UserRole).toInt();
    ret = true;
    accept();
}

void frmUscitaSearch::cmdNoteSearch_Click()
{
    UsciteLoadByNote(cboUscite, txtNoteEdicola->text(), IDTipoProdotto);
}

// Checks that the choice fits the opener's mode before accepting. A refusal shows a message and
// leaves the dialog open with ret untouched.
void frmUscitaSearch::CmdConfirm_Click()
{
    if (FlagOnlyTitolo) {
        if (IDProd == 0) {
            MsgBox(QStringLiteral("Selezionare un Prodotto"), vbExclamation, QStringLiteral("Selezione Prodotto"));
            return;
        }
        // Loads the issues again, because a title can be current in the list without its issues
        // ever having been loaded.
        UsciteLoad(cboUscite, IDProd);
        // A title without issues returns no issue, never one of the title chosen before.
        if (cboUscite->count() == 0)
            IDUscita = 0;
    } else if (IDUscita == 0 || (SoloUltimaUscita && cboUscite->count() == 0)) {
        // In latest-issue mode a title without issues has no issue to return.
        MsgBox(QStringLiteral("Selezionare un Uscita"), vbExclamation, QStringLiteral("Selezione Uscita"));
        return;
    }
    // Row 0 counts as the newest issue, so this depends on the order in which UsciteLoad fills the
    // list.
    if (SoloUltimaUscita && cboUscite->count() > 0)
        IDUscita = cboUscite->item(0)->data(Qt::UserRole).toInt();
    ret = true;
    accept();
}

// The issues belong to the listed titles, so they are emptied together with them.
void frmUscitaSearch::ListeClear(bool reset)
{
    cboUscite->clear();
    RicercaFinestra::ListeClear(reset);
}

// Builds the query from the filters. A specific type replaces the editorial test altogether; with
// type 0, the tick splits the catalogue in two: types 1 to 7 and 9 on one side, 8 and those above
// 9 on the other. Type 8 therefore shows up only with the tick off, type 9 only with it on.
void frmUscitaSearch::TestateLoadEx(QListWidget* lista, const QString& strSearch, int idTipoProdotto, bool editoriali)
{
    lista->clear();
    Confine([&] {
        QString sql = QStringLiteral("SELECT IDProd, Testata FROM Prodotti WHERE Testata LIKE ?");
        // The values are bound by position, so each one is appended right after the condition that
        // holds its placeholder.
        QVariantList valori{strSearch};
        if (idTipoProdotto != 0) {
            sql += QStringLiteral(" AND IDTipoProdotto = ?");
            valori << idTipoProdotto;
        } else if (editoriali) {
            sql += QStringLiteral(" AND (IDTipoProdotto BETWEEN 1 AND 7 OR IDTipoProdotto = 9)");
            if (IDDL != 0) {
                sql += QStringLiteral(" AND IDDL = ?");
                valori << IDDL;
            }
        } else {
            sql += QStringLiteral(" AND (IDTipoProdotto = 8 OR IDTipoProdotto > 9)");
        }
        // IDProd settles the order of titles that share a name.
        sql += QStringLiteral(" ORDER BY Testata, IDProd");
        RicercaElencoCarica(lista, lblTotaleTitoli, sql, valori);
    }, [&](const Failure& f) {
        RicercaErrore(QStringLiteral("TestateLoadEx"), f, kTitolo);
    });
}

void frmUscitaSearch::UsciteLoadByNote(QListWidget* lista, const QString& note, int idTipoProdotto)
{
    // Emptied before the query is tried, so a failure does not leave the results of an earlier
    // search looking like the answer to this one.
    lista->clear();
    Confine([&] {
        // The notes are free text: their search ignores case as the names' does.
        QString sql = QStringLiteral("SELECT IDUscita, Testata, DataUscita FROM vUscite WHERE NoteNumeroEdicola ILIKE ?");
        QVariantList valori{RicercaContienePattern(note)};
        if (idTipoProdotto != 0) {
            sql += QStringLiteral(" AND IDTipoProdotto = ?");
            valori << idTipoProdotto;
        }
        sql += QStringLiteral(" ORDER BY Testata, IDUscita");
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, sql, valori);
        q.execOrThrow();
        while (q.next())
            RicercaVoce(lista, q.value(1).toString().trimmed() + QLatin1Char(' ') + RicercaGiorno(q.value(2)), q.value(0).toInt());
        RicercaElencoPronto(lista, lblTotaleTitoli);
    }, [&](const Failure& f) {
        RicercaErrore(QStringLiteral("UsciteLoadByNote"), f, kTitolo);
    });
}
