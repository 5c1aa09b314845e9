/*
 * Records extra returns, one issue at a time, in a window that stays open between entries. The
 * issue comes either from the barcode box or from the F6 search; both store its number in
 * IDUscitaExtra and fill the descriptive boxes and the price and stock boxes. CmdConfirm_Click
 * checks the entry, ResaSave hands the box texts to Rese::ResaExtraSalva, and ResaInitialize then
 * empties the window for the next issue. The boxes must therefore be filled before saving, since
 * the title, price and supplied copies are read back from them.
 */
#include "goods/frmResa.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Parametri.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "goods/ResaExtra.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

namespace {

// Opens a new connection for each operation and throws when that fails. Callers run it inside a
// Procedura block, and new ones should do the same.
Connection apri()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

QLineEdit* casella(QWidget* owner, const char* nome, bool solaLettura)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    t->setReadOnly(solaLettura);
    return t;
}

// The number at the start of a text, written back as text ("3x" gives 3, no number gives 0).
QString numeroIniziale(const QString& testo)
{
    QString sql;
    // When no conversion is possible the text goes back unchanged. Otherwise the number arrives in
    // its SQL form and must be turned into the regional form before it is shown.
    if (!NumeroInizialeSql(testo, &sql))
        return testo;
    return NumeroTestoRegionale(sql);
}

}  // namespace

frmResa::frmResa(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmResa"));
    setWindowTitle(QStringLiteral("Resa Extra"));
    setModal(true);

    txtTitolo = casella(this, "txtTitolo", true);
    txtBarcodeExtra = casella(this, "txtBarcodeExtra", false);
    txtUscita = casella(this, "txtUscita", true);
    txtPrezzoNetto = casella(this, "txtPrezzoNetto", true);
    txtFornito = casella(this, "txtFornito", true);
    txtGiacenza = casella(this, "txtGiacenza", true);
    for (QLineEdit* t : {txtPrezzoNetto, txtFornito, txtGiacenza}) {
        // Disabled as well as read-only, so these three cannot take the focus. The title and issue
        // boxes are only read-only and stay reachable with Tab.
        t->setEnabled(false);
        t->setAlignment(Qt::AlignRight);
    }
    CboCausali = new QComboBox(this);
    CboCausali->setObjectName(QStringLiteral("CboCausali"));
    CboCausali->setEditable(false);
    txtQta = casella(this, "txtQta", false);
    txtQta->setAlignment(Qt::AlignRight);
    // Four characters allow at most 9999. Qt applies the limit to text set by code too, so the
    // rewritten number in eventFilter is also cut to it.
    txtQta->setMaxLength(4);
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    CmdConfirm = new QPushButton(QStringLiteral("&Salva"), this);
    CmdConfirm->setObjectName(QStringLiteral("CmdConfirm"));
    // No default button: Enter belongs to the boxes.
    for (QPushButton* b : {CmdClose, CmdConfirm})
        b->setAutoDefault(false);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Titolo  F6 :"), this), 0, 0);
    g->addWidget(txtTitolo, 0, 1, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Barcode F5:"), this), 1, 0);
    g->addWidget(txtBarcodeExtra, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Uscita:"), this), 1, 3);
    g->addWidget(txtUscita, 1, 4, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Prezzo Netto:"), this), 2, 0);
    g->addWidget(txtPrezzoNetto, 2, 1);
    g->addWidget(new QLabel(QStringLiteral(" Fornito Totale:"), this), 2, 2);
    g->addWidget(txtFornito, 2, 3);
    g->addWidget(new QLabel(QStringLiteral(" Giacenza:"), this), 2, 4);
    g->addWidget(txtGiacenza, 2, 5);
    g->addWidget(new QLabel(QStringLiteral("Tipo Resa:"), this), 3, 0);
    g->addWidget(CboCausali, 3, 1, 1, 3);
    g->addWidget(new QLabel(QString::fromUtf8("Quantità:"), this), 4, 0);
    g->addWidget(txtQta, 4, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(CmdClose);
    pulsanti->addWidget(CmdConfirm);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(pulsanti);

    // The order follows the entry: barcode, quantity, type of return, then the buttons. The
    // read-only title and issue come last.
    setTabOrder(txtBarcodeExtra, txtQta);
    setTabOrder(txtQta, CboCausali);
    setTabOrder(CboCausali, CmdClose);
    setTabOrder(CmdClose, CmdConfirm);
    setTabOrder(CmdConfirm, txtTitolo);
    setTabOrder(txtTitolo, txtUscita);

    // The list type is spelled out because the boxes and the combo have different pointer types,
    // from which the compiler could not deduce a common one.
    for (QWidget* w : std::initializer_list<QWidget*>{txtBarcodeExtra, txtQta, CboCausali})
        FocusHighlightAttach(w);
    // The filter lets the window act on Enter before the box does and, for the quantity, notice
    // when the focus leaves.
    txtBarcodeExtra->installEventFilter(this);
    txtQta->installEventFilter(this);
    connect(CmdConfirm, &QPushButton::clicked, this, [this] { CmdConfirm_Click(); });
    // ret is not touched here: after at least one successful save the opener still finds it true,
    // even though the dialog ends as rejected.
    connect(CmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmResa::Caricamento()
{
    ret = false;
    ResaInitialize();
    // A missing option, or one that is not a Boolean, leaves the cursor where it is.
    BarcodeControllo = GetParametro(1).trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QWidget* frmResa::PrimoCampo() const
{
    return txtBarcodeExtra;
}

// Runs at loading and again after each successful save, so it must leave ret alone; otherwise a
// second entry would erase the result of the first.
void frmResa::ResaInitialize()
{
    // Qt stacks override cursors, so this one needs the matching restore at the end. An early
    // return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QLineEdit* t : {txtPrezzoNetto, txtFornito, txtGiacenza, txtBarcodeExtra, txtTitolo, txtUscita})
        t->clear();
    txtQta->setText(QStringLiteral("1"));
    // Zero means no issue chosen; CmdConfirm_Click refuses to save until a new one is picked.
    IDUscitaExtra = 0;
    CboCausali->clear();
    Procedura("ResaInitialize", [&] {
        Connection cn = apri();
        for (const Rese::CausaleResaExtra& c : Rese::CausaliResaExtra(cn))
            CboCausali->addItem(c.Descrizione, c.IDCausale);
    });
    // With no types loaded the index stays at -1, which CmdConfirm_Click also refuses.
    if (CboCausali->count() > 0)
        CboCausali->setCurrentIndex(0);
    QApplication::restoreOverrideCursor();
}

// The procedura argument carries the caller's name into Procedura, so the operation runs under
// that name and not under this helper's.
void frmResa::UscitaMostra(int IDUscita, const char* procedura)
{
    Procedura(procedura, [&] {
        Connection cn = apri();
        txtTitolo->setText(getTestataDescrizione(cn, IDUscita));
        txtUscita->setText(getUscitaDescrizione(cn, IDUscita));
    });
}

void frmResa::ResaExtraUscitaDatiLoad(int IDUscita)
{
    Procedura("ResaExtraUscitaDatiLoad", [&] {
        Connection cn = apri();
        const Rese::UscitaResaExtra u = Rese::UscitaResaExtraLeggi(cn, IDUscita);
        // An issue that is not found leaves the three boxes as they are.
        if (!u.trovata)
            return;
        txtGiacenza->setText(u.Giacenza);
        txtFornito->setText(u.Fornito);
        txtPrezzoNetto->setText(u.PrezzoNetto);
    });
}

void frmResa::txtBarcodeExtra_KeyDown()
{
    QWidget* scelta = Finestre::PreparaSegnalando("txtBarcodeExtra_KeyDown", QStringLiteral("frmBarcodes"),
                                                  {{"BarCode", txtBarcodeExtra->text()}});
    if (!scelta)
        return;
    const bool confermata = Finestre::ModaleRet(scelta);
    const int uscita = Finestre::CampoGet(scelta, "IDUscita").toInt();
    // Cancelling and finding nothing end in the same message. Nothing has been assigned yet, so an
    // issue chosen earlier remains selected.
    if (!confermata || uscita == 0) {
        MsgBox(QStringLiteral(" Barcode inesistente"), vbExclamation);
        return;
    }
    UscitaMostra(uscita, "txtBarcodeExtra_KeyDown");
    IDUscitaExtra = uscita;
    ResaExtraUscitaDatiLoad(uscita);
    txtQta->setFocus();
}

// Fills only the title and issue. On true the caller must still load price and stock, as
// keyPressEvent does; on false the previous choice is kept.
bool frmResa::UsciteFind()
{
    QWidget* cerca = Finestre::PreparaSegnalando("UsciteFind", QStringLiteral("frmUscitaSearch"), {{"FlagOnlyTitolo", false}});
    if (!Finestre::ModaleRet(cerca))
        return false;
    IDUscitaExtra = Finestre::CampoGet(cerca, "IDUscita").toInt();
    UscitaMostra(IDUscitaExtra, "UsciteFind");
    return true;
}

bool frmResa::ResaSave()
{
    Rese::ResaExtraDati d;
    d.IDBolla = IDBolla;
    d.IDUscita = IDUscitaExtra;
    // The item data is the IDCausale stored with each entry by ResaInitialize, not its position in
    // the list.
    d.IDCausale = CboCausali->currentData().toInt();
    d.Titolo = txtTitolo->text();
    d.Uscita = txtUscita->text();
    d.Quantita = txtQta->text();
    d.PrezzoNetto = txtPrezzoNetto->text();
    d.Fornito = txtFornito->text();
    // Without a logged-in user the return is saved with operator 0.
    d.IDOperatore = gApp && gApp->User ? gApp->User->IDUser() : 0;
    return Procedura("ResaSave", false, [&] {
        Connection cn = apri();
        return Rese::ResaExtraSalva(cn, d).salvata;
    });
}

void frmResa::CmdConfirm_Click()
{
    if (IDUscitaExtra == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare un' Uscita"), vbExclamation);
        return;
    }
    if (CboCausali->currentIndex() < 0) {
        MsgBox(QStringLiteral("E' necessario selezionare il tipo di resa"), vbExclamation);
        return;
    }
    if (NumeroIniziale(txtQta->text()) <= Currency(0)) {
        MsgBox(QStringLiteral("E' necessario inserire un valore valido >0"), vbExclamation);
        return;
    }
    // A failed save keeps every box as it is, so the user can try again without re-entering the
    // data.
    if (!ResaSave()) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Resa Extra Salva"));
        return;
    }
    ret = true;
    ResaInitialize();
    // When the option is off the focus is not moved, so after Enter in the quantity box the cursor
    // stays there.
    if (BarcodeControllo)
        txtBarcodeExtra->setFocus();
}

void frmResa::keyPressEvent(QKeyEvent* event)
{
    // F6 from any control; no other function key, F5 included.
    if (event->key() == Qt::Key_F6) {
        if (UsciteFind()) {
            ResaExtraUscitaDatiLoad(IDUscitaExtra);
            txtQta->setFocus();
        }
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

bool frmResa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter confirms the quantity as typed, without its validation.
            if (watched == txtBarcodeExtra)
                txtBarcodeExtra_KeyDown();
            else if (watched == txtQta)
                CmdConfirm_Click();
            // Returning true ends the handling of Enter here, so neither the box nor the dialog
            // reacts to it a second time.
            if (watched == txtBarcodeExtra || watched == txtQta)
                return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtQta) {
        // Validation runs when the user moves on, not when a message or another window takes
        // the focus for a while.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        // OtherFocusReason is what a plain setFocus() call gives, so moves made by the code count
        // as moving on too. Window activation and popup reasons are absent from the list, and "3x"
        // then stays as typed.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason || r == Qt::ShortcutFocusReason ||
            r == Qt::OtherFocusReason)
            txtQta->setText(numeroIniziale(txtQta->text()));
    }
    // The focus event still goes on to the base class and the box, which need it for their own
    // handling.
    return FinestraDialogo::eventFilter(watched, event);
}
