/*
 * Edits one row of a document: its product, quantity, VAT rate and prices, net and gross, per unit
 * and in total. The opener sets IDDocumento with either IDDocumentoRiga for an existing row or
 * IDUscita for a new one, and Caricamento resets the reused window before loading from the
 * matching source. While the user types, eventFilter passes a snapshot of the boxes to PrezziRiga
 * and writes the recomputed texts back. CmdConfirm_Click checks the entries, DocumentoRigaSave
 * writes the row in a transaction, and the log and the document's totals follow after the commit.
 * The opener reads ret to learn whether something was saved.
 */
#include "documents/frmDocumentoRiga.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "core/CNevari.h"
#include "core/CampiControllo.h"
#include "core/CUser.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/NumeriDigitati.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/DocumentiFinestre.h"
#include "documents/DocumentiScrittura.h"
#include "documents/DocumentiTotali.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/DocumentoChiusura.h"
#include "documents/PrezziRiga.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

namespace {

// The VAT combo is highlighted also when its list drops down.
class ComboIva : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        TextBoxGotFocus(this);
        QComboBox::showPopup();
    }
};

// Shows the wait cursor for as long as the object lives. Qt stacks override cursors, so one
// restore must match one set; the destructor does this on an early return or an exception too.
class CursoreAttesa {
public:
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

// The parent owns the box, so nothing here deletes it.
QLineEdit* casella(QWidget* owner, const char* nome)
{
    auto* box = new QLineEdit(owner);
    box->setObjectName(QString::fromLatin1(nome));
    return box;
}


}  // namespace

frmDocumentoRiga::frmDocumentoRiga(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmDocumentoRiga"));
    setWindowTitle(QStringLiteral("Documento Riga"));
    setModal(true);

    txtCodice = casella(this, "txtCodice");
    txtCodice->setReadOnly(true);
    txtDescrizione = casella(this, "txtDescrizione");
    txtUM = casella(this, "txtUM");
    txtQta = casella(this, "txtQta");
    txtPrezzoNetto = casella(this, "txtPrezzoNetto");
    txtPrezzoNettoTotale = casella(this, "txtPrezzoNettoTotale");
    cboIva = new ComboIva(this);
    cboIva->setObjectName(QStringLiteral("cboIva"));
    // The text can be edited so that a rate missing from the list can still be shown and saved.
    // NoInsert keeps a typed rate from becoming a list entry.
    cboIva->setEditable(true);
    cboIva->setInsertPolicy(QComboBox::NoInsert);
    txtPrezzoIvato = casella(this, "txtPrezzoIvato");
    txtPrezzoIvatoTotale = casella(this, "txtPrezzoIvatoTotale");
    txtFornito = casella(this, "txtFornito");
    txtFornito->setReadOnly(true);
    txtGiacenza = casella(this, "txtGiacenza");
    txtGiacenza->setReadOnly(true);
    for (QLineEdit* box : {txtQta, txtPrezzoNetto, txtPrezzoNettoTotale, txtPrezzoIvato, txtPrezzoIvatoTotale, txtFornito, txtGiacenza})
        box->setAlignment(Qt::AlignRight);

    // Each price place holds the unit box and the total box at one position.
    stkNetto = new QStackedWidget(this);
    // The order of the pages matters: page 0 is the unit price and page 1 the total, in both
    // stacks, matching the indexes of optPrezzi that optPrezzi_Click turns into a page number.
    stkNetto->addWidget(txtPrezzoNetto);
    stkNetto->addWidget(txtPrezzoNettoTotale);
    stkIvato = new QStackedWidget(this);
    stkIvato->addWidget(txtPrezzoIvato);
    stkIvato->addWidget(txtPrezzoIvatoTotale);

    optPrezzi[0] = new QRadioButton(QStringLiteral("Prezzi Unitari"), this);
    optPrezzi[0]->setObjectName(QStringLiteral("optPrezzi_0"));
    optPrezzi[1] = new QRadioButton(QStringLiteral("Prezzi Totali"), this);
    optPrezzi[1]->setObjectName(QStringLiteral("optPrezzi_1"));

    cmdFind = new QPushButton(QStringLiteral("Cerca &Prodotto"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    CmdConfirm = new QPushButton(QStringLiteral("&Salva"), this);
    CmdConfirm->setObjectName(QStringLiteral("CmdConfirm"));
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // Enter belongs to the quantity box (it saves); no button takes it.
    for (QPushButton* b : {cmdFind, CmdConfirm, CmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout(this);
    const QList<QPair<QString, QWidget*>> riga = {
        {QStringLiteral("Codice:"), txtCodice},   {QStringLiteral("Descrizione:"), txtDescrizione},
        {QStringLiteral("UM:"), txtUM},           {QStringLiteral("Quantità:"), txtQta},
        {QStringLiteral("Prezzo Netto:"), stkNetto}, {QStringLiteral("IVA:"), cboIva},
        {QStringLiteral("Prezzo Ivato:"), stkIvato},
    };
    for (int c = 0; c < riga.size(); ++c) {
        grid->addWidget(new QLabel(riga[c].first, this), 0, c);
        grid->addWidget(riga[c].second, 1, c);
    }
    grid->setColumnStretch(1, 3);
    auto* sotto = new QHBoxLayout;
    sotto->addWidget(new QLabel(QStringLiteral(" Fornito Totale:"), this));
    sotto->addWidget(txtFornito);
    sotto->addWidget(new QLabel(QStringLiteral(" Giacenza:"), this));
    sotto->addWidget(txtGiacenza);
    sotto->addStretch();
    auto* prezzi = new QGroupBox(this);
    auto* prezziLayout = new QHBoxLayout(prezzi);
    prezziLayout->addWidget(optPrezzi[0]);
    prezziLayout->addWidget(optPrezzi[1]);
    sotto->addWidget(prezzi);
    grid->addLayout(sotto, 2, 0, 1, int(riga.size()));
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(cmdFind);
    bottoni->addStretch();
    bottoni->addWidget(CmdConfirm);
    bottoni->addWidget(CmdClose);
    grid->addLayout(bottoni, 3, 0, 1, int(riga.size()));

    FocusHighlightAttach(txtDescrizione, true);
    FocusHighlightAttach(txtQta);
    FocusHighlightAttach(txtPrezzoNetto, true);
    FocusHighlightAttach(txtPrezzoIvato, true);
    FocusHighlightAttach(cboIva);
    // These five boxes are the ones eventFilter handles. The VAT combo is left out: it reports a
    // change of rate through its own signal.
    for (QLineEdit* box : {txtQta, txtPrezzoNetto, txtPrezzoIvato, txtPrezzoNettoTotale, txtPrezzoIvatoTotale})
        box->installEventFilter(this);

    // Switching from one option to the other emits toggled twice, once for each button. The
    // handler looks at the buttons' state instead of the signal's argument, so running twice gives
    // the same page.
    connect(optPrezzi[0], &QRadioButton::toggled, this, &frmDocumentoRiga::optPrezzi_Click);
    connect(optPrezzi[1], &QRadioButton::toggled, this, &frmDocumentoRiga::optPrezzi_Click);
    connect(cboIva, &QComboBox::currentIndexChanged, this, &frmDocumentoRiga::cboIva_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmDocumentoRiga::cmdFind_Click);
    connect(CmdConfirm, &QPushButton::clicked, this, &frmDocumentoRiga::CmdConfirm_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Done after the connections, so the handler runs and brings both stacks to the totals page.
    optPrezzi[1]->setChecked(true);
}

QWidget* frmDocumentoRiga::PrimoCampo() const
{
    // The quantity: the product of the row is already chosen.
    return txtQta;
}

void frmDocumentoRiga::Caricamento()
{
    // Cleared first, so closing the window without saving leaves the opener with false even after
    // an earlier successful use.
    ret = false;
    // The window lives on between openings: every box starts as it does in a new window.
    for (QLineEdit* box : {txtCodice, txtDescrizione, txtUM, txtFornito, txtGiacenza})
        box->clear();
    txtQta->setText(QStringLiteral("1"));
    for (QLineEdit* box : {txtPrezzoNetto, txtPrezzoNettoTotale, txtPrezzoIvato, txtPrezzoIvatoTotale}) {
        box->setText(QStringLiteral("0"));
        // Undoes the lock that pubblicazioneBlocca may have left from the previous row; the VAT
        // combo is enabled again below for the same reason.
        box->setReadOnly(false);
    }
    {
        const QSignalBlocker blocco(cboIva);
        cboIva->clear();
        cboIva->setEditText(QString());
    }
    cboIva->setEnabled(true);
    optPrezzi[1]->setChecked(true);
    // Called directly because setChecked emits nothing when the option was already selected.
    optPrezzi_Click();
    mIDUscitaRiga = 0;

    // The order matters for a new row: with key 0 this call empties the net price, supplied and
    // stock boxes, which the load from the issue then fills. For an existing row the second load
    // is skipped, so the stored prices are not replaced by the issue's current ones.
    DocumentoRigaLoad(IDDocumentoRiga);
    if (IDDocumentoRiga == 0)
        DocumentoRigaUscitaDatiLoad(IDUscita);
    txtQta->setFocus(Qt::OtherFocusReason);
}

// The read-only state of the net price box stands for the whole lock, because pubblicazioneBlocca
// and Caricamento switch the four price boxes together. A change that locks one box alone would
// break this.
bool frmDocumentoRiga::bloccato() const
{
    return txtPrezzoNetto->isReadOnly();
}

PrezziRigaTesti frmDocumentoRiga::testi() const
{
    // The values are matched to the struct by position: quantity, unit net, unit gross, total net,
    // total gross, rate. Reordering the struct's fields means reordering this list.
    return {txtQta->text(), txtPrezzoNetto->text(), txtPrezzoIvato->text(), txtPrezzoNettoTotale->text(), txtPrezzoIvatoTotale->text(),
            cboIva->currentText()};
}

// Writes the four prices back; quantity and rate are inputs and stay as they are. The box passed
// as digitata is skipped even when its text differs. Setting a text from code causes no key
// release, so this does not start another recomputation.
void frmDocumentoRiga::testiScrivi(const PrezziRigaTesti& t, const QLineEdit* digitata)
{
    // Only what changed is written, so the box being typed in keeps its cursor otherwise.
    const QList<QPair<QLineEdit*, QString>> caselle = {
        {txtPrezzoNetto, t.N}, {txtPrezzoIvato, t.G}, {txtPrezzoNettoTotale, t.NT}, {txtPrezzoIvatoTotale, t.GT}};
    for (const auto& [box, testo] : caselle)
        if (box != digitata && box->text() != testo)
            box->setText(testo);
}

void frmDocumentoRiga::FormataTXT()
{
    // No box is exempt here, unlike during typing, so the four prices are rewritten in their
    // formatted form.
    PrezziRigaTesti t = testi();
    PrezziRiga::Formatta(t);
    testiScrivi(t);
}

// Fills the totals from the unit prices after a load: quantity 3 and net price 1,25 give a net
// total of 3,75. Net and gross are handled separately, and a total keeps its old text when the
// quantity or its unit price does not read as a number.
void frmDocumentoRiga::totaliDaUnitari()
{
    double q = 0;
    double n = 0;
    double g = 0;
    if (PrezziRiga::Numero(txtQta->text(), &q) && PrezziRiga::Numero(txtPrezzoNetto->text(), &n))
        txtPrezzoNettoTotale->setText(FormatDecimali6(q * n));
    if (PrezziRiga::Numero(txtQta->text(), &q) && PrezziRiga::Numero(txtPrezzoIvato->text(), &g))
        txtPrezzoIvatoTotale->setText(FormatImporto(q * g));
}

namespace {

// The box holds a comma outside what typing would replace.
bool virgolaDoppia(const QLineEdit* box)
{
    // The selected part is taken out first because the next key replaces it. In "12,50" with ",50"
    // selected, "12" remains and a comma is accepted; with nothing selected it is refused.
    QString resta = box->text();
    if (box->hasSelectedText())
        resta.remove(box->selectionStart(), int(box->selectedText().size()));
    return resta.contains(QLatin1Char(','));
}

}  // namespace

// Works in three stages: a key press can be refused or replaced, a key release recomputes the
// other prices, and a lost focus formats the box that was left. Returning true swallows the event,
// so the box does not see it.
bool frmDocumentoRiga::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == txtQta) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Swallowed after the save, so the dialog does not handle the same Enter a second
            // time.
            CmdConfirm_Click();
            return true;
        }
        // The point of the numeric keypad becomes the decimal comma. It is swallowed even when a
        // comma is already there, so no point gets into the quantity this way.
        if (key->text() == QLatin1String(".")) {
            if (!virgolaDoppia(txtQta))
                txtQta->insert(QStringLiteral(","));
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // A number has one decimal comma: a second one is refused.
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && static_cast<QKeyEvent*>(event)->text() == QLatin1String(",") && virgolaDoppia(box))
            return true;
    } else if (event->type() == QEvent::KeyRelease) {
        // The release comes after the box has taken the key, so the snapshot already holds the new
        // text. The quantity is handled even when the prices are locked, because the totals still
        // depend on it; the price boxes are skipped then.
        PrezziRigaTesti t = testi();
        bool fatto = false;
        if (watched == txtQta)
            fatto = PrezziRiga::QuantitaCambiata(t);
        else if (!bloccato() && watched == txtPrezzoNetto)
            fatto = PrezziRiga::NettoCambiato(t);
        else if (!bloccato() && watched == txtPrezzoIvato)
            fatto = PrezziRiga::IvatoCambiato(t);
        else if (!bloccato() && watched == txtPrezzoNettoTotale)
            fatto = PrezziRiga::NettoTotaleCambiato(t);
        else if (!bloccato() && watched == txtPrezzoIvatoTotale)
            fatto = PrezziRiga::IvatoTotaleCambiato(t);
        // The box being typed in keeps what was typed (it is formatted on leaving it); the others follow.
        if (fatto)
            testiScrivi(t, qobject_cast<QLineEdit*>(watched));
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving a box for another control of the window; a list, a message or another
        // window taking the focus for a while is no leaving.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        // Without this test, opening a menu or switching to another window would reformat a
        // half-typed number and move the cursor.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
            if (watched == txtQta)
                txtQta->setText(PrezziRiga::QuantitaLasciata(txtQta->text()));
            else if (watched == txtPrezzoNetto || watched == txtPrezzoIvato) {
                auto* box = static_cast<QLineEdit*>(watched);
                const QString nuovo = PrezziRiga::PrezzoLasciato(box->text());
                if (nuovo != box->text())
                    box->setText(nuovo);
            } else if (watched == txtPrezzoNettoTotale || watched == txtPrezzoIvatoTotale) {
                // The format the typing put off.
                PrezziRigaTesti t = testi();
                // Formats a copy of the whole set but takes from it just the text of the box being
                // left, so the other boxes do not change at this point.
                PrezziRiga::Formatta(t);
                auto* box = static_cast<QLineEdit*>(watched);
                const QString nuovo = box == txtPrezzoNettoTotale ? t.NT : t.GT;
                if (nuovo != box->text())
                    box->setText(nuovo);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmDocumentoRiga::optPrezzi_Click()
{
    const int pagina = optPrezzi[1]->isChecked() ? 1 : 0;
    stkNetto->setCurrentIndex(pagina);
    stkIvato->setCurrentIndex(pagina);
}

void frmDocumentoRiga::cboIva_Click(int indice)
{
    // The index is -1 when the selection is cleared; there is no rate to compute with, and the
    // prices stay.
    if (indice < 0)
        return;
    PrezziRigaTesti t = testi();
    // The rate comes from the chosen entry and replaces the one in the snapshot, so the
    // recomputation uses the selection itself.
    t.R = cboIva->itemText(indice);
    if (PrezziRiga::AliquotaScelta(t))
        testiScrivi(t);
}

// Refills the list from the IVA table and selects the given rate, or leaves the selection empty
// when no rate is given or none matches. Selecting a match runs cboIva_Click on this window's
// combo, so callers must mind whether they write the prices before or after this call.
void frmDocumentoRiga::AliquotaIVALoad(QComboBox* lista, std::optional<int> aliquota)
{
    if (!lista)
        return;
    int scelta = -1;
    {
        // Adding the first item to an empty combo selects it. Without the blocker, loading the
        // list would recompute the prices with the first rate in the table.
        const QSignalBlocker blocco(lista);
        lista->clear();
        Procedura("AliquotaIVALoad", [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            Query q(cn, QStringLiteral("SELECT Aliquota FROM IVA ORDER BY IDIva"));
            q.execOrThrow();
            while (q.next()) {
                const QVariant valore = q.value(0);
                ColonnaRichiesta(valore, QStringLiteral("Aliquota"), QStringLiteral("AliquotaIVALoad"));
                lista->addItem(NumeroTestoRegionale(valore), ColonnaIntero(valore));
                // Compared as amounts and not as texts, so a stored 22.00 matches the rate 22. If
                // two entries have the same rate, the later one is selected.
                if (aliquota && Currency::fromVariant(valore) == Currency(*aliquota))
                    scelta = lista->count() - 1;
            }
        });
        // Removes the automatic selection of the first entry while signals are still blocked. When
        // the query fails, this also leaves the box empty.
        lista->setCurrentIndex(-1);
        lista->setEditText(QString());
    }
    // Outside the blocked part on purpose: this one change has to reach cboIva_Click.
    if (scelta >= 0)
        lista->setCurrentIndex(scelta);
}

// Locks the prices and the rate when the issue's product is a publication. It adds the lock and
// does not lift it; Caricamento does that. It can throw, so callers run it inside their Procedura.
void frmDocumentoRiga::pubblicazioneBlocca(int IDUscitaRiga)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    if (!TipoProdottoIsEditoriale(ProdottoTipoProdottoGet(UscitaIDProdGet(cn, IDUscitaRiga))))
        return;
    // A publication's prices are the distributor's: they are shown, not typed.
    for (QLineEdit* box : {txtPrezzoNetto, txtPrezzoNettoTotale, txtPrezzoIvato, txtPrezzoIvatoTotale})
        box->setReadOnly(true);
    // A combo box has no read-only state, so it is disabled instead.
    cboIva->setEnabled(false);
}

// Fills the window from a stored row, or prepares it for a new one when the key is 0. If the row
// no longer exists, the opening values set by Caricamento stay.
void frmDocumentoRiga::DocumentoRigaLoad(int id)
{
    const CursoreAttesa attesa;
    Procedura("DocumentoRigaLoad", [&] {
        if (id == 0) {
            txtPrezzoNetto->clear();
            txtFornito->clear();
            txtGiacenza->clear();
            return;
        }
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn,
                QStringLiteral("SELECT CodiceInfoRete, Descrizione, QTA, IVA, PrezzoNetto, PrezzoCopertina, UM, IDUscita "
                               "FROM vDocumentiRighe WHERE IDDocumentoRiga = ?"),
                {id});
        q.execOrThrow();
        if (!q.next())
            return;
        const QVariantList r = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7)};
        txtCodice->setText(ColonnaTesto(r[0]));
        txtDescrizione->setText(ColonnaTesto(r[1]));
        ColonnaRichiesta(r[2], QStringLiteral("QTA"), QStringLiteral("DocumentoRigaLoad"));
        txtQta->setText(NumeroTestoRegionale(r[2]));
        QtaRigaPrecedente = ColonnaIntero(r[2]);
        // The rate is selected before the prices are written: its recomputation works on the
        // opening values, and the stored prices are what the window shows.
        const int aliquota = ColonnaIntero(r[3]);
        AliquotaIVALoad(cboIva, aliquota);
        // A stored rate that is no longer in the table has no entry to select. It is put in as
        // text, so the save can read it again; this does not run cboIva_Click, and the prices
        // stay.
        if (cboIva->currentText().isEmpty())
            cboIva->setEditText(QString::number(aliquota));
        txtPrezzoNetto->setText(FormatDecimali6(ColonnaRichiesta(r[4], QStringLiteral("PrezzoNetto"), QStringLiteral("DocumentoRigaLoad")).toString().toDouble()));
        txtPrezzoIvato->setText(FormatImporto(ColonnaRichiesta(r[5], QStringLiteral("PrezzoCopertina"), QStringLiteral("DocumentoRigaLoad")).toString().toDouble()));
        // The query reads no totals, so they are worked out from the quantity and the unit prices
        // just written.
        totaliDaUnitari();
        txtUM->setText(ColonnaTesto(r[6]));
        mIDUscitaRiga = ColonnaIntero(r[7]);
        // The lock comes last and needs the issue read just above. Read-only boxes still accept
        // texts set from code, so it protects against typing and not against later loads.
        pubblicazioneBlocca(mIDUscitaRiga);
    });
}

// Proposes unit, prices and rate from an issue, for a new row or after a product search. The
// quantity box is not touched, so a quantity already typed is kept and the totals are computed
// with it.
void frmDocumentoRiga::DocumentoRigaUscitaDatiLoad(int id)
{
    const char* nome = "DocumentoRigaUscitaDatiLoad";
    Procedura(nome, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn,
                QStringLiteral("SELECT Giacenza, CopieFornite, UMAcquisto, UMVendita, IVA, IDTipoProdotto, PrezzoCessione, PrezzoNetto, "
                               "PrezzoCopertinaEuroDistributore FROM vUscite WHERE IDUscita = ? ORDER BY IDUscita LIMIT 1"),
                {id});
        q.execOrThrow();
        if (q.next()) {
            const QVariantList u = {q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7), q.value(8)};
            const QString giacenza = u[0].isNull() ? QStringLiteral("0") : NumeroTestoRegionale(u[0]);
            txtGiacenza->setText(giacenza);
            // Without a figure for supplied copies the stock figure stands in, which is itself "0"
            // when missing.
            txtFornito->setText(u[1].isNull() ? giacenza : NumeroTestoRegionale(u[1]));
            const bool carico = ValorizzazioneMagazzino == QLatin1String("+");
            // With "+" the purchase unit is proposed, otherwise the sale unit, and "NR" when that
            // one is empty.
            const QString um = ColonnaTesto(carico ? u[2] : u[3]);
            txtUM->setText(um.isEmpty() ? QStringLiteral("NR") : um);
            const int aliquota = ColonnaIntero(u[4]);
            const double iva = u[4].isNull() ? 0 : u[4].toString().toDouble();
            const bool pubblicazione = TipoProdottoIsEditoriale(ColonnaIntero(u[5]));
            double netto = 0;
            double lordo = 0;
            // The sign and the product type choose the price source. Here the gross price is
            // derived from the cost: 10 at 22 per cent gives 10 + 10 * 22 / 100 = 12,20. For
            // publications, in both branches below, net and gross take the same figure; the
            // remaining case reads two separate columns.
            if (carico && !pubblicazione) {
                netto = ColonnaRichiesta(u[6], QStringLiteral("PrezzoCessione"), nome).toString().toDouble();
                lordo = netto + netto * iva / 100;
            } else if (carico) {
                netto = lordo = ColonnaRichiesta(u[7], QStringLiteral("PrezzoNetto"), nome).toString().toDouble();
            } else if (pubblicazione) {
                netto = lordo = ColonnaRichiesta(u[8], QStringLiteral("PrezzoCopertinaEuroDistributore"), nome).toString().toDouble();
            } else {
                netto = ColonnaRichiesta(u[7], QStringLiteral("PrezzoNetto"), nome).toString().toDouble();
                lordo = ColonnaRichiesta(u[8], QStringLiteral("PrezzoCopertinaEuroDistributore"), nome).toString().toDouble();
            }
            txtPrezzoNetto->setText(FormatDecimali6(netto));
            txtPrezzoIvato->setText(FormatImporto(lordo));
            totaliDaUnitari();
            // Selected after the prices are written, so cboIva_Click works on these new prices and
            // not on those of the product shown before. DocumentoRigaLoad uses the opposite order
            // because there the stored prices must stay.
            AliquotaIVALoad(cboIva, aliquota);
        }
        // Outside the test on purpose: code and description are looked up by key even when vUscite
        // returned no row.
        txtCodice->setText(getCodiceInforete(cn, id));
        txtDescrizione->setText(getUscitaDescrizioneEstesa(cn, id));
        pubblicazioneBlocca(id);
    });
}

void frmDocumentoRiga::cmdFind_Click()
{
    QWidget* picker = UscitaPickerPrepara("cmdFind_Click", {});
    // When the picker is closed without a choice, the row keeps its product, prices and quantity.
    if (!Finestre::ModaleRet(picker))
        return;
    IDUscita = picker->property("IDUscita").toInt();
    // Both keys are set because DocumentoRigaSave takes IDUscita for a new row and mIDUscitaRiga
    // for an existing one. Setting one alone would save the old product in the other case.
    mIDUscitaRiga = IDUscita;
    DocumentoRigaUscitaDatiLoad(IDUscita);
}

// Checks the entries from the cheapest test to the one that needs the database, and stops at the
// first failure with one message. Enter in the quantity box comes here as well as the button.
void frmDocumentoRiga::CmdConfirm_Click()
{
    if (txtDescrizione->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario inserire una Descrizione"), vbExclamation, QStringLiteral("Errore Inserimento"));
        return;
    }
    if (txtPrezzoIvato->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario inserire il Prezzo di Vendita"), vbExclamation, QStringLiteral("Errore Inserimento"));
        return;
    }
    // A number the boxes cannot take is refused with its reason, before anything is written.
    QString motivo;
    Currency qta;
    // The evaluation stops at the first number refused, so motivo describes that one. The prices
    // are tested without keeping their value. An empty net price passes, and the save stores it as
    // 0.
    if (!QuantitaDigitataLeggi(txtQta->text(), &qta, &motivo) || !PrezzoDigitatoLeggi(txtPrezzoIvato->text(), nullptr, &motivo) ||
        (!txtPrezzoNetto->text().isEmpty() && !PrezzoDigitatoLeggi(txtPrezzoNetto->text(), nullptr, &motivo))) {
        MsgBox(motivo, vbExclamation, QStringLiteral("Errore Inserimento"));
        return;
    }
    // A quantity below zero only in a document whose type takes one; the engine refuses it too.
    const bool negativa = qta < Currency() && !Procedura("DocumentoQtaNegativa", true, [&] {
        // Reached for a quantity below zero; otherwise no connection is opened. If the check
        // itself fails, the fallback true lets the save go on, and the engine decides.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return DocumentoQtaNegativa(cn, IDDocumento);
    });
    if (negativa) {
        MsgBox(CampoNegativo(QStringLiteral("Quantità")) + QStringLiteral("\nQuesto tipo di documento non prende quantità negative."),
               vbExclamation, QStringLiteral("Errore Inserimento"));
        // Puts the user back on the quantity with its text selected, so the next key replaces it.
        txtQta->setFocus(Qt::OtherFocusReason);
        txtQta->selectAll();
        return;
    }
    if (DocumentoRigaSave()) {
        // Set before accept, so the result is in place when the opener gets control back.
        ret = true;
        accept();
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Resa Extra Salva"));
    }
}

// Writes the row and reports whether it was committed. A failure in reading, connecting or writing
// ends the Procedura with false, and the window's keys stay as they were, so the user can correct
// and save again.
bool frmDocumentoRiga::DocumentoRigaSave()
{
    const char* nome = "DocumentoRigaSave";
    // The results go into locals and reach the members after the commit. Otherwise a failed commit
    // could leave the window holding the key of a row that does not exist.
    int chiave = IDDocumentoRiga;
    bool creata = false;
    if (!Procedura(nome, false, [&] {
        // What the boxes hold is read first: a box that must hold a number and does not fails
        // the save before anything is written.
        QString qta;
        if (!NumeroLocaleLeggi(txtQta->text(), &qta))
            throw Fallimento(QStringLiteral("Quantità non numerica: ") + txtQta->text(), nome);
        QString prezzoCopertina;
        if (!NumeroLocaleLeggi(txtPrezzoIvato->text(), &prezzoCopertina))
            throw Fallimento(QStringLiteral("Prezzo ivato non numerico: ") + txtPrezzoIvato->text(), nome);
        QString prezzoNetto = QStringLiteral("0");
        // An empty net price is stored as 0. Otherwise the number passes through FormatDecimali6
        // first, so what is stored has the same precision as what the window shows after a load.
        if (!txtPrezzoNetto->text().isEmpty()) {
            double netto = 0;
            if (!PrezziRiga::Numero(txtPrezzoNetto->text(), &netto) || !NumeroLocaleLeggi(FormatDecimali6(netto), &prezzoNetto))
                throw Fallimento(QStringLiteral("Prezzo netto non numerico: ") + txtPrezzoNetto->text(), nome);
        }
        QString aliquota;
        // Reads the text and not the selected entry, so a rate put in as text by DocumentoRigaLoad
        // is saved too.
        if (!NumeroInizialeSql(cboIva->currentText(), &aliquota))
            throw Fallimento(QStringLiteral("Aliquota non valida: ") + cboIva->currentText(), nome);

        RigaDaSalvare r;
        r.IDDocumento = IDDocumento;
        r.IDDocumentoRiga = IDDocumentoRiga;
        // A row deleted meanwhile comes back with its own issue, never without one.
        r.IDUscita = IDDocumentoRiga == 0 ? IDUscita : mIDUscitaRiga;
        r.ValorizzazioneMagazzino = ValorizzazioneMagazzino;
        r.Descrizione = txtDescrizione->text();
        r.Qta = qta;
        r.PrezzoNetto = prezzoNetto;
        r.PrezzoCopertina = prezzoCopertina;
        r.IVA = aliquota;
        r.UM = txtUM->text();
        r.IDOperatore = IDUtenteCollegato();
        // Opened after the boxes have been read, so an invalid entry starts no transaction.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        const RigaSalvata salvata = DocumentoRigaScrivi(cn, r);
        chiave = salvata.IDDocumentoRiga;
        creata = salvata.Creata;
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // From here the window stands for the stored row: another save would update it instead of
    // adding a second one, and the issue that started the new row is spent.
    IDDocumentoRiga = chiave;
    IDUscita = 0;
    // Logged after the commit, so a save that failed leaves no entry. The choice follows what the
    // write did, not the key at opening, because a row deleted meanwhile is created again.
    if (creata)
        OperazioneLogAdd(QStringLiteral("DOCROW_INS"), QStringLiteral("Creazione Riga Documento"));
    else
        OperazioneLogAdd(QStringLiteral("DOCROW_UPD"), QStringLiteral("Update Riga Documento"));
    // The call gets no connection from this save, so the row must be committed before the totals
    // can include it. The row stays saved whatever happens here.
    DocumentiTotaliAggiorna(IDDocumento);
    return true;
}
