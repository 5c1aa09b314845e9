/*
 * Edits one restocking request, or takes in several new ones in a row. An issue reaches the window
 * by barcode, by the picker or from a stored request, and each way sets IDUscita, which Save
 * needs. IDRifornimento tells the two modes apart: 0 keeps the window open after a save, another
 * key closes it. mSolaLettura blocks the searches and the save for a request that may no longer
 * change. Save checks the input in steps and writes through RifornimentoSave, and a refusal at any
 * step leaves the window open.
 */
#include "goods/requests/frmRifornimento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/DoppioClic.h"
#include "goods/requests/Rifornimenti.h"
#include "goods/requests/UscitaBarcode.h"
#include "goods/requests/VariazioniServizio.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Counts characters, not a highest value. The key filter stops typing at this length and
// CopieRichiesteCheck asks about anything longer.
constexpr int kCopieCifre = 4;
constexpr int kNotaMassima = 30;

QLineEdit* casella(QWidget* owner, const char* nome)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

}  // namespace

frmRifornimento::frmRifornimento(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmRifornimento"));
    setWindowTitle(QStringLiteral("Rifornimento"));
    setModal(true);
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    txtBarcode = casella(this, "txtBarcode");
    txtDescrizioneTitolo = casella(this, "txtDescrizioneTitolo");
    txtDescrizioneTitolo->setReadOnly(true);
    txtUscita = casella(this, "txtUscita");
    txtUscita->setReadOnly(true);
    // Also kept out of the Tab order, while the title box above can still take the focus and a
    // double click that opens the picker.
    txtUscita->setFocusPolicy(Qt::NoFocus);
    txtCopieRichieste = casella(this, "txtCopieRichieste");
    txtGiacenza = casella(this, "txtGiacenza");
    txtGiacenza->setEnabled(false);
    txtFornito = casella(this, "txtFornito");
    txtFornito->setEnabled(false);
    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setTabChangesFocus(true);
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdOk = new QPushButton(QStringLiteral("&Salva "), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(QStringLiteral("Chiudi  "), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // An auto-default button would react to Enter in a dialog, so a scan that ends with Enter
    // could save the request instead of just searching the barcode.
    for (QPushButton* b : {cmdOk, cmdAnnulla})
        b->setAutoDefault(false);
    for (QLineEdit* t : {txtCopieRichieste, txtGiacenza, txtFornito})
        t->setAlignment(Qt::AlignRight);

    auto* g = new QGridLayout(this);
    int r = 0;
    // Adds a label and its field, then moves r on by reference. After the eight calls below r is
    // 8, the row the buttons take.
    const auto riga = [&](const QString& etichetta, QWidget* campo) {
        g->addWidget(new QLabel(etichetta, this), r, 0);
        g->addWidget(campo, r++, 1);
    };
    riga(QStringLiteral("Distributore:"), cboDL);
    riga(QStringLiteral("Barcode F5:"), txtBarcode);
    riga(QStringLiteral("Titolo F6:"), txtDescrizioneTitolo);
    riga(QStringLiteral("Uscita:"), txtUscita);
    riga(QStringLiteral(" Copie:"), txtCopieRichieste);
    riga(QStringLiteral(" Giacenza:"), txtGiacenza);
    riga(QStringLiteral(" Fornito Totale:"), txtFornito);
    riga(QStringLiteral("Note:"), txtNote);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdAnnulla);
    g->addLayout(pulsanti, r, 0, 1, 2);

    // The copies box takes four characters as typed; a stored longer value is still shown whole,
    // so that its save asks about it.
    txtCopieRichieste->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(txtBarcode), static_cast<QWidget*>(txtCopieRichieste), static_cast<QWidget*>(txtNote)})
        FocusHighlightAttach(w, true);
    FocusHighlightAttach(cboDL);
    DoppioClicAttach(txtDescrizioneTitolo, [this] { UscitaFind(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] { txtBarcode->setFocus(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { UscitaFind(); });
    connect(txtBarcode, &QLineEdit::returnPressed, this, [this] { CercaTitoliBarcode(); });
    // Cuts the note after every change, pasted or loaded text included: 35 characters become the
    // first 30. setPlainText raises textChanged again, but the second pass finds 30 characters and
    // stops. It also sends the cursor to the start, hence the move to the end.
    connect(txtNote, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtNote->toPlainText();
        if (t.size() > kNotaMassima) {
            txtNote->setPlainText(t.left(kNotaMassima));
            txtNote->moveCursor(QTextCursor::End);
        }
    });
    // IDDL follows the combo for a new request only. For a stored one the loaded key stays, even
    // while RifornimentoLoad refills the combo.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] {
        if (IDRifornimento == 0)
            IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { Save(); });
    // ret is set before the dialog closes, so the opener finds it when the modal call returns.
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        ret = true;
        reject();
    });
}

// Puts result, issue and read-only state back before the two modes part, so nothing from an
// earlier opening carries over. A stored request then fills the window from its record; a new one
// starts with stock 0, supplied 0 and 1 copy.
void frmRifornimento::Caricamento()
{
    ret = false;
    IDUscita = 0;
    setWindowTitle(QStringLiteral("Rifornimento"));
    SolaLettura(false);
    if (IDRifornimento != 0) {
        RifornimentoLoad(IDRifornimento);
        return;
    }
    IDDL = 0;
    DLLoad(cboDL, false, 0);
    // Read directly as well, since the combo's signal comes only when the index changes.
    IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    for (QLineEdit* t : {txtBarcode, txtDescrizioneTitolo, txtUscita})
        t->clear();
    txtNote->clear();
    txtGiacenza->setText(QStringLiteral("0"));
    txtFornito->setText(QStringLiteral("0"));
    txtCopieRichieste->setText(QStringLiteral("1"));
    cboDL->setFocus();
}

// Moves the focus once loading is over. A read-only request has its copies box disabled and is
// left alone.
void frmRifornimento::DopoCaricamento()
{
    // A stored request opens on its copies.
    if (IDRifornimento != 0 && txtCopieRichieste->isEnabled())
        txtCopieRichieste->setFocus(Qt::OtherFocusReason);
}

// Swallows a printable key once the copies box holds four characters: with "1234" a typed 5 is
// dropped. If text is selected the key passes, as it replaces the selection. Backspace and the
// paste shortcut carry no printable character and pass too, so a longer value can still arrive by
// paste.
bool frmRifornimento::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtCopieRichieste && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool carattere = !k->text().isEmpty() && k->text().at(0).isPrint();
        if (carattere && !txtCopieRichieste->hasSelectedText() && txtCopieRichieste->text().size() >= kCopieCifre)
            return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}

void frmRifornimento::keyPressEvent(QKeyEvent* event)
{
    // Esc is "Chiudi  ": the list loads again. The close box leaves ret as it is.
    if (event->key() == Qt::Key_Escape)
        ret = true;
    // Comes after ret is set, because a dialog closes on Esc in its base handler.
    FinestraDialogo::keyPressEvent(event);
}

// Disabling the widgets is not enough: F6 and the double click on the title call UscitaFind
// directly, so the flag is kept for the methods to test. The note is made read-only instead of
// disabled, so a long text can still be scrolled and copied.
void frmRifornimento::SolaLettura(bool sola)
{
    mSolaLettura = sola;
    for (QWidget* w : {static_cast<QWidget*>(cboDL), static_cast<QWidget*>(txtBarcode), static_cast<QWidget*>(txtCopieRichieste),
                       static_cast<QWidget*>(cmdOk)})
        w->setEnabled(!sola);
    txtNote->setReadOnly(sola);
}

void frmRifornimento::CercaTitoliBarcode()
{
    if (mSolaLettura)
        return;
    const std::optional<VariazioneUscita> trovata = UscitaBarcodeCerca(this, txtBarcode, &IDUscita);
    if (!trovata)
        return;
    UscitaMostra(*trovata);
    if (!trovata->Giacenza.isEmpty())
        txtGiacenza->setText(trovata->Giacenza);
    // Without a supplied figure the stock stands in for it: supplied "" and stock "5" show 5,
    // supplied "8" shows 8.
    txtFornito->setText(!trovata->CopieFornite.isEmpty() ? trovata->CopieFornite : trovata->Giacenza);
    txtCopieRichieste->setFocus();
}

// Takes over the keys and texts of an issue. Setting the combo fires its handler, which for a new
// request writes the same distributor into IDDL again. If the combo lacks that distributor,
// findData gives -1 and the selected entry stays.
void frmRifornimento::UscitaMostra(const VariazioneUscita& u)
{
    IDDL = u.IDDL;
    IDUscita = u.IDUscita;
    if (const int voce = cboDL->findData(u.IDDL); voce >= 0)
        cboDL->setCurrentIndex(voce);
    txtDescrizioneTitolo->setText(u.Testata);
    txtUscita->setText(u.NumeroCopertina);
}

void frmRifornimento::UscitaFind()
{
    if (mSolaLettura)
        return;
    // Declared outside the guarded block, so a cancelled picker, a failed read or an unknown issue
    // all leave it empty and the window unchanged.
    std::optional<VariazioneUscita> scelta;
    Procedura("UscitaFind", [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", false}, {"IDDL", IDDL}});
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return;
        Connection cn = ConnessioneRichieste();
        scelta = VariazioneUscitaLeggi(cn, Finestre::CampoGet(cerca, "IDUscita").toInt());
    });
    if (!scelta)
        return;
    // The picker's issue keeps the distributor chosen in the list.
    const int distributore = IDDL;
    // Overwrites IDDL with the issue's distributor, hence the copy above. With 3 chosen and an
    // issue of 7, IDDL goes to 7 here and back to 3 below, and the combo returns with it.
    UscitaMostra(*scelta);
    IDDL = distributore;
    if (const int voce = cboDL->findData(IDDL); voce >= 0)
        cboDL->setCurrentIndex(voce);
    // Must follow UscitaMostra, since it reads the issue by the IDUscita set there.
    UscitaDatiLoad();
}

// Writes the defaults first and reads afterwards, so an issue that is not found leaves stock 0,
// supplied 0 and 1 copy.
void frmRifornimento::UscitaDatiLoad()
{
    txtBarcode->clear();
    txtNote->clear();
    txtGiacenza->setText(QStringLiteral("0"));
    txtFornito->setText(QStringLiteral("0"));
    txtCopieRichieste->setText(QStringLiteral("1"));
    Procedura("RifornimentoLoad", [&] {
        Connection cn = ConnessioneRichieste();
        const std::optional<VariazioneUscita> u = VariazioneUscitaLeggi(cn, IDUscita);
        if (!u)
            return;
        txtGiacenza->setText(u->Giacenza);
        txtFornito->setText(!u->CopieFornite.isEmpty() ? u->CopieFornite : u->Giacenza);
        // Only a text of 13 or 18 characters is shown; any other length, such as 12, leaves the
        // box empty.
        const qsizetype n = u->BarcodeAddon.size();
        txtBarcode->setText(n == 13 || n == 18 ? u->BarcodeAddon : QString());
    });
    txtCopieRichieste->setFocus();
}

// Tells two failures apart. If the read itself fails, letto is false and the window stays as it
// is; if the read works but finds no record, the window falls back to the defaults.
void frmRifornimento::RifornimentoLoad(int chiave)
{
    std::optional<RifornimentoSalvato> r;
    const bool letto = Procedura("RifornimentoLoad", false, [&] {
        Connection cn = ConnessioneRichieste();
        r = RifornimentoLeggi(cn, chiave);
        return true;
    });
    if (!letto)
        return;
    if (!r) {
        UscitaDatiLoad();
        return;
    }
    IDDL = r->IDDL;
    IDUscita = r->IDUscita;
    DLLoad(cboDL, false, IDDL);
    txtDescrizioneTitolo->setText(r->Testata);
    txtUscita->setText(r->NumeroCopertina);
    txtNote->setPlainText(r->Nota);
    txtCopieRichieste->setText(r->CopieRichieste);
    txtGiacenza->setText(r->GiacenzaAttuale);
    txtFornito->setText(r->FornitoTotale);
    txtBarcode->setText(r->BarcodeAddon);
    // Comes last, once the record has told whether it may change.
    SolaLettura(!r->modificabile);
}

// Judges the length of the text, not its value: "9999" passes at once, while "00012" has five
// characters and needs a Yes. A No empties the box and stops the save.
bool frmRifornimento::CopieRichiesteCheck()
{
    const QString testo = txtCopieRichieste->text();
    if (testo.size() <= kCopieCifre)
        return true;
    if (MsgBox(QStringLiteral("Le copie Immesse sono ") + testo + QStringLiteral("  Continuare?"), vbYesNo | vbExclamation, QStringLiteral("Salva")) ==
        vbYes)
        return true;
    txtCopieRichieste->clear();
    txtCopieRichieste->setFocus();
    return false;
}

void frmRifornimento::Save()
{
    if (mSolaLettura || !CopieRichiesteCheck())
        return;
    // An empty result means the text is not a usable number, which is kept apart from a plain 0 so
    // that each gets its own message.
    const std::optional<int> copie = RifornimentoCopie(txtCopieRichieste->text());
    if (copie && *copie == 0) {
        MsgBox(QStringLiteral("E' necessario specificare le copie richieste"), vbExclamation);
        txtCopieRichieste->setFocus();
        return;
    }
    // A number followed by other characters is no number of copies: nothing is written.
    if (!copie) {
        MsgBox(QStringLiteral("Il valore inserito non è valido"), vbInformation);
        txtCopieRichieste->setFocus();
        txtCopieRichieste->selectAll();
        return;
    }
    // Without an issue the request would ask the distributor for nothing.
    if (IDUscita == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare una uscita"), vbExclamation);
        return;
    }
    if (!RifornimentoSave(*copie))
        return;  // the input stays for another try
    ret = true;
    // A changed request closes the window. After a new one the window stays open with ret already
    // true, so the opener learns of the save however the window is closed later.
    if (IDRifornimento != 0) {
        accept();
        return;
    }
    RifornimentoClear();
}

// Asks for confirmation when RifornimentoDatiEsistenti finds matching data; without a Yes nothing
// is written and false keeps the input. The free function of the same name does the writing and
// returns 0 on failure.
bool frmRifornimento::RifornimentoSave(int copie)
{
    if (RifornimentoDatiEsistenti(IDUscita, copie) && MsgBox(QStringLiteral("Dati già presenti continuare"), vbYesNo) != vbYes)
        return false;
    RifornimentoScrittura s;
    s.IDRifornimento = IDRifornimento;
    s.IDDL = VoceChiave(cboDL, cboDL->currentIndex());
    s.IDUscita = IDUscita;
    s.copie = copie;
    s.Nota = txtNote->toPlainText();
    s.GiacenzaAttuale = txtGiacenza->text();
    s.FornitoTotale = txtFornito->text();
    return ::RifornimentoSave(s) != 0;
}

// Prepares the next new request and leaves the distributor as chosen. Zeroing IDUscita matters:
// Save then refuses to run until another issue is picked, so the last one cannot be requested
// again by a second click.
void frmRifornimento::RifornimentoClear()
{
    for (QLineEdit* t : {txtDescrizioneTitolo, txtUscita, txtBarcode})
        t->clear();
    txtGiacenza->setText(QStringLiteral("0"));
    txtFornito->setText(QStringLiteral("0"));
    txtCopieRichieste->setText(QStringLiteral("1"));
    IDRifornimento = 0;
    IDUscita = 0;
}
