/*
 * Shows one product in a modal window, lets the user edit it and writes it back. IDUscita, Coping
 * and BarCode, set by the opener, decide whether ProdottoLoad fills in defaults or reads a record.
 * From then on the boxes hold the values as text: dati() collects them, ProdottoCheck tests them
 * and ProdottoSave writes them and takes the resulting ids back. Prices follow a path of their
 * own, in which prezzi() copies the price boxes, a PrezziProdotto rule changes the copy and
 * prezziScrivi puts it back. Those rules use mAliquota, so a change of VAT entry has to pass
 * through cboIva_Click.
 */
#include "catalogue/products/frmProdotto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "catalogue/products/PrezziProdotto.h"
#include "catalogue/products/ProdottoRecord.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "parties/SoggettoSearch.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Shown in the supplier box while mIDFornitore is 0. It is display text: dati() hands over the id,
// not the content of the box.
const QString kFornitoreVuoto = QStringLiteral("Selezionare Un Fornitore ...");
// Passed to TipiProdottoLoad for a freshly opened window; for a stored product ProdottoLoad passes
// that product's own type in the same place.
constexpr int kTipoAltriProdotti = 8;
constexpr int kIvaPubblicazioni = 1;

QLineEdit* casella(QWidget* parent, const char* nome, int lunghezza = 0)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(nome));
    // A length of 0 leaves QLineEdit's own limit. A positive one also cuts text set by code, so a
    // box limited to 13 shows 13 characters at most.
    if (lunghezza > 0)
        box->setMaxLength(lunghezza);
    return box;
}

QPushButton* bottone(QWidget* parent, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}

// Leaving a box for another control of the window; a list, a message or another window taking
// the focus for a while is no leaving.
bool lasciata(QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast relies on the type test above. Without the two exclusions a message shown while a
    // box has the focus would itself count as leaving that box and could start the same check
    // again.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

}  // namespace

// Builds the widgets, the layout and the connections. The values come later, in Caricamento, so
// that reopening the same window starts from fresh ones.
frmProdotto::frmProdotto(QWidget* parent) : FinestraDialogo(parent)
{
    setModal(true);
    LblCodice = new QLabel(this);
    LblCodice->setObjectName(QStringLiteral("LblCodice"));
    txtDescrizione = casella(this, "txtDescrizione", 50);
    txtFornitore = casella(this, "txtFornitore");
    txtFornitore->setReadOnly(true);
    cboTipoProdotto = new QComboBox(this);
    cboTipoProdotto->setObjectName(QStringLiteral("cboTipoProdotto"));
    cboIva = new QComboBox(this);
    cboIva->setObjectName(QStringLiteral("cboIva"));
    txtUmAcquisto = casella(this, "txtUmAcquisto", 5);
    txtUmVendita = casella(this, "txtUmVendita", 5);
    txtCoeffConv = casella(this, "txtCoeffConv", 10);
    TxtPacco = casella(this, "TxtPacco");
    TxtPacco->setToolTip(QStringLiteral("Formato del Pacco d'acquisto"));
    txtScortaMinima = casella(this, "txtScortaMinima");
    txtCodProdForn = casella(this, "txtCodProdForn", 15);
    txtBarcode = casella(this, "txtBarcode", 13);
    txtNote = casella(this, "txtNote", 30);
    txtCarico = casella(this, "txtCarico");
    txtCarico->setToolTip(QStringLiteral("L'unità di misura del carico corrisponde all'unita di misura di acquisto"));
    txtGiacenza = casella(this, "txtGiacenza");
    txtGiacenza->setReadOnly(true);
    txtUltimoCarico = casella(this, "txtUltimoCarico");
    txtUltimoCarico->setReadOnly(true);
    txtPrezzoAcquisto = casella(this, "txtPrezzoAcquisto");
    txtPrezzoNetto = casella(this, "txtPrezzoNetto");
    txtPrezzo = casella(this, "txtPrezzo");
    txtSconto = casella(this, "txtSconto");
    lblScontoRicaricoAgio = new QLabel(QStringLiteral("Sconto/Ricarico %:"), this);
    lblScontoRicaricoAgio->setObjectName(QStringLiteral("lblScontoRicaricoAgio"));
    chkAgio = new QCheckBox(QStringLiteral("Gestione &Aggio"), this);
    chkAgio->setObjectName(QStringLiteral("chkAgio"));
    cmdRicalcolaAggio = bottone(this, QStringLiteral("Ricalcola Aggio"), "cmdRicalcolaAggio");
    cmdRicalcolaDaIvato = bottone(this, QStringLiteral("Ricalcola da prezzo &ivato"), "cmdRicalcolaDaIvato");
    cmdRicalcolaImponibile = bottone(this, QStringLiteral("&Ricalcola da prezzo d'acquisto"), "cmdRicalcolaImponibile");
    cmdImponibileInsert = bottone(this, QStringLiteral("&Inserimento..."), "cmdImponibileInsert");
    cmdSave = bottone(this, QStringLiteral("&Salva"), "cmdSave");
    cmdNuovo = bottone(this, QStringLiteral("&Nuovo"), "cmdNuovo");
    cmdCancel = bottone(this, QStringLiteral("&Chiudi"), "cmdCancel");
    ImgOk = new QLabel(QStringLiteral("OK"), this);
    ImgOk->setObjectName(QStringLiteral("ImgOk"));
    ImgOk->setVisible(false);

    auto* grid = new QGridLayout(this);
    int riga = 0;
    // Places one or two label and field pairs on the current grid row and moves on to the next. It
    // shares riga by reference with the code below, where rows with a wide field advance it
    // themselves through riga++.
    auto coppia = [&](const QString& etichetta, QWidget* a, const QString& etichetta2 = QString(), QWidget* b = nullptr) {
        grid->addWidget(new QLabel(etichetta, this), riga, 0);
        grid->addWidget(a, riga, 1);
        if (b) {
            grid->addWidget(new QLabel(etichetta2, this), riga, 2);
            grid->addWidget(b, riga, 3);
        }
        ++riga;
    };
    coppia(QStringLiteral("Codice:"), LblCodice, QStringLiteral("Barcode:"), txtBarcode);
    grid->addWidget(new QLabel(QStringLiteral("Descrizione:"), this), riga, 0);
    // The last three numbers are column 1, one row high and three columns wide, so the field fills
    // the space a second pair would take.
    grid->addWidget(txtDescrizione, riga++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Fornitore F8 :"), this), riga, 0);
    grid->addWidget(txtFornitore, riga++, 1, 1, 3);
    coppia(QStringLiteral("Tipo Prodotto:"), cboTipoProdotto, QStringLiteral("IVA:"), cboIva);
    coppia(QStringLiteral("UM Acquisto:"), txtUmAcquisto, QStringLiteral("UM Vendita:"), txtUmVendita);
    coppia(QStringLiteral("Coefficente di conversione:"), txtCoeffConv, QStringLiteral("Format Box:"), TxtPacco);
    coppia(QStringLiteral("Scorta minima:"), txtScortaMinima, QStringLiteral("Codice Prod. Forn.:"), txtCodProdForn);
    coppia(QStringLiteral("Note :"), txtNote, QStringLiteral("Carico:"), txtCarico);
    coppia(QStringLiteral("Giacenza:"), txtGiacenza, QStringLiteral("Ultimo Carico:"), txtUltimoCarico);
    coppia(QStringLiteral("Prezzo d'Acquisto:"), txtPrezzoAcquisto, QStringLiteral("Prezzo Imponibile:"), txtPrezzoNetto);
    grid->addWidget(new QLabel(QStringLiteral("Prezzo Ivato:"), this), riga, 0);
    grid->addWidget(txtPrezzo, riga, 1);
    grid->addWidget(lblScontoRicaricoAgio, riga, 2);
    grid->addWidget(txtSconto, riga++, 3);
    grid->addWidget(chkAgio, riga, 0);
    grid->addWidget(cmdRicalcolaAggio, riga, 1);
    grid->addWidget(cmdRicalcolaDaIvato, riga, 2);
    grid->addWidget(cmdRicalcolaImponibile, riga++, 3);
    grid->addWidget(cmdImponibileInsert, riga, 1);
    grid->addWidget(ImgOk, riga++, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdNuovo);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, riga, 0, 1, 4);

    // The casts give the braced list a single element type; with mixed widget classes the loop
    // would not compile.
    for (QWidget* w : {static_cast<QWidget*>(txtDescrizione), static_cast<QWidget*>(txtBarcode), static_cast<QWidget*>(txtUmAcquisto),
                       static_cast<QWidget*>(txtUmVendita), static_cast<QWidget*>(txtCoeffConv), static_cast<QWidget*>(txtScortaMinima),
                       static_cast<QWidget*>(txtCarico), static_cast<QWidget*>(txtPrezzoAcquisto), static_cast<QWidget*>(txtPrezzoNetto),
                       static_cast<QWidget*>(txtSconto), static_cast<QWidget*>(cboTipoProdotto), static_cast<QWidget*>(cboIva)})
        FocusHighlightAttach(w);
    FocusHighlightAttach(txtNote, true);
    FocusHighlightAttach(txtPrezzo, true);
    for (QLineEdit* box : {txtCoeffConv, txtPrezzo, txtPrezzoNetto, txtPrezzoAcquisto, txtSconto})
        InputSoloNumericoInstall(box, true, true);
    // These are the boxes eventFilter has work for. txtPrezzo is not among them: leaving it runs
    // no price rule, and cmdRicalcolaDaIvato is there to recalculate from it.
    for (QLineEdit* box : {txtCarico, txtCoeffConv, txtPrezzoNetto, txtPrezzoAcquisto, txtSconto, txtFornitore})
        box->installEventFilter(this);

    // This signal comes for changes made by code as well as by the user, but not when the index
    // already in force is set again. ivaScegli and ProdottoLoad therefore call cboIva_Click
    // themselves in that case.
    connect(cboIva, &QComboBox::currentIndexChanged, this, &frmProdotto::cboIva_Click);
    // Unlike toggled, clicked is not emitted by setChecked, so ProdottoLoad can restore the flag
    // without running a price rule over the prices it has just loaded.
    connect(chkAgio, &QCheckBox::clicked, this, &frmProdotto::chkAgio_Click);
    // The three recalculation buttons differ just in the rule they pass and in the name used for
    // the error report.
    connect(cmdRicalcolaAggio, &QPushButton::clicked, this, [this] { prezzoComando("cmdRicalcolaAggio_Click", PrezziProdotto::RicalcolaAggio); });
    connect(cmdRicalcolaDaIvato, &QPushButton::clicked, this,
            [this] { prezzoComando("cmdRicalcolaDaIvato_Click ", PrezziProdotto::RicalcolaDaIvato); });
    connect(cmdRicalcolaImponibile, &QPushButton::clicked, this,
            [this] { prezzoComando("cmdRicalcolaImponibile_Click", PrezziProdotto::RicalcolaImponibile); });
    connect(cmdImponibileInsert, &QPushButton::clicked, this, &frmProdotto::cmdImponibileInsert_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmProdotto::cmdSave_Click);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmProdotto::cmdNuovo_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProdotto::cmdCancel_Click);
}

frmProdotto::~frmProdotto() = default;

double frmProdotto::PrezzoIvatoCalcolate(double prezzo, int aliquota)
{
    return PrezziProdotto::PrezzoIvatoCalcolate(prezzo, aliquota);
}

// Resets the results of the previous opening, fills the two lists and then loads the product.
// IDUscita, Coping and BarCode are left alone, because the opener has already set them.
void frmProdotto::Caricamento()
{
    Procedura("Form_Load", false, [&] {
        Title();
        // LastIDUscita and ret are cleared here and not in Chiusura, since the opener reads them
        // after the window has closed.
        LastIDUscita = 0;
        ret = false;
        mIDFornitore = 0;
        mIDProd = 0;
        txtFornitore->setText(kFornitoreVuoto);
        chkAgio->setChecked(false);
        lblScontoRicaricoAgio->setText(QStringLiteral("Sconto/Ricarico %:"));
        TxtPacco->setText(QStringLiteral("1"));
        TipiProdottoLoad(cboTipoProdotto, false, kTipoAltriProdotti);
        // The publications' VAT code (key 1) is never offered for an other product, as the list
        // leaves it out; no other code is dropped in its place when it is missing.
        const QSignalBlocker blocco(cboIva);
        // The blocker above lasts until the end of this block, so adding and removing entries does
        // not run cboIva_Click on a half-filled list.
        IVALoad(cboIva);
        // Goes backwards because a removal shifts the later entries down: after removing entry 2
        // the old entry 3 is the new 2, and a forward loop would step over it.
        for (int i = cboIva->count() - 1; i >= 0; --i)
            if (VoceChiave(cboIva, i) == kIvaPubblicazioni)
                cboIva->removeItem(i);
        // Leaves nothing selected, so that choosing entry 0 after the block is a real change and
        // emits the signal.
        cboIva->setCurrentIndex(-1);
        return true;
    });
    // The signals are live again here. Going from -1 to 0 runs cboIva_Click, which sets mAliquota
    // before the product is loaded.
    if (cboIva->count() > 0)
        cboIva->setCurrentIndex(0);
    // Comes last because it selects entries in lists that must already be filled.
    ProdottoLoad();
}

// Returns the opener's settings to those of a new product, so the next opening does not inherit an
// id, a copy request or a barcode from this one.
void frmProdotto::Chiusura()
{
    BarCode.clear();
    mIDProd = 0;
    IDUscita = 0;
    Coping = false;
}

// Derives the mode from IDUscita and Coping, so it has to be called again whenever they change. A
// new product saved under id 57, for example, turns the title from NUOVO to MODIFICA and brings
// cmdNuovo into view.
void frmProdotto::Title()
{
    if (IDUscita != 0 && Coping)
        setWindowTitle(QStringLiteral("Prodotto con IVA - COPIA PRODOTTO "));
    else if (IDUscita != 0)
        setWindowTitle(QStringLiteral("Prodotto con IVA - MODIFICA"));
    else
        setWindowTitle(QStringLiteral("Prodotto con IVA - NUOVO"));
    cmdNuovo->setVisible(IDUscita != 0);
}

// Selects the VAT entry by its key and makes sure cboIva_Click has run for it, whichever way the
// entry was found.
void frmProdotto::ivaScegli(int IDIva, const QString& descrizione)
{
    for (int i = 0; i < cboIva->count(); ++i) {
        if (VoceChiave(cboIva, i) == IDIva) {
            // Setting the same index again emits nothing, so the handler is called directly to
            // apply the rate to the prices now in the boxes.
            if (cboIva->currentIndex() == i)
                cboIva_Click();
            else
                cboIva->setCurrentIndex(i);
            return;
        }
    }
    // A stored code that the list does not offer stays the product's: no silent re-coding.
    cboIva->addItem(descrizione, IDIva);
    cboIva->setCurrentIndex(cboIva->count() - 1);
}

// Fills the window from defaults or from the stored record, depending on IDUscita. In both
// branches the prices are written before the VAT entry is chosen, because that choice runs a price
// rule over whatever the boxes contain.
bool frmProdotto::ProdottoLoad()
{
    return Procedura("ProdottoLoad", false, [&] {
        // A new product. Supplier, product type, pack format and the agio flag are not touched in
        // this branch; on opening, Caricamento has given them their starting values.
        if (IDUscita < 1) {
            txtCodProdForn->clear();
            LblCodice->clear();
            txtDescrizione->clear();
            txtNote->clear();
            // The barcode proposed by the opener. ProdottoSave clears it after saving a product
            // that has a barcode, so a further new product does not start with the same one.
            txtBarcode->setText(BarCode);
            txtUmAcquisto->setText(QStringLiteral("NR"));
            txtUmVendita->setText(QStringLiteral("NR"));
            txtCoeffConv->setText(QStringLiteral("1"));
            txtCarico->setText(QStringLiteral("0"));
            txtGiacenza->setText(QStringLiteral("0"));
            txtUltimoCarico->setText(QStringLiteral("0"));
            txtScortaMinima->setText(QStringLiteral("1"));
            txtPrezzoAcquisto->setText(FormatImporto(0.0));
            txtPrezzoNetto->setText(FormatImporto(0.0));
            txtPrezzo->setText(FormatImporto(0.0));
            txtSconto->setText(QStringLiteral("0"));
            if (cboIva->count() > 0) {
                // With entry 0 already selected, setCurrentIndex(0) would be silent and the rate
                // would not be applied to the prices just reset.
                if (cboIva->currentIndex() == 0)
                    cboIva_Click();
                else
                    cboIva->setCurrentIndex(0);
            }
            return true;
        }
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const ProdottoDati d = ProdottoLeggi(cn, IDUscita, Coping);
        LblCodice->setText(QString::number(d.IDUscita));
        mIDProd = d.IDProd;
        txtCodProdForn->setText(d.CodProdForn);
        txtBarcode->setText(d.Barcode);
        txtUmAcquisto->setText(d.UmAcquisto);
        txtUmVendita->setText(d.UmVendita);
        txtCoeffConv->setText(d.CoeffConv);
        TxtPacco->setText(d.Pacco);
        // This box holds a quantity to add with the next save, not a stored value, so an existing
        // product starts with it empty.
        txtCarico->clear();
        txtGiacenza->setText(d.Giacenza);
        txtUltimoCarico->setText(d.UltimoCarico);
        txtPrezzoAcquisto->setText(d.PrezzoAcquisto);
        txtPrezzoNetto->setText(d.PrezzoNetto);
        txtPrezzo->setText(d.Prezzo);
        txtSconto->setText(d.Sconto);
        txtDescrizione->setText(d.Descrizione);
        txtNote->setText(d.Note);
        txtScortaMinima->setText(d.ScortaMinima);
        // No clicked signal follows, so the caption is set by hand on the next line and
        // ModoCambiato does not run.
        chkAgio->setChecked(d.agio);
        lblScontoRicaricoAgio->setText(d.agio ? QStringLiteral("Aggio :") : QStringLiteral("Sconto/Ricarico %:"));
        TipiProdottoLoad(cboTipoProdotto, false, d.IDTipoProdotto);
        mIDFornitore = d.IDFornitore;
        txtFornitore->setText(d.Fornitore);
        // Has to follow the prices and the agio flag, which the rule in cboIva_Click reads from
        // the window. With a code of 0 the list keeps the entry selected before.
        if (d.IDIva != 0) {
            // The text is needed when the list lacks the code. A product stored with key 1, which
            // Caricamento removes, gets its entry back through ivaScegli.
            const QString descrizione = ColonnaTesto(ScalarOrThrow(cn, QStringLiteral("SELECT Descrizione FROM IVA WHERE IDIva = ?"), {d.IDIva}));
            ivaScegli(d.IDIva, descrizione);
        }
        return true;
    });
}

// Takes the window's content as text, without converting numbers. The ids come from the members.
// The read-only stock boxes are left out; ProdottoSave takes those two values from the record
// after writing.
ProdottoDati frmProdotto::dati() const
{
    ProdottoDati d;
    d.IDUscita = IDUscita;
    d.IDProd = mIDProd;
    d.Descrizione = txtDescrizione->text();
    d.CodProdForn = txtCodProdForn->text();
    d.Barcode = txtBarcode->text();
    d.UmAcquisto = txtUmAcquisto->text();
    d.UmVendita = txtUmVendita->text();
    d.CoeffConv = txtCoeffConv->text();
    d.Pacco = TxtPacco->text();
    d.ScortaMinima = txtScortaMinima->text();
    d.Note = txtNote->text();
    d.Carico = txtCarico->text();
    d.PrezzoAcquisto = txtPrezzoAcquisto->text();
    d.PrezzoNetto = txtPrezzoNetto->text();
    d.Prezzo = txtPrezzo->text();
    d.Sconto = txtSconto->text();
    d.agio = chkAgio->isChecked();
    // Without a selection the key is 0, here and for the VAT code, rather than a lookup with index
    // -1.
    d.IDTipoProdotto = cboTipoProdotto->currentIndex() < 0 ? 0 : VoceChiave(cboTipoProdotto, cboTipoProdotto->currentIndex());
    d.IDFornitore = mIDFornitore;
    d.IDIva = cboIva->currentIndex() < 0 ? 0 : VoceChiave(cboIva, cboIva->currentIndex());
    return d;
}

// Shows the message for the problem ProdottoControlla reports and moves the focus to the box
// concerned. A true result means nothing was shown.
bool frmProdotto::ProdottoCheck()
{
    // The VAT selection is passed separately as a yes or no, taken from the list's index.
    const ProdottoControllo c = ProdottoControlla(dati(), cboIva->currentIndex() >= 0);
    if (c.campo == ProdottoControllo::Nessuno)
        return true;
    MsgBox(c.messaggio, c.informazione ? vbInformation : vbExclamation);
    // Pairs a reported field with its box. A field missing from this table still gets its message,
    // but the focus stays where it is. The focus moves after the message has closed, when the
    // window can take it again.
    const std::pair<ProdottoControllo::Campo, QWidget*> caselle[] = {
        {ProdottoControllo::Descrizione, txtDescrizione}, {ProdottoControllo::TipoProdotto, cboTipoProdotto},
        {ProdottoControllo::PrezzoAcquisto, txtPrezzoAcquisto}, {ProdottoControllo::PrezzoNetto, txtPrezzoNetto},
        {ProdottoControllo::Prezzo, txtPrezzo}, {ProdottoControllo::ScortaMinima, txtScortaMinima},
    };
    for (const auto& [campo, box] : caselle)
        if (campo == c.campo)
            box->setFocus();
    return false;
}

// Writes the product and then brings the window in line with what was stored. A refusal leaves the
// ids and Coping as they were, so the user can correct the value and save again.
bool frmProdotto::ProdottoSave()
{
    return Procedura("ProdottoSave", false, [&] {
        // Not const: after the write the ids and the stock figures are read back from this same
        // record.
        ProdottoDati d = dati();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        bool nuovo = false;
        switch (ProdottoScrivi(cn, d, Coping, &nuovo)) {
        // For a missing net or gross price the box is set to 0 and gets the focus. The false
        // result makes cmdSave_Click show its general message as well.
        case ProdottoEsito::NettoVuoto:
            MsgBox(QStringLiteral("inserire l'imponibile "));
            txtPrezzoNetto->setText(QStringLiteral("0"));
            txtPrezzoNetto->setFocus();
            return false;
        case ProdottoEsito::IvatoVuoto:
            MsgBox(QStringLiteral("inserire il prezzo al Cliente "));
            txtPrezzo->setText(QStringLiteral("0"));
            txtPrezzo->setFocus();
            return false;
        case ProdottoEsito::Salvato:
            break;
        }
        // Taking over both ids makes the next save address this product instead of creating
        // another.
        mIDProd = d.IDProd;
        IDUscita = d.IDUscita;
        // The load is in the stock now: the window shows the product as a modify opens it, so a
        // save after this one loads nothing again.
        txtCarico->clear();
        txtGiacenza->setText(d.Giacenza);
        txtUltimoCarico->setText(d.UltimoCarico);
        // The proposed barcode counts as used once a product has been saved with one; if the
        // barcode is empty the proposal is kept.
        if (!d.Barcode.isEmpty())
            BarCode.clear();
        LastIDUscita = IDUscita;
        // The flag comes from ProdottoScrivi, not from IDUscita, which by this point already holds
        // the id of the saved product.
        if (nuovo)
            OperazioneLogAdd(QStringLiteral("USCITE_INS"), QStringLiteral("Inserisci Prodotto IVA "));
        else
            OperazioneLogAdd(QStringLiteral("USCITE_UPD"), QStringLiteral("Modifica Prodotto IVA "));
        // The copy is now a product of its own. Left true, Coping would ask ProdottoScrivi for a
        // copy again at the next save. It is cleared after the write because the write needs it.
        Coping = false;
        return true;
    });
}

void frmProdotto::cmdSave_Click()
{
    // The check has shown its own message, so there is nothing to add here.
    if (!ProdottoCheck())
        return;
    if (!ProdottoSave()) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione."), vbExclamation, QStringLiteral("Salva Prodotto"));
        return;
    }
    // Stays true until the next opening: a later save that fails does not take back the one that
    // succeeded.
    ret = true;
    // Has to follow the save, which changes IDUscita and Coping, the two values the title depends
    // on.
    Title();
    LblCodice->setText(QString::number(IDUscita));
    // A short confirmation; the window stays usable meanwhile.
    ImgOk->setVisible(true);
    // Lasts 2000 rounds of event handling and not a fixed time. Clicks are handled in here too, so
    // code placed after the loop can't assume that the product shown is still the same.
    for (int i = 0; i < 2000; ++i)
        QCoreApplication::processEvents();
    ImgOk->setVisible(false);
}

void frmProdotto::cmdNuovo_Click()
{
    // Both ids go before the load: ProdottoLoad chooses its branch by IDUscita, and its branch for
    // a new product does not reset mIDProd.
    IDUscita = 0;
    mIDProd = 0;
    ProdottoLoad();
    Title();
}

void frmProdotto::cmdCancel_Click()
{
    Coping = false;
    reject();
}

// The supplier box is read-only, so this search, reached by F8 or a double click, is how the user
// sets a supplier. mIDFornitore is the part that gets saved.
void frmProdotto::FornitoreScegli()
{
    SoggettoSearch(SoggettiElenco{}, txtFornitore, mIDFornitore, false, QStringLiteral("FO"));
}

void frmProdotto::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8) {
        FornitoreScegli();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Copies the price boxes, the agio flag and the current rate into a plain structure, so that the
// price rules work on text and know nothing of the window.
PrezziProdottoTesti frmProdotto::prezzi() const
{
    PrezziProdottoTesti t;
    t.A = txtPrezzoAcquisto->text();
    t.N = txtPrezzoNetto->text();
    t.G = txtPrezzo->text();
    t.S = txtSconto->text();
    t.agio = chkAgio->isChecked();
    t.r = mAliquota;
    return t;
}

void frmProdotto::prezziScrivi(const PrezziProdottoTesti& t)
{
    const std::pair<QLineEdit*, QString> caselle[] = {{txtPrezzoAcquisto, t.A}, {txtPrezzoNetto, t.N}, {txtPrezzo, t.G}, {txtSconto, t.S}};
    // Boxes whose text is unchanged are skipped, because setText would move the cursor and drop
    // the selection. The flag and the rate are not written back.
    for (const auto& [box, testo] : caselle)
        if (box->text() != testo)
            box->setText(testo);
}

// Looks up the rate of the selected entry and applies it to the prices. With nothing selected, the
// rate and the prices stay as they are.
void frmProdotto::cboIva_Click()
{
    if (cboIva->currentIndex() < 0)
        return;
    Connection nonUsata;
    // Looked up by the entry's key, not its position. mAliquota must be set before prezzi() copies
    // it, or the rule would work with the previous rate.
    mAliquota = getIVA(nonUsata, VoceChiave(cboIva, cboIva->currentIndex()));
    PrezziProdottoTesti t = prezzi();
    PrezziProdotto::AliquotaScelta(t);
    prezziScrivi(t);
}

// The box has already switched when clicked arrives, so both the caption and the rule see the new
// state.
void frmProdotto::chkAgio_Click()
{
    lblScontoRicaricoAgio->setText(chkAgio->isChecked() ? QStringLiteral("Aggio :") : QStringLiteral("Sconto/Ricarico %:"));
    prezzoComando("chkAgio_Click", PrezziProdotto::ModoCambiato);
}

// Runs one price rule on a copy of the boxes. A rule that returns false is reported under the name
// of the calling procedure.
void frmProdotto::prezzoComando(const char* procedura, bool (*regola)(PrezziProdottoTesti&))
{
    PrezziProdottoTesti t = prezzi();
    const bool fatto = regola(t);
    // Written back even after a failure, so the boxes show whatever the rule left in the copy.
    prezziScrivi(t);
    if (!fatto)
        ErrorReport(QLatin1String(procedura), QStringLiteral("valore non numerico"));
}

void frmProdotto::cmdImponibileInsert_Click()
{
    const QString valore = InputBox(QStringLiteral("Prezzo Imponibile:"), QStringLiteral("Inserimento Prezzo Imponibile"), txtPrezzo->text());
    // An empty answer ends the command with the prices unchanged.
    if (valore.isEmpty())
        return;
    PrezziProdottoTesti t = prezzi();
    // Here a refusal discards the copy before it is written, unlike in prezzoComando.
    if (!PrezziProdotto::ImponibileInserito(t, valore)) {
        MsgBox(QStringLiteral("E' necessario inserire un prezzo valido."), vbExclamation);
        return;
    }
    prezziScrivi(t);
}

// Handles the supplier's double click, the decimal key in the load box and the checks made on
// leaving a box. Returning true swallows the event; focus changes go on to the base class, because
// the box still has to process them.
bool frmProdotto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtFornitore) {
        FornitoreScegli();
        return true;
    }
    // A typed point becomes a comma, so 2.5 on the keyboard appears as 2,5. Returning true keeps
    // the point itself from being added too.
    if (event->type() == QEvent::KeyPress && watched == txtCarico && static_cast<QKeyEvent*>(event)->text() == QLatin1String(".")) {
        txtCarico->insert(QStringLiteral(","));
        return true;
    }
    if (!lasciata(event))
        return FinestraDialogo::eventFilter(watched, event);
    if (watched == txtCarico) {
        // An empty box is accepted as no load. The null argument asks for the verdict alone,
        // without the number.
        if (!txtCarico->text().isEmpty() && !PrezziProdotto::Numero(txtCarico->text(), nullptr)) {
            MsgBox(QStringLiteral("Inserire un valore numerico "), vbExclamation);
            txtCarico->clear();
        }
    } else if (watched == txtCoeffConv) {
        QString sql;
        // A readable number is rewritten in the regional form. An unreadable one stays in the box
        // as typed and is reported without a message here.
        if (NumeroLocaleLeggi(txtCoeffConv->text(), &sql))
            txtCoeffConv->setText(NumeroTestoRegionale(sql));
        else
            ErrorReport(QStringLiteral("txtCoeffConv_Validate"), QStringLiteral("valore non numerico \"%1\"").arg(txtCoeffConv->text()));
    } else if (watched == txtPrezzoNetto || watched == txtPrezzoAcquisto || watched == txtSconto) {
        PrezziProdottoTesti t = prezzi();
        // Counts the messages to show. NettoLasciato is the one rule of the three whose result is
        // used, so for the other two boxes it remains 0.
        int messaggi = 0;
        if (watched == txtPrezzoNetto)
            messaggi = PrezziProdotto::NettoLasciato(t);
        else if (watched == txtPrezzoAcquisto)
            PrezziProdotto::AcquistoLasciato(t);
        else
            PrezziProdotto::ScontoLasciato(t);
        // The prices go back before the messages, so the user sees the outcome behind them. The
        // focus comes last, since the message boxes take it for a while.
        prezziScrivi(t);
        for (int i = 0; i < messaggi; ++i)
            MsgBox(QStringLiteral("inserire un valore numerico"));
        if (messaggi > 0)
            txtPrezzoNetto->setFocus();
    }
    return FinestraDialogo::eventFilter(watched, event);
}
