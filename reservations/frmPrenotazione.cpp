/*
 * Edits one reservation in a modal form, whose title, searches and visible parts depend on
 * flgNuovoNumero and flgValorizzata. Caricamento prepares the controls, then PrenotazioneShow
 * either reads the record in IDPrenotazione or sets up a new entry. The customer and title
 * searches fill IDCliente, IDProd and IDUscita, which hold the real choice while the boxes only
 * show its description. PrenotazioneSave gathers everything through dati, has it checked and
 * writes it, and the form is then cleared for the next entry. Chiusura resets the identifiers and
 * the two flags, because the same window can be shown again.
 */
#include "reservations/frmPrenotazione.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "parties/SoggettiLookups.h"
#include "parties/SoggettoSearch.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "reservations/Prenotazioni.h"
#include "sales/VenditaPanel.h"

namespace {

// Only a prompt in the box: whether a customer has been chosen is told by IDCliente, not by this
// text.
const QString kSelezionareCliente = QStringLiteral("Selezionare Un Cliente...");

QLineEdit* casella(QWidget* owner, const char* nome, bool solaLettura = false)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    t->setReadOnly(solaLettura);
    return t;
}

// Hands back the same pointer with its own type, so a control can be created and named in one
// expression. The name matters beyond lookups: SetControls passes over widgets that have none, so
// an unnamed control would not be locked in view-only mode.
template <class T>
T* nominato(T* w, const char* nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QDateEdit* casellaData(QWidget* owner, const char* nome)
{
    auto* d = nominato(new QDateEdit(owner), nome);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// Throws when the connection cannot be opened, so it is called inside a Procedura block. Each
// operation opens its own connection and drops it at the end.
Connection propria()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// Null and invalid dates both give an empty text, so a missing date shows as an empty box.
QString testoData(const QVariant& v)
{
    const QDateTime d = ColonnaData(v);
    return v.isNull() || !d.isValid() ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

frmPrenotazione::frmPrenotazione(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPrenotazione"));
    setModal(true);
    txtCliente = casella(this, "txtCliente", true);
    txtDescrizioneTitolo = casella(this, "txtDescrizioneTitolo", true);
    FrameUscita = nominato(new QGroupBox(this), "FrameUscita");
    txtUscita = casella(FrameUscita, "txtUscita", true);
    txtFornito = casella(FrameUscita, "txtFornito", true);
    txtGiacenza = casella(FrameUscita, "txtGiacenza", true);
    txtDataOrdine = casella(this, "txtDataOrdine", true);
    txtCopiePrenotate = casella(this, "txtCopiePrenotate");
    txtNumeroUscite = casella(this, "txtNumeroUscite");
    txtCopieEvase = casella(this, "txtCopieEvase");
    txtNote = casella(this, "txtNote");
    fraDays = nominato(new QGroupBox(QStringLiteral("Giorno:"), this), "fraDays");
    lstDays = nominato(new QListWidget(fraDays), "lstDays");
    fraSospesa = nominato(new QGroupBox(this), "fraSospesa");
    chkSospesa = nominato(new QCheckBox(QStringLiteral("Sospesa"), fraSospesa), "chkSospesa");
    chksospesatempo = nominato(new QCheckBox(QStringLiteral("Sospesa temporaneamente"), fraSospesa), "chksospesatempo");
    frasospesatempo = nominato(new QGroupBox(fraSospesa), "frasospesatempo");
    dtpda = casellaData(frasospesatempo, "dtpda");
    dtpa = casellaData(frasospesatempo, "dtpa");
    CheckEvasa = nominato(new QCheckBox(QStringLiteral("Evasa"), this), "CheckEvasa");
    txtDataEvasione = casella(this, "txtDataEvasione", true);
    cmdOk = nominato(new QPushButton(QStringLiteral("&Salva"), this), "cmdOk");
    cmdCancel = nominato(new QPushButton(QStringLiteral("Chiudi"), this), "cmdCancel");
    // Buttons in a QDialog are auto-default, so Enter in a text box could press Salva; switching
    // this off leaves saving to a deliberate click or shortcut.
    for (QPushButton* b : {cmdOk, cmdCancel})
        b->setAutoDefault(false);

    auto* u = new QGridLayout(FrameUscita);
    u->addWidget(new QLabel(QStringLiteral(" Uscita:"), FrameUscita), 0, 0);
    u->addWidget(txtUscita, 0, 1);
    u->addWidget(new QLabel(QStringLiteral(" Totale Fornito:"), FrameUscita), 0, 2);
    u->addWidget(txtFornito, 0, 3);
    u->addWidget(new QLabel(QStringLiteral("Giacenza:"), FrameUscita), 0, 4);
    u->addWidget(txtGiacenza, 0, 5);
    (new QVBoxLayout(fraDays))->addWidget(lstDays);
    auto* t = new QHBoxLayout(frasospesatempo);
    t->addWidget(new QLabel(QStringLiteral("Da:"), frasospesatempo));
    t->addWidget(dtpda);
    t->addWidget(new QLabel(QStringLiteral("A:"), frasospesatempo));
    t->addWidget(dtpa);
    auto* s = new QVBoxLayout(fraSospesa);
    s->addWidget(chkSospesa);
    s->addWidget(chksospesatempo);
    s->addWidget(frasospesatempo);

    auto* g = new QGridLayout(this);
    int r = 0;
    const auto riga = [&](const QString& etichetta, QWidget* campo) {
        g->addWidget(new QLabel(etichetta, this), r, 0);
        g->addWidget(campo, r++, 1);
    };
    riga(QStringLiteral("Cliente F8:"), txtCliente);
    riga(QStringLiteral("Titolo F6:"), txtDescrizioneTitolo);
    g->addWidget(FrameUscita, r++, 0, 1, 2);
    riga(QStringLiteral("Data ordine:"), txtDataOrdine);
    riga(QStringLiteral("Copie Prenotate:"), txtCopiePrenotate);
    riga(QStringLiteral("Numero Uscite Prenotate:"), txtNumeroUscite);
    riga(QStringLiteral(" Copie Evase:"), txtCopieEvase);
    riga(QStringLiteral("Note"), txtNote);
    g->addWidget(fraDays, r++, 0, 1, 2);
    g->addWidget(fraSospesa, r++, 0, 1, 2);
    // The row is not advanced here, because the fulfilment date goes beside the box in column 1 of
    // the same row.
    g->addWidget(CheckEvasa, r, 0);
    auto* ev = new QHBoxLayout;
    ev->addWidget(new QLabel(QStringLiteral("Data evasione:"), this));
    ev->addWidget(txtDataEvasione);
    g->addLayout(ev, r++, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdCancel);
    g->addLayout(pulsanti, r, 0, 1, 2);

    for (QLineEdit* c : {txtCopieEvase, txtCopiePrenotate, txtDataOrdine, txtNote})
        FocusHighlightAttach(c, true);
    FocusHighlightAttach(txtNumeroUscite);
    // QLineEdit has no double-click signal, so eventFilter catches the event and opens the
    // matching search.
    for (QLineEdit* c : {txtCliente, txtDescrizioneTitolo})
        c->installEventFilter(this);
    connect(new QShortcut(QKeySequence(Qt::Key_F8), this), &QShortcut::activated, this, [this] { ClienteSearch(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { TitoloSearch(); });
    connect(lstDays, &QListWidget::itemChanged, this, [this](QListWidgetItem* v) { lstDays_ItemCheck(v); });
    // The two kinds of suspension exclude each other, though both may be off. The signal is
    // clicked and not toggled, so setChecked from code does not run these handlers; code that sets
    // the boxes must call sospensioneMostra itself.
    connect(chkSospesa, &QCheckBox::clicked, this, [this] {
        if (chkSospesa->isChecked())
            chksospesatempo->setChecked(false);
        sospensioneMostra();
    });
    connect(chksospesatempo, &QCheckBox::clicked, this, [this] {
        if (chksospesatempo->isChecked())
            chkSospesa->setChecked(false);
        sospensioneMostra();
    });
    // A successful save leaves the window open and empties it for another reservation; a refused
    // or failed one keeps what was typed.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (PrenotazioneSave()) {
            ret = true;
            PrenotazioneClearMaschera();
        }
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ret = true;
        accept();
    });
    DaysLoad();
}

bool frmPrenotazione::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtCliente && txtCliente->isEnabled())
        ClienteSearch();
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtDescrizioneTitolo && txtDescrizioneTitolo->isEnabled())
        TitoloSearch();
    return FinestraDialogo::eventFilter(watched, event);
}

void frmPrenotazione::Caricamento()
{
    // flgValorizzata is tested first, so it decides the title even when flgNuovoNumero is set too.
    setWindowTitle(flgValorizzata  ? QStringLiteral("Prenotazione valorizzata")
                   : flgNuovoNumero ? QStringLiteral("Prenotazione Nuovo Numero")
                                    : QStringLiteral("Prenotazione Vecchio Numero"));
    dtpda->setDate(Clock::today());
    dtpa->setDate(Clock::today());
    // SetControls must come before PrenotazioneShow: it enables controls that the latter then
    // locks, such as the two suspension dates and the day list of an existing record. In the
    // opposite order those locks would be lost.
    SetControls();
    PrenotazioneShow();
}

void frmPrenotazione::Chiusura()
{
    IDPrenotazione = 0;
    IDCliente = 0;
    flgNuovoNumero = false;
    flgValorizzata = false;
    IDProd = 0;
    IDUscita = 0;
    // The sale screen writes the title box before each showing; nobody else reads it afterwards.
    txtDescrizioneTitolo->clear();
}

void frmPrenotazione::SetControls()
{
    // A window shown again starts as a new one: what an earlier showing locked is free again.
    const QList<QWidget*> liberi = {cmdCancel, cmdOk, txtNote, chkSospesa, chksospesatempo, fraSospesa, frasospesatempo, dtpa, dtpda};
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w))
            continue;
        if (!liberi.contains(w) && !w->objectName().isEmpty())
            w->setEnabled(!OnlyView);
    }
    for (QWidget* w : liberi)
        w->setEnabled(true);
}

void frmPrenotazione::DaysLoad()
{
    // Adding and ticking entries fires itemChanged, and the flag keeps lstDays_ItemCheck from
    // reacting to a half-built list.
    giorniInCambio = true;
    lstDays->clear();
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    auto* tutti = new QListWidgetItem(QStringLiteral("Tutti"), lstDays);
    // 0 stands for all days; dati passes this value on, and PrenotazioneShow compares it with the
    // stored weekday.
    tutti->setData(Qt::UserRole, 0);
    tutti->setFlags(tutti->flags() | Qt::ItemIsUserCheckable);
    tutti->setCheckState(Qt::Checked);
    // Sunday first, numbered 1 as the weekday numbering with Sunday as day 1 has it.
    for (int n = 1; n <= 7; ++n) {
        // QLocale counts Monday as 1 and Sunday as 7, so the number is shifted: 1 asks for day 7,
        // Sunday; 2 for day 1, Monday; 7 for day 6, Saturday.
        auto* v = new QListWidgetItem(italiano.dayName(n == 1 ? 7 : n - 1, QLocale::LongFormat), lstDays);
        v->setData(Qt::UserRole, n);
        v->setFlags(v->flags() | Qt::ItemIsUserCheckable);
        v->setCheckState(Qt::Unchecked);
    }
    giorniInCambio = false;
}

// Keeps either Tutti alone or one or more single days ticked. Ticking Tuesday clears Tutti;
// unticking Tuesday again leaves no day, so Tutti comes back. For the same reason Tutti cannot be
// unticked by itself. The flag stops the changes made here from calling the method again.
void frmPrenotazione::lstDays_ItemCheck(QListWidgetItem* voce)
{
    if (giorniInCambio)
        return;
    giorniInCambio = true;
    QListWidgetItem* tutti = lstDays->item(0);
    if (voce == tutti && tutti->checkState() == Qt::Checked) {
        for (int i = 1; i < lstDays->count(); ++i)
            lstDays->item(i)->setCheckState(Qt::Unchecked);
    } else if (voce != tutti) {
        tutti->setCheckState(Qt::Unchecked);
    }
    bool qualcuno = false;
    for (int i = 1; i < lstDays->count(); ++i)
        qualcuno = qualcuno || lstDays->item(i)->checkState() == Qt::Checked;
    if (!qualcuno)
        tutti->setCheckState(Qt::Checked);
    giorniInCambio = false;
}

void frmPrenotazione::giorniMostra(bool quotidiano)
{
    fraDays->setVisible(quotidiano);
}

void frmPrenotazione::sospensioneMostra()
{
    dtpda->setEnabled(chksospesatempo->isChecked());
    dtpa->setEnabled(chksospesatempo->isChecked());
}

void frmPrenotazione::PrenotazioneShow()
{
    // Puts the list back to Tutti, so the ticks of an earlier showing do not carry over.
    DaysLoad();
    FrameUscita->setVisible(!flgNuovoNumero || flgValorizzata);
    fraDays->setVisible(false);
    chkSospesa->setChecked(false);
    chksospesatempo->setChecked(false);
    if (IDPrenotazione != 0) {
        Procedura("PrenotazioneShow", [&] {
            Connection cn = propria();
            const std::optional<PrenotazioneLetta> p = PrenotazioneLeggi(cn, IDPrenotazione, flgValorizzata);
            if (!p)
                return;
            if (!flgValorizzata) {
                if (!p->NumeroUscite.isNull())
                    txtNumeroUscite->setText(ColonnaTesto(p->NumeroUscite));
                txtNote->setText(ColonnaTesto(p->Note));
                if (flgNuovoNumero && TestataIsQuotidiano(p->IDProd)) {
                    fraDays->setVisible(true);
                    // Exactly the entry with the stored weekday is ticked. Without the flag,
                    // clearing Tutti at row 0 would find no day ticked and make the handler tick
                    // it again. The group is then disabled: the day of an existing reservation is
                    // shown but cannot be changed.
                    giorniInCambio = true;
                    for (int i = 0; i < lstDays->count(); ++i)
                        lstDays->item(i)->setCheckState(lstDays->item(i)->data(Qt::UserRole).toInt() == p->GiornoSettimana ? Qt::Checked
                                                                                                                            : Qt::Unchecked);
                    giorniInCambio = false;
                    fraDays->setEnabled(false);
                }
            }
            txtDataOrdine->setText(testoData(p->DataOrdine));
            if (!p->CopiePrenotate.isNull())
                txtCopiePrenotate->setText(ColonnaTesto(p->CopiePrenotate));
            if (p->Sospesa) {
                // A suspended record with a start date is a temporary suspension and fills both
                // dates; without one it has no period and ticks the plain box.
                if (!p->SospesaDa.isNull()) {
                    dtpda->setDate(ColonnaData(p->SospesaDa).date());
                    dtpa->setDate(ColonnaData(p->SospesaA).date());
                    chksospesatempo->setChecked(true);
                } else {
                    chkSospesa->setChecked(true);
                }
            }
            IDCliente = p->IDCliente;
            IDProd = p->IDProd;
            IDUscita = p->IDUscita;
            // With no issue in the record, the reservation is on the title alone, and the
            // description is looked up by product instead.
            if (IDUscita != 0) {
                txtDescrizioneTitolo->setText(getTestataDescrizione(cn, IDUscita));
                txtUscita->setText(getUscitaDescrizione(cn, IDUscita));
            } else {
                txtDescrizioneTitolo->setText(getTestataDescrizioneIDProd(cn, IDProd));
            }
            if (!p->Note.isNull())
                txtNote->setText(ColonnaTesto(p->Note));
            if (IDCliente > 0)
                txtCliente->setText(SoggettoRagionesocialeGet(cn, IDCliente));
        });
    } else {
        txtCliente->setText(kSelezionareCliente);
        // A customer already set in IDCliente replaces the prompt, so a new reservation can open
        // with its customer filled in.
        if (IDCliente != 0)
            Procedura("PrenotazioneShow", [&] {
                Connection cn = propria();
                txtCliente->setText(SoggettoRagionesocialeGet(cn, IDCliente));
            });
        IDProd = 0;
        IDUscita = 0;
        // The title box is left out on purpose: the sale screen may have written it before the
        // showing, while IDProd and IDUscita start from 0.
        for (QLineEdit* c : {txtDataOrdine, txtCopieEvase, txtGiacenza, txtNote, txtUscita, txtFornito, txtDataEvasione})
            c->clear();
        txtCopiePrenotate->setText(QStringLiteral("1"));
        txtNumeroUscite->setText(QStringLiteral("999"));
    }
    // Needed on both paths, since the ticks above were set from code and the date boxes do not
    // follow by themselves.
    sospensioneMostra();
}

void frmPrenotazione::ClienteSearch()
{
    // The F8 shortcut belongs to the window and works even when the box is disabled, so the lock
    // has to be checked here; TitoloSearch does the same for F6.
    if (!txtCliente->isEnabled())
        return;
    SoggettoSearch(SoggettiElenco{}, txtCliente, IDCliente, false, QStringLiteral("CL"));
}

void frmPrenotazione::TitoloSearch()
{
    if (!txtDescrizioneTitolo->isEnabled())
        return;
    // A new-number reservation that is not valued needs only a title. The other kinds need a
    // particular issue, whose supplied copies and stock are then loaded.
    if (flgNuovoNumero && !flgValorizzata) {
        UscitaFind(true);
        return;
    }
    if (UscitaFind(false))
        UscitaLoadInfo(IDUscita);
}

// Opens the search window by its registered name and exchanges values through named fields. If ret
// is not true, the method returns false with the current choice untouched. With soloTitolo only
// IDProd is read back and IDUscita keeps its value.
bool frmPrenotazione::UscitaFind(bool soloTitolo)
{
    return Procedura("UscitaFind", false, [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", soloTitolo}});
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        // Opened after the search has closed, so no connection is held while the user is choosing.
        Connection cn = propria();
        IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        if (soloTitolo) {
            txtDescrizioneTitolo->setText(getTestataDescrizioneIDProd(cn, IDProd));
        } else {
            IDUscita = Finestre::CampoGet(cerca, "IDUscita").toInt();
            txtDescrizioneTitolo->setText(getTestataDescrizione(cn, IDUscita));
            txtUscita->setText(getUscitaDescrizione(cn, IDUscita));
        }
        giorniMostra(TestataIsQuotidiano(IDProd));
        return true;
    });
}

void frmPrenotazione::UscitaLoadInfo(int IDUscitaScelta)
{
    Procedura("UscitaLoadInfo", [&] {
        Connection cn = propria();
        int giacenza = 0;
        int fornite = 0;
        // When no figures are found, both boxes keep what they were showing.
        if (!UscitaInfoGet(cn, IDUscitaScelta, giacenza, fornite))
            return;
        txtFornito->setText(QString::number(fornite));
        txtGiacenza->setText(QString::number(giacenza));
    });
}

// Takes a snapshot of the form, so the check and the write work on the same values. The number
// boxes are passed as typed text, leaving their validation to PrenotazioneControlla.
PrenotazioneDati frmPrenotazione::dati() const
{
    PrenotazioneDati d;
    d.flgValorizzata = flgValorizzata;
    d.flgNuovoNumero = flgNuovoNumero;
    d.OnlyView = OnlyView;
    d.IDPrenotazione = IDPrenotazione;
    d.IDCliente = IDCliente;
    d.IDProd = IDProd;
    d.IDUscita = IDUscita;
    d.CopiePrenotate = txtCopiePrenotate->text();
    d.NumeroUscite = txtNumeroUscite->text();
    d.CopieEvase = txtCopieEvase->text();
    d.Note = txtNote->text();
    d.giorni.clear();
    // Collects the numbers of the ticked entries: Monday and Thursday give 2 and 5, Tutti gives 0.
    // An empty list falls back to 0 as well, so there is at least one element.
    for (int i = 0; i < lstDays->count(); ++i)
        if (lstDays->item(i)->checkState() == Qt::Checked)
            d.giorni.append(lstDays->item(i)->data(Qt::UserRole).toInt());
    if (d.giorni.isEmpty())
        d.giorni.append(0);
    d.Sospesa = chkSospesa->isChecked();
    d.SospesaTempo = chksospesatempo->isChecked();
    d.SospesaDa = dtpda->date();
    d.SospesaA = dtpa->date();
    return d;
}

// Refusals come first and the question about a high number of copies last, so it is asked only for
// data that is otherwise acceptable. A wrong period has its own title and moves no focus; a wrong
// copies or issues count puts the cursor in its box.
bool frmPrenotazione::PrenotazioneSave()
{
    const PrenotazioneDati d = dati();
    const PrenotazioneControllo c = PrenotazioneControlla(d);
    if (c.campo == PrenotazioneControllo::Periodo) {
        MsgBox(c.messaggio, vbExclamation, QStringLiteral("Attenzione"));
        return false;
    }
    QWidget* fuoco = c.campo == PrenotazioneControllo::Copie          ? txtCopiePrenotate
                     : c.campo == PrenotazioneControllo::NumeroUscite ? txtNumeroUscite
                                                                      : nullptr;
    if (c.rifiutata()) {
        MsgBox(c.messaggio, vbExclamation);
        if (fuoco)
            fuoco->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (c.copieElevate && MsgBox(kDomandaCopie, vbYesNo | vbExclamation, QStringLiteral("Vuoi continuare?")) != vbYes) {
        txtCopiePrenotate->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // When the form was opened from a sale, the product comes from gIDProdPrenotazione, since
    // PrenotazioneShow has set IDProd to 0 for a new entry; otherwise 0 is passed.
    return PrenotazioneScrivi(d, gPrenotazioneDaVendita ? gIDProdPrenotazione : 0);
}

// IDCliente and its box are kept, so several reservations can be entered in a row for the same
// customer. In view-only mode nothing is cleared and the record stays on screen.
void frmPrenotazione::PrenotazioneClearMaschera()
{
    if (OnlyView)
        return;
    for (QLineEdit* c : {txtCopieEvase, txtDataEvasione, txtDataOrdine, txtDescrizioneTitolo, txtFornito, txtGiacenza, txtNote, txtUscita})
        c->clear();
    txtCopiePrenotate->setText(QStringLiteral("1"));
    // A count of 1 survives for the next entry, while anything else goes back to the default: 1
    // stays 1, but 5 becomes 999.
    if (txtNumeroUscite->text() != QLatin1String("1"))
        txtNumeroUscite->setText(QStringLiteral("999"));
    chkSospesa->setChecked(false);
    chksospesatempo->setChecked(false);
    dtpda->setDate(Clock::today());
    dtpa->setDate(Clock::today());
    sospensioneMostra();
    IDProd = 0;
    IDUscita = 0;
    // 0 is what PrenotazioneShow treats as a new entry, so the form no longer points at the record
    // just saved.
    IDPrenotazione = 0;
    // The day list belongs to the title just cleared, so it is hidden and reset to Tutti until
    // UscitaFind picks another daily.
    if (fraDays->isVisible()) {
        fraDays->setVisible(false);
        DaysLoad();
    }
}
