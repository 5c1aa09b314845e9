/*
 * Takes in service variations one at a time and stays open between them. IDProd is the state the
 * steps share: the barcode path (UscitaBarcodeCerca, then UscitaMostra) and the picker path
 * (TitoloFind, then VariazioneFind) both set it, and Save refuses to go on while it is 0. Save
 * checks the entry, VariazioneSave asks about a duplicate and builds the row, and VariazioneClear
 * then empties the boxes and keys for the next title.
 */
#include "goods/requests/frmVariazioneServizio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/DoppioClic.h"
#include "goods/requests/UscitaBarcode.h"
#include "goods/requests/VariazioniServizio.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

namespace {

// One limit for the arrows, the check on leaving the box and the check in Save, so that the three
// agree; it is also the most that the box's four characters can hold.
constexpr int kCopieMassime = 9999;

// With solaLettura the box is not only read-only but also out of the tab order, since it accepts
// no focus.
QLineEdit* casella(QWidget* owner, const char* nome, bool solaLettura = false)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    if (solaLettura) {
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
    }
    return t;
}

}  // namespace

frmVariazioneServizio::frmVariazioneServizio(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmVariazioneServizio"));
    setWindowTitle(QStringLiteral("Variazione Servizio"));
    setModal(true);
    // Created in the tab order; the display-only boxes take no focus.
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    txtBarcode = casella(this, "txtBarcode");
    txtTitolo = casella(this, "txtTitolo");
    // Made read-only here rather than through solaLettura, so unlike the display boxes below it
    // can still take the focus.
    txtTitolo->setReadOnly(true);
    txtNumCopertina = casella(this, "txtNumCopertina", true);
    txtGiacenza = casella(this, "txtGiacenza", true);
    txtFornitoUltimoNumero = casella(this, "txtFornitoUltimoNumero", true);
    txtCopie = casella(this, "txtCopie");
    txtCopie->setMaxLength(4);
    txtNumFineVar = casella(this, "txtNumFineVar");
    chkData = new QCheckBox(QStringLiteral("Attiva Data Fine Variazione"), this);
    chkData->setObjectName(QStringLiteral("chkData"));
    dtpDataFineVar = new QDateEdit(this);
    dtpDataFineVar->setObjectName(QStringLiteral("dtpDataFineVar"));
    dtpDataFineVar->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpDataFineVar->setCalendarPopup(true);
    txtNote = casella(this, "txtNote");
    txtNote->setMaxLength(30);
    cmdOk = new QPushButton(QStringLiteral("&Salva"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(QStringLiteral("Chiudi "), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Otherwise Enter in the barcode box would, besides starting the search, press a button of the
    // dialog.
    for (QPushButton* b : {cmdOk, cmdAnnulla})
        b->setAutoDefault(false);
    for (QLineEdit* t : {txtGiacenza, txtFornitoUltimoNumero, txtCopie, txtNumFineVar})
        t->setAlignment(Qt::AlignRight);

    auto* g = new QGridLayout(this);
    int r = 0;
    // Adds one grid row and moves r on; an empty label leaves the first column free, as for
    // chkData. Eleven calls take r from 0 to 11, which is then the row of the buttons.
    const auto riga = [&](const QString& etichetta, QWidget* campo) {
        if (!etichetta.isEmpty())
            g->addWidget(new QLabel(etichetta, this), r, 0);
        g->addWidget(campo, r++, 1);
    };
    riga(QStringLiteral("Barcode F5:"), txtBarcode);
    riga(QStringLiteral("Titolo F6:"), txtTitolo);
    riga(QStringLiteral("Distributore:"), cboDL);
    riga(QStringLiteral("Numero Copertina:"), txtNumCopertina);
    riga(QStringLiteral("Giacenza Ultimo Numero:"), txtGiacenza);
    riga(QStringLiteral("Fornito Ultimo Num:"), txtFornitoUltimoNumero);
    riga(QStringLiteral("Copie Richieste:"), txtCopie);
    riga(QStringLiteral("Numero Fine Var:"), txtNumFineVar);
    riga(QString(), chkData);
    riga(QStringLiteral("Data Fine Var:"), dtpDataFineVar);
    riga(QStringLiteral("Note:"), txtNote);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdAnnulla);
    g->addLayout(pulsanti, r, 0, 1, 2);

    // The copies box: typed afresh on each entry, stepped by the arrows, checked on leaving.
    txtCopie->installEventFilter(this);
    KeyDownNumericTextBoxInstall(txtCopie, kCopieMassime);
    ValorePositivoCheckInstall(txtCopie, 0, kCopieMassime);
    for (QWidget* w : {static_cast<QWidget*>(txtBarcode), static_cast<QWidget*>(txtNote), static_cast<QWidget*>(txtNumFineVar)})
        FocusHighlightAttach(w, true);
    FocusHighlightAttach(txtCopie, true);
    FocusHighlightAttach(cboDL);
    DoppioClicAttach(txtTitolo, [this] { TitoloFind(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] { txtBarcode->setFocus(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { TitoloFind(); });
    connect(txtBarcode, &QLineEdit::returnPressed, this, [this] { CercaTitoliBarcode(); });
    // Keeps IDDL in step with the combo, whether the user or a setCurrentIndex changes the entry.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { IDDL = VoceChiave(cboDL, cboDL->currentIndex()); });
    connect(chkData, &QCheckBox::clicked, this, [this] { chkData_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { reject(); });
}

void frmVariazioneServizio::Caricamento()
{
    ret = false;
    IDDL = 0;
    IDProd = 0;
    IDUscita = 0;
    setWindowTitle(QStringLiteral("Variazione Servizio"));
    DLLoad(cboDL, false, 0);
    // Read by hand because currentIndexChanged is not emitted when the index stays the same.
    IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    // VariazioneClear does not touch the date: a new showing starts from today, while entries made
    // one after another keep the last date chosen.
    dtpDataFineVar->setDate(Clock::today());
    VariazioneClear();
    IDDL = VoceChiave(cboDL, cboDL->currentIndex());
}

bool frmVariazioneServizio::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCopie && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Focus that returns with the window or from a popup is no new entry. With 25 typed,
        // switching to another program and back keeps the 25; arriving by Tab or click resets it
        // to 0.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            txtCopie->setText(QStringLiteral("0"));
            // Put off until the event loop runs again, because the rest of the focus handling,
            // such as the mouse press that gave the focus, would drop a selection made now.
            QTimer::singleShot(0, txtCopie, [this] { txtCopie->selectAll(); });
        }
    }
    if (watched == txtCopie && event->type() == QEvent::FocusOut) {
        // The box's own check (installed after this filter, so run before it) has put a whole
        // number in it by now.
        QWidget* next = QApplication::focusWidget();
        // Qt has already named the new focus widget when FocusOut arrives. The warning is given
        // only on a move to another control of this window, not when the program loses the focus
        // or a message box takes it. 99 passes silently, 100 warns; the value is kept either way.
        if (next && next != txtCopie && next->window() == window() && txtCopie->text().trimmed().toInt() >= 100)
            MsgBox(QStringLiteral("Attenzione la quantità inserita è maggiore o uguale a 100"), vbExclamation);
    }
    return FinestraDialogo::eventFilter(watched, event);
}

// The enabled state set here is what VariazioneSave reads to decide whether an end date is stored.
// The caption names what the next click will do.
void frmVariazioneServizio::chkData_Click()
{
    const bool attiva = chkData->isChecked();
    dtpDataFineVar->setEnabled(attiva);
    chkData->setText(attiva ? QStringLiteral("Disattiva Data Fine Variazione") : QStringLiteral("Attiva Data Fine Variazione"));
}

void frmVariazioneServizio::TitoloFind()
{
    // The picker is given the current distributor. A cancelled pick leaves the title and IDProd as
    // they were, and VariazioneFind is then skipped.
    const bool scelto = Procedura("TitoloFind", false, [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", true}, {"IDDL", IDDL}});
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return false;
        IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        Connection cn = ConnessioneRichieste();
        txtTitolo->setText(getTestataDescrizioneIDProd(cn, IDProd));
        return true;
    });
    if (scelto)
        VariazioneFind();
}

bool frmVariazioneServizio::VariazioneFind()
{
    Procedura("VariazioneFind", [&] {
        Connection cn = ConnessioneRichieste();
        const std::optional<VariazioneUscita> u = VariazioneUltimaUscita(cn, IDProd);
        if (!u)
            return;
        if (const int voce = cboDL->findData(IDDL); voce >= 0)
            cboDL->setCurrentIndex(voce);
        txtFornitoUltimoNumero->setText(u->CopieFornite);
        txtGiacenza->setText(u->Giacenza);
        txtNumCopertina->setText(u->NumeroCopertina);
    });
    // This focus reason passes the test in eventFilter, so the copies box is set to 0 and
    // selected, ready for typing.
    txtCopie->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmVariazioneServizio::CercaTitoliBarcode()
{
    // The search puts the key of the issue into IDUscita, which VariazioneSave later hands to the
    // duplicate check. Without a result the entry stays as it is.
    const std::optional<VariazioneUscita> trovata = UscitaBarcodeCerca(this, txtBarcode, &IDUscita);
    if (!trovata)
        return;
    UscitaMostra(*trovata);
    txtCopie->setFocus(Qt::OtherFocusReason);
}

void frmVariazioneServizio::UscitaMostra(const VariazioneUscita& u)
{
    IDDL = u.IDDL;
    IDProd = u.IDProd;
    // findData gives -1 for a distributor that is not listed, and setting that index would leave
    // the combo with no selection.
    if (const int voce = cboDL->findData(u.IDDL); voce >= 0)
        cboDL->setCurrentIndex(voce);
    if (!u.Testata.isEmpty())
        txtTitolo->setText(u.Testata);
    if (!u.NumeroCopertina.isEmpty())
        txtNumCopertina->setText(u.NumeroCopertina);
    if (!u.Giacenza.isEmpty())
        txtGiacenza->setText(u.Giacenza);
    // Without a supplied quantity the stock stands in for it: an empty CopieFornite and a Giacenza
    // of "5" show "5".
    txtFornitoUltimoNumero->setText(!u.CopieFornite.isEmpty() ? u.CopieFornite : u.Giacenza);
}

void frmVariazioneServizio::Save()
{
    if (txtCopie->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral(" Inserire il Numero di Copie Richieste"), vbOKOnly);
        txtCopie->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Without a title the row would ask the distributor for nothing.
    if (IDProd == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare un Titolo"), vbExclamation);
        return;
    }
    Currency copie;
    // Checked again because Alt+S presses the button without moving the focus, so the check on
    // leaving the box may not have run. Zero is accepted.
    if (!NumeroCasellaValore(txtCopie->text(), false, &copie) || copie < Currency(0) || copie > Currency(kCopieMassime)) {
        MsgBox(QStringLiteral("Il valore inserito non è valido"), vbInformation);
        txtCopie->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!VariazioneSave()) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Variazione"));
        return;
    }
    // Stays true for the rest of this showing, even if a later entry is refused.
    ret = true;
    VariazioneClear();
}

bool frmVariazioneServizio::VariazioneSave()
{
    const int copie = txtCopie->text().trimmed().toInt();
    // Mind the sense of VariazioneExist: false is what brings up the question that the variation
    // is already there. Answering anything but Yes returns true without writing, so Save clears
    // the entry and reports no failure.
    if (!VariazioneExist(IDUscita, copie, IDProd) &&
        MsgBox(QStringLiteral("Variazione già presente Continuare?"), vbYesNo | vbExclamation, QStringLiteral("Salva Variazione")) != vbYes)
        return true;
    VariazioneScrittura v;
    v.IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    v.IDProd = IDProd;
    v.NumeroInizioVariazione = txtNumCopertina->text();
    v.NumeroFineVariazione = txtNumFineVar->text();
    // With the picker disabled the field is left unset, so the date still visible in it is not
    // stored.
    if (dtpDataFineVar->isEnabled())
        v.DataFineVariazione = dtpDataFineVar->date();
    v.CopieRichieste = copie;
    v.Note = txtNote->text();
    v.GiacenzaUltimoNumero = txtGiacenza->text();
    v.FornitoUltimoNumero = txtFornitoUltimoNumero->text();
    // The leading :: is needed because the member of the same name hides the free function.
    return ::VariazioneSave(v);
}

bool frmVariazioneServizio::VariazioneClear()
{
    // The distributor is left chosen, so several titles of the same one can be entered in a row.
    for (QLineEdit* t : {txtBarcode, txtTitolo, txtFornitoUltimoNumero, txtGiacenza, txtNote, txtNumCopertina, txtNumFineVar, txtCopie})
        t->clear();
    chkData->setChecked(false);
    // setChecked does not emit clicked, so the handler is called by hand to disable the picker and
    // put the caption back.
    chkData_Click();
    // The next save needs a title of its own: the last one is not kept without showing it.
    IDProd = 0;
    IDUscita = 0;
    return true;
}
