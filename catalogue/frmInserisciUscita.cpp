/*
 * Collects the data of a new title and its first issue on two tab pages and saves them together.
 * The constructor builds most boxes from one table, which also fixes their group, starting text
 * and accepted keys. Caricamento puts every starting value back; on "Salva" the texts are checked,
 * read again and written, and IDUscita and ret carry the outcome. The object names matter beyond
 * styling, because a failed check names the box to go to.
 */
#include "catalogue/frmInserisciUscita.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DataDigitabile.h"
#include "catalogue/CatalogoPrint.h"
#include "catalogue/InserisciUscita.h"
#include "core/CampiControllo.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

const QString kTitolo = QStringLiteral("Inserisci Uscita");
const QString kCifre = QStringLiteral("0123456789");
// Both the comma and the dot are accepted as typed characters, so a price can be keyed in either
// way.
const QString kNumeri = QStringLiteral("0123456789,.");
// A QDateEdit always holds a date, so 1 January 1900 plays the part of "no date" in this window.
const QDate kNessunaData(1900, 1, 1);

QDateEdit* dataCrea(QWidget* owner, const char* nome)
{
    auto* d = new QDateEdit(owner);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The "no date" value is also the lowest one allowed. A later minimum would make the control
    // refuse it and show another date.
    d->setMinimumDate(kNessunaData);
    d->setCalendarPopup(true);
    DataDigitabile(d);
    return d;
}

QComboBox* lista(QWidget* owner, const char* nome)
{
    auto* c = new QComboBox(owner);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

std::optional<int> voce(const QComboBox* c)
{
    // No current entry gives an empty optional and not a number, so the save can tell "nothing
    // chosen" from a real key.
    if (c->currentIndex() < 0)
        return std::nullopt;
    return VoceChiave(c, c->currentIndex());
}

}  // namespace

frmInserisciUscita::frmInserisciUscita(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmInserisciUscita"));
    setWindowTitle(kTitolo);
    setModal(true);
    tabPagine = new QTabWidget(this);
    auto* pagina1 = new QWidget(tabPagine);
    auto* pagina2 = new QWidget(tabPagine);
    tabPagine->addTab(pagina1, QStringLiteral("Pagina 1"));
    tabPagine->addTab(pagina2, QStringLiteral("Pagina 2"));

    // One row of the table below. membro points to the window's own pointer, which the loop fills
    // with the box it makes; gruppo is an index into the group arrays; inizio is the text the box
    // returns to at each load.
    struct Casella {
        QLineEdit** membro;
        const char* nome;
        const char* etichetta;
        int gruppo;
        const char* inizio;
        const QString* tasti;  // nullptr: every key
        bool obbligatoria;
    };
    // Groups: 0 issue, 1 prices, 2 supplies, 3 deposit, 4 title, 5 banded, 6 coupons.
    const Casella caselle[] = {
        {&txtTestata, "txtTestata", "Titolo:", 0, "", nullptr, true},
        {&txtNumeroCopertina, "txtNumeroCopertina", " Numero Copertina:", 0, "", nullptr, true},
        {&txtNoteNumDL, "txtNoteNumDL", "Note Distributore:", 0, "", nullptr, false},
        {&txtNoteNumEdicola, "txtNoteNumEdicola", "Note Edicola:", 0, "", nullptr, false},
        {&txtBarcode, "txtBarcode", "Barcode:", 0, "", nullptr, true},
        {&txtPrezzoCopertina, "txtPrezzoCopertina", "Copertina:", 1, "", &kNumeri, true},
        {&txtPrezzoCessione, "txtPrezzoCessione", "Cessione:", 1, "0", &kNumeri, false},
        {&txtPrezzoNetto, "txtPrezzoNetto", "Prezzo Netto:", 1, "0", &kNumeri, false},
        {&txtScontoEdicola, "txtScontoEdicola", "Sconto Edicola:", 1, "0", &kNumeri, false},
        {&txtSovrapprezzo, "txtSovrapprezzo", "Sovrapprezzo:", 1, "0", &kNumeri, false},
        {&txtScorporoIVA, "txtScorporoIVA", "Scorporo IVA:", 1, "0", &kNumeri, false},
        {&txtSovrascontoNatale, "txtSovrascontoNatale", "Sovrasconto Natale:", 1, "0", nullptr, false},
        {&txtPercentualeSovrascontoNatale, "txtPercentualeSovrascontoNatale", "% Sovrasconto:", 1, "0", &kNumeri, false},
        {&txtPrezzoVenditaExtra, "txtPrezzoVenditaExtra", "Prezzo Vendita Extra:", 1, "0", &kNumeri, false},
        {&txtCopieFornite, "txtCopieFornite", "Copie :", 2, "", &kCifre, true},
        {&txtGiacenza, "txtGiacenza", "Giacenza :", 2, "", nullptr, false},
        {&txtMaterialePubblicitario, "txtMaterialePubblicitario", "Copie Espositori :", 2, "", &kCifre, false},
        {&txtCopieArrivateIniziali, "txtCopieArrivateIniziali", "Copie Prima Distribuzione :", 2, "", &kCifre, false},
        {&txtNumeroDistribuzione, "txtNumeroDistribuzione", "Numero Distribuzioni :", 2, "", &kCifre, false},
        {&txtCopieContoDeposito, "txtCopieContoDeposito", "Copie Conto Deposito:", 3, "", nullptr, false},
        {&txtCodTitolo, "txtCodTitolo", "Codice Titolo:", 4, "", &kCifre, false},
        {&txtCodInforete, "txtCodInforete", "Codice Inforete:", 4, "", nullptr, false},
        {&txtTitolo, "txtTitolo", "Titolo:", 4, "", nullptr, false},
        {&txtSottotitolo, "txtSottotitolo", "Sottotitolo:", 4, "", nullptr, false},
        {&txtCodCollezione, "txtCodCollezione", "Codice Collezione:", 4, "", nullptr, false},
        {&txtCodBanded, "txtCodBanded", "Codice Banded:", 4, "", nullptr, false},
        {&txtCodMultied, "txtCodMultied", "Codice Multiedizione:", 4, "", nullptr, false},
        {&txtScadenzaResa, "txtScadenzaResa", "Giorni Scadenza Resa:", 4, "", nullptr, false},
        {&txtFascicoloGuidaPaccotto, "txtFascicoloGuidaPaccotto", "Fascicolo Guida Pacc.:", 5, "", nullptr, false},
        {&txtCodiceBuono, "txtCodiceBuono", "Codice :", 6, "0", nullptr, false},
        {&txtDescrizioneBuonoSconto, "txtDescrizioneBuonoSconto", "Descrizione :", 6, "", nullptr, false},
        {&txtUltimoNumero, "txtUltimoNumero", "Ultimo Numero con Buoni:", 6, "", nullptr, false},
        {&txtPrezzoBuonoSconto, "txtPrezzoBuonoSconto", "Prezzo :", 6, "0", &kNumeri, false},
        {&txtCopieReseBuono, "txtCopieReseBuono", "Copie Rese:", 6, "0", &kCifre, false},
    };
    // The position is the group number used in the table. Groups 0 and 4 have a frame without a
    // title.
    const char* titoliGruppi[] = {"", "Prezzi EURO", "Forniture", "Conto Deposito", "", "Dati Banded", "Dati Buoni Sconto"};
    QFormLayout* gruppi[7];
    QGroupBox* riquadri[7];
    for (int g = 0; g < 7; ++g) {
        // Groups 0 to 3 go on the first page and 4 to 6 on the second.
        riquadri[g] = new QGroupBox(QString::fromLatin1(titoliGruppi[g]), g < 4 ? pagina1 : pagina2);
        gruppi[g] = new QFormLayout(riquadri[g]);
    }
    for (const Casella& c : caselle) {
        auto* t = new QLineEdit(riquadri[c.gruppo]);
        t->setObjectName(QString::fromLatin1(c.nome));
        // The starting text is stored on the box itself. Caricamento looks for this property and
        // writes it back, so a new box in the table is reset without further code.
        t->setProperty("inizio", QString::fromLatin1(c.inizio));
        // The flag only colours the box and stops nothing by itself; a save is refused by the
        // checks in cmdSave_Click.
        if (c.obbligatoria)
            t->setStyleSheet(QStringLiteral("QLineEdit { background: #FFE0C0; }"));
        // The filter goes only on boxes that also get an entry in the map. For a watched box
        // without one, eventFilter would look up an empty set and drop every printable key.
        if (c.tasti) {
            mTastiAccettati.insert(t, *c.tasti);
            t->installEventFilter(this);
        }
        *c.membro = t;
        gruppi[c.gruppo]->addRow(QString::fromUtf8(c.etichetta), t);
    }
    // These two boxes cut longer text at the limit, pasted text included, unlike the checked ones
    // below.
    txtNoteNumEdicola->setMaxLength(30);
    txtNumeroCopertina->setMaxLength(8);
    // The boxes of the columns with a width: a longer text, pasted, is refused by the save naming the box.
    CampoColonnaControllato(txtTestata, "Prodotti", "Testata", QStringLiteral("Titolo"));
    CampoColonnaControllato(txtCodTitolo, "Prodotti", "CodiceTestata", QStringLiteral("Codice Titolo"));
    CampoColonnaControllato(txtBarcode, "Uscite", "BarcodeAddon", QStringLiteral("Barcode"));
    CampoColonnaControllato(txtFascicoloGuidaPaccotto, "Uscite", "FascicoloGuidaPaccotti", QStringLiteral("Fascicolo Guida Pacc."));
    // This box and txtTitolo are copies of other boxes, kept up to date by the textChanged
    // connections further down. Read-only stops typing but not setText.
    txtGiacenza->setReadOnly(true);
    txtTitolo->setReadOnly(true);
    txtSovrascontoNatale->setMaximumWidth(40);
    dtpDataUscita = dataCrea(riquadri[2], "dtpDataUscita");
    // The table loop has already added this group's text boxes, so addRow puts the date last.
    gruppi[2]->addRow(QStringLiteral("Data Uscita:"), dtpDataUscita);
    dtpDataFattContoDeposito = dataCrea(riquadri[3], "dtpDataFattContoDeposito");
    gruppi[3]->addRow(QStringLiteral("Data Fatturazione Conto Deposito:"), dtpDataFattContoDeposito);
    dtpDatapresFattContoDeposito = dataCrea(riquadri[3], "dtpDatapresFattContoDeposito");
    gruppi[3]->addRow(QStringLiteral("Data Presunta Fatturazione Conto Deposito:"), dtpDatapresFattContoDeposito);
    cboSottoEditore = lista(riquadri[4], "cboSottoEditore");
    cboPeriodicita = lista(riquadri[4], "cboPeriodicita");
    cboCategoria = lista(riquadri[4], "cboCategoria");
    cboTipoProdotto = lista(riquadri[4], "cboTipoProdotto");
    // Rows 0 to 3 hold the title code, the Inforete code, the title and the subtitle, so the four
    // lists land between the subtitle and the collection code. Each insertion pushes the later
    // rows down; the indexes therefore rise from 4 to 7. Adding or moving a box of group 4 in the
    // table means revising them.
    gruppi[4]->insertRow(4, QStringLiteral("Sottoeditore:"), cboSottoEditore);
    gruppi[4]->insertRow(5, QStringLiteral("Periodicità:"), cboPeriodicita);
    gruppi[4]->insertRow(6, QStringLiteral("Codice Categoria:"), cboCategoria);
    gruppi[4]->insertRow(7, QStringLiteral("Tipo Prodotto:"), cboTipoProdotto);
    dtpDataInizioPromozione = dataCrea(riquadri[6], "dtpDataInizioPromozione");
    // Row 2 puts the date just after the coupon's code and description, ahead of the last issue
    // with coupons.
    gruppi[6]->insertRow(2, QStringLiteral("Data Inizio Promozione:"), dtpDataInizioPromozione);
    dtpDataResaBuono = dataCrea(riquadri[6], "dtpDataResaBuono");
    gruppi[6]->addRow(QStringLiteral("Data Resa :"), dtpDataResaBuono);
    FocusHighlightAttach(txtFascicoloGuidaPaccotto);

    auto* p1 = new QHBoxLayout(pagina1);
    auto* p1a = new QVBoxLayout;
    p1a->addWidget(riquadri[0]);
    p1a->addWidget(riquadri[2]);
    auto* p1b = new QVBoxLayout;
    p1b->addWidget(riquadri[1]);
    p1b->addWidget(riquadri[3]);
    p1->addLayout(p1a);
    p1->addLayout(p1b);
    auto* p2 = new QHBoxLayout(pagina2);
    p2->addWidget(riquadri[4]);
    auto* p2b = new QVBoxLayout;
    p2b->addWidget(riquadri[5]);
    p2b->addWidget(riquadri[6]);
    p2->addLayout(p2b);

    // Page 1 in the order the shop types.
    QWidget* ordine[] = {txtTestata, txtNumeroCopertina, txtNoteNumDL, txtNoteNumEdicola, txtBarcode, txtPrezzoCopertina, txtPrezzoCessione,
                         txtPrezzoNetto, txtScontoEdicola, txtSovrapprezzo, txtScorporoIVA, txtSovrascontoNatale,
                         txtPercentualeSovrascontoNatale, txtPrezzoVenditaExtra, txtCopieContoDeposito};
    // Qt sets the tab order pair by pair, so the chain starts at the second entry and links each
    // box to the one before it: 15 boxes take 14 calls.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    cmdPrint = new QPushButton(QStringLiteral("S&tampa"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdESC = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdESC->setObjectName(QStringLiteral("cmdESC"));
    // Without autoDefault, Qt does not make Enter in a box click one of these buttons, so a
    // half-filled form is not sent off while typing.
    for (QPushButton* b : {cmdPrint, cmdSave, cmdESC})
        b->setAutoDefault(false);
    auto* fondo = new QHBoxLayout;
    fondo->addStretch(1);
    fondo->addWidget(cmdPrint);
    fondo->addWidget(cmdSave);
    fondo->addWidget(cmdESC);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabPagine, 1);
    v->addLayout(fondo);

    // The second page repeats the title typed on the first. In the same way, the stock of a new
    // issue starts equal to the copies supplied: typing 25 there shows 25 here.
    connect(txtTestata, &QLineEdit::textChanged, txtTitolo, &QLineEdit::setText);
    connect(txtCopieFornite, &QLineEdit::textChanged, txtGiacenza, &QLineEdit::setText);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdESC, &QPushButton::clicked, this, [this] { cmdESC_Click(); });
    // The issue of the last save.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { UscitaPrint(IDUscita, mStampa); });
}

frmInserisciUscita::~frmInserisciUscita() = default;

void frmInserisciUscita::Caricamento()
{
    ret = false;
    // findChildren also returns the inner edit fields of the date controls. They carry no "inizio"
    // property and are skipped, so their text is left to the controls that own them.
    for (QLineEdit* t : findChildren<QLineEdit*>())
        if (t->property("inizio").isValid())
            t->setText(t->property("inizio").toString());
    tabPagine->setCurrentIndex(0);
    // This must follow the reset above: it writes the generated title code into txtCodTitolo,
    // which the loop would otherwise blank again.
    SetContols();
}

void frmInserisciUscita::SetContols()
{
    // The issue date starts at today as given by Clock, and the other four dates start at the "no
    // date" value.
    dtpDataUscita->setDate(Clock::today());
    for (QDateEdit* d : {dtpDataFattContoDeposito, dtpDatapresFattContoDeposito, dtpDataInizioPromozione, dtpDataResaBuono})
        d->setDate(kNessunaData);
    SegmentiMercatoLoad(cboCategoria, 0);
    PeriodicitaLoad(cboPeriodicita, 0);
    SottoEditoriLoad(cboSottoEditore, false, std::nullopt, true);
    TipoProdottoLoad(cboTipoProdotto, 0);
    // The first entry is preselected. An empty list gets index -1, which voce turns into an empty
    // optional.
    for (QComboBox* c : {cboCategoria, cboPeriodicita, cboSottoEditore, cboTipoProdotto})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    txtCodTitolo->setText(GeneraCodiceTitolo());
}

QString frmInserisciUscita::GeneraCodiceTitolo()
{
    // When the connection or the generation fails, the result is an empty text and the code box
    // starts blank, to be filled by hand.
    return Procedura("GeneraCodiceTitolo", QString(), [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        return ::GeneraCodiceTitolo(cn);
    });
}

// Takes a snapshot of the whole form, with the texts exactly as typed and no number conversion
// here. The check and the save each take their own, so anything the check changes must be written
// back to a box to reach the save.
InserisciUscitaDati frmInserisciUscita::Dati() const
{
    InserisciUscitaDati d;
    d.Testata = txtTestata->text();
    d.NumeroCopertina = txtNumeroCopertina->text();
    d.NoteNumDL = txtNoteNumDL->text();
    d.NoteNumEdicola = txtNoteNumEdicola->text();
    d.Barcode = txtBarcode->text();
    d.PrezzoCopertina = txtPrezzoCopertina->text();
    d.PrezzoCessione = txtPrezzoCessione->text();
    d.PrezzoNetto = txtPrezzoNetto->text();
    d.ScontoEdicola = txtScontoEdicola->text();
    d.Sovrapprezzo = txtSovrapprezzo->text();
    d.ScorporoIVA = txtScorporoIVA->text();
    d.SovrascontoNatale = txtSovrascontoNatale->text();
    d.PercentualeSovrascontoNatale = txtPercentualeSovrascontoNatale->text();
    d.PrezzoVenditaExtra = txtPrezzoVenditaExtra->text();
    d.CopieFornite = txtCopieFornite->text();
    d.Giacenza = txtGiacenza->text();
    d.MaterialePubblicitario = txtMaterialePubblicitario->text();
    d.CopieArrivateIniziali = txtCopieArrivateIniziali->text();
    d.NumeroDistribuzione = txtNumeroDistribuzione->text();
    d.CopieContoDeposito = txtCopieContoDeposito->text();
    d.CodTitolo = txtCodTitolo->text();
    d.CodInforete = txtCodInforete->text();
    d.Titolo = txtTitolo->text();
    d.Sottotitolo = txtSottotitolo->text();
    d.CodCollezione = txtCodCollezione->text();
    d.CodBanded = txtCodBanded->text();
    d.CodMultied = txtCodMultied->text();
    d.ScadenzaResa = txtScadenzaResa->text();
    d.FascicoloGuidaPaccotto = txtFascicoloGuidaPaccotto->text();
    d.CodiceBuono = txtCodiceBuono->text();
    d.DescrizioneBuonoSconto = txtDescrizioneBuonoSconto->text();
    d.UltimoNumero = txtUltimoNumero->text();
    d.PrezzoBuonoSconto = txtPrezzoBuonoSconto->text();
    d.CopieReseBuono = txtCopieReseBuono->text();
    // The four lists give the key of the current entry, or no value when nothing is current.
    d.IDSottoEditore = voce(cboSottoEditore);
    d.IDPeriodicita = voce(cboPeriodicita);
    d.IDSegmentoMercato = voce(cboCategoria);
    d.IDTipoProdotto = voce(cboTipoProdotto);
    // The dates go out as midnight of the chosen day. The "no date" value is passed on as it is, 1
    // January 1900, and not as a null date.
    d.DataUscita = dtpDataUscita->date().startOfDay();
    d.DataFattContoDeposito = dtpDataFattContoDeposito->date().startOfDay();
    d.DatapresFattContoDeposito = dtpDatapresFattContoDeposito->date().startOfDay();
    d.DataInizioPromozione = dtpDataInizioPromozione->date().startOfDay();
    d.DataResaBuono = dtpDataResaBuono->date().startOfDay();
    return d;
}

bool frmInserisciUscita::CheckDati()
{
    // This is a named copy and not a temporary because its coupon price is read back after the
    // check.
    InserisciUscitaDati d = Dati();
    CheckDatiEsito esito;
    // A failure of the connection or of the query ends here with false, before any box is touched,
    // so the save stops.
    if (!Procedura("CheckDati", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        esito = ::CheckDati(cn, d);
        return true;
    }))
        return false;
    // The price left by the check goes back into its box even when the check then refuses the
    // data. cmdSave_Click reads the boxes afresh, so a change kept only in d would be lost.
    txtPrezzoBuonoSconto->setText(d.PrezzoBuonoSconto);
    // Step 0 means that nothing was refused. Any other value comes with a message and the name of
    // the box concerned.
    if (esito.passo == 0)
        return true;
    MsgBox(esito.messaggio, vbCritical | vbOKOnly, kTitolo);
    // campo is matched against the object names given in the constructor, so renaming a box there
    // breaks this jump. When no child has the name, only the message is shown.
    if (auto* campo = findChild<QWidget*>(esito.campo)) {
        // The page holding the box is brought forward first, since a control on a hidden page
        // cannot show the focus to the user.
        for (int i = 0; i < tabPagine->count(); ++i)
            if (tabPagine->widget(i)->isAncestorOf(campo))
                tabPagine->setCurrentIndex(i);
        campo->setFocus();
    }
    return false;
}

void frmInserisciUscita::cmdSave_Click()
{
    // A refused or failed attempt leaves the window open with ret false, even if an earlier
    // showing ended in a save.
    ret = false;
    // A date still being typed or a text longer than its column is refused before anything is read.
    if (!CampiControlla(this) || !CheckDati())
        return;
    InserisciUscitaEsito esito;
    // The save opens a new connection and reads the form again, so it works on the boxes as
    // CheckDati left them.
    if (!Procedura("UscitaSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        esito = InserisciUscitaSalva(cn, Dati());
        return true;
    })) {
        MsgBox(QStringLiteral("Impossibile Completare l'operazione"), vbExclamation | vbOKOnly, QStringLiteral("Attenzione"));
        return;
    }
    if (esito.CodiceEsistente) {
        // Another workstation saved the code since the check.
        MsgBox(QStringLiteral("Codice Titolo Già Esistente"), vbCritical | vbOKOnly, kTitolo);
        // Index 1 is the second page, where the title code box stands.
        tabPagine->setCurrentIndex(1);
        txtCodTitolo->setFocus();
        return;
    }
    // IDUscita changes only once the save has succeeded, so a refused attempt keeps the key that
    // "Stampa" works on. IDProd is cleared, which leaves IDUscita as the one key that identifies
    // what was saved.
    IDUscita = esito.IDUscita;
    IDProd = 0;
    ret = true;
    MsgBox(QStringLiteral("Titolo Creato Correttamente"), vbInformation | vbOKOnly, kTitolo);
    QDialog::accept();
}

void frmInserisciUscita::cmdESC_Click()
{
    // The issues window does not act again on the issue its subtitle picker remembered.
    if (QWidget* sottotitoli = WindowRegistry::existing(QStringLiteral("frmSottoTitoloSearch")))
        sottotitoli->setProperty("IDUscita", 0);
    ret = false;
    QDialog::reject();
}

bool frmInserisciUscita::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // In a digits box "7" passes, while "-", a space and a comma are dropped; a price box
        // takes the comma too. Backspace and the arrows give no printable character and go
        // through. Pasted text does not arrive as single typed characters, so this filter does not
        // screen it.
        const QString testo = k->text();
        // A typed character the box does not take is dropped; keys that type nothing pass.
        if (testo.size() == 1 && testo[0].isPrint() && !mTastiAccettati.value(watched).contains(testo[0]))
            return true;
    }
    return FinestraDialogo::eventFilter(watched, event);
}
