/*
 * Edits one title: loads it by IDProd into a CTitolo, shows it in boxes and lists, and writes it
 * back on request. TitoloLoad keeps the loaded title in Titolo; TitoloSave copies it, lays the
 * controls over the copy, has the copy checked and only then saves it. The publisher takes another
 * path, as EditoreSearch puts its key straight into Titolo. Each list goes into the save as a
 * pair, the stored key and the one now shown. cmdSalva_Click reports a refused save and keeps the
 * window open, or sets ret and closes after a good one.
 */
#include "catalogue/frmTitolo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/CatalogoPrint.h"
#include "core/CampiControllo.h"
#include "core/FormHelpers.h"
#include "core/Help.h"
#include "core/lookups/ListFillers.h"
#include "parties/SoggettoSearch.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

// The entry that the list shows for a stored key: none when no entry has it.
TitoloLista daLista(const QComboBox* lista, int memorizzato)
{
    TitoloLista l;
    l.memorizzato = memorizzato;
    // With nothing selected, selezionato stays as constructed and only the stored key goes along,
    // so the save can tell an unmatched key from a choice.
    if (lista->currentIndex() >= 0)
        l.selezionato = lista->currentData().toInt();
    return l;
}

// findData gives -1 for a key that no entry has, and setCurrentIndex(-1) clears the selection. So
// a stored key 7 missing from the list shows nothing, while a new title gets entry 0, or -1 if the
// list is empty.
void seleziona(QComboBox* lista, const TitoloLista& l, bool nuovo)
{
    const int i = lista->findData(l.memorizzato);
    lista->setCurrentIndex(nuovo ? (lista->count() > 0 ? 0 : -1) : i);
}

}  // namespace

frmTitolo::frmTitolo(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmTitolo"));
    setWindowTitle(QStringLiteral("Anagrafica Titolo"));
    setModal(true);

    auto* griglia = new QGridLayout;
    // Both lambdas below share this row counter and advance it, so the order of the calls is the
    // order on screen.
    int riga = 0;
    auto casella = [&](const char* nome, const char* etichetta, bool destra = false) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        if (destra)
            t->setAlignment(Qt::AlignRight);
        griglia->addWidget(new QLabel(QString::fromUtf8(etichetta), this), riga, 0);
        griglia->addWidget(t, riga++, 1);
        FocusHighlightAttach(t);
        return t;
    };
    auto lista = [&](const char* nome, const char* etichetta) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        griglia->addWidget(new QLabel(QString::fromUtf8(etichetta), this), riga, 0);
        griglia->addWidget(c, riga++, 1);
        FocusHighlightAttach(c);
        return c;
    };
    txtTitolo = casella("txtTitolo", "Titolo:");
    txtSottotitolo = casella("txtSottotitolo", "Sottotitolo:");
    txtBarcode = casella("txtBarcode", "Barcode:");
    txtCodTitolo = casella("txtCodTitolo", "Codice Titolo:");
    txtCodInforete = casella("txtCodInforete", "Codice Inforete:");
    txtCodCollezione = casella("txtCodCollezione", "Codice Collezione:");
    txtCodBanded = casella("txtCodBanded", "Codice Banded:");
    txtCodMultied = casella("txtCodMultied", "Codice Multiedizione:");
    txtScadenzaResa = casella("txtScadenzaResa", "Giorni Scadenza Resa:", true);
    txtUsciteTot = casella("txtUsciteTot", "Uscite Totali:", true);
    txtScortaMin = casella("txtScortaMin", "Scorta Minima:", true);
    txtPub50 = casella("txtPub50", "Titolo Fatturato al 50%:");
    // The title and its code have a width in the database: a longer text is refused by the save naming the box.
    CampoColonnaControllato(txtTitolo, "Prodotti", "Testata", QStringLiteral("Titolo"));
    CampoColonnaControllato(txtCodTitolo, "Prodotti", "CodiceTestata", QStringLiteral("Codice Titolo"));
    txtEditore = casella("txtEditore", "Editore F8:");
    txtEditore->setReadOnly(true);  // only the publisher picker fills it
    cboSottoEditore = lista("cboSottoEditore", "Sottoeditore:");
    cboCategoria = lista("cboCategoria", "Categoria:");
    cboPeriodicita = lista("cboPeriodicita", "Periodicità:");
    cboTipoProdotto = lista("cboTipoProdotto", "Tipo Prodotto:");
    cboDL = lista("cboDL", "Distributore Locale:");

    // The shop's own fields, in the colour of a focused field.
    auto* fraEdicola = new QGroupBox(this);
    fraEdicola->setObjectName(QStringLiteral("fraEdicola"));
    // A child widget does not paint its Window colour unless it fills its own background, so the
    // palette set below depends on this.
    fraEdicola->setAutoFillBackground(true);
    QPalette giallo = fraEdicola->palette();
    giallo.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    fraEdicola->setPalette(giallo);
    auto* edicola = new QGridLayout(fraEdicola);
    txtLocazione = new QLineEdit(fraEdicola);
    txtLocazione->setObjectName(QStringLiteral("txtLocazione"));
    LimiteDigitazioneSet(txtLocazione, 30);
    txtDescEdicola = new QLineEdit(fraEdicola);
    txtDescEdicola->setObjectName(QStringLiteral("txtDescEdicola"));
    LimiteDigitazioneSet(txtDescEdicola, 80);
    edicola->addWidget(new QLabel(QStringLiteral("Locazione Scaffale:"), fraEdicola), 0, 0);
    edicola->addWidget(txtLocazione, 0, 1);
    edicola->addWidget(new QLabel(QStringLiteral("Desc Titolo Edicola:"), fraEdicola), 1, 0);
    edicola->addWidget(txtDescEdicola, 1, 1);
    for (QLineEdit* t : {txtLocazione, txtDescEdicola}) {
        FocusHighlightAttach(t);
        t->installEventFilter(this);
    }
    // The filter sees a double click before the box does, which makes the read-only box open the
    // publisher picker.
    txtEditore->installEventFilter(this);

    auto pulsante = [this](const char* testo, const char* nome) {
        auto* b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Keeps Enter in a box from pressing one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    cmdSalva = pulsante("&Salva", "cmdSalva");
    cmdStampa = pulsante("S&tampa", "cmdStampa");
    cmdChiudi = pulsante("Chiudi", "cmdChiudi");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(griglia);
    layout->addWidget(fraEdicola);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdSalva);
    pulsanti->addWidget(cmdStampa);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);

    connect(cmdSalva, &QPushButton::clicked, this, &frmTitolo::cmdSalva_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Prints by IDProd, read at the click, so it goes by the key and not by what is typed in the
    // boxes.
    connect(cmdStampa, &QPushButton::clicked, this, [this] { TitoloPrint(IDProd, mStampa); });
}

// Placed here because deleting mStampa needs the complete ReportEngine, which the header only
// forward-declares.
frmTitolo::~frmTitolo() = default;

// IDProd must already be set by the opener at this point, since TitoloLoad reads it.
void frmTitolo::Caricamento()
{
    ret = false;  // the close box and "Chiudi" answer False
    TitoloLoad();
}

// Reads the title and brings all the controls into line with it. A failed read still fills the
// window, but mLetto stays false and TitoloSave then refuses to write.
void frmTitolo::TitoloLoad()
{
    // Starts from an empty title, so nothing of one loaded earlier in the same window survives.
    Titolo = CTitolo();
    Titolo.IDProd = IDProd;
    const bool letto = Titolo.TitoloLoad();
    mLetto = letto;
    // A title counts as new only if the read succeeded and found none; a failed read must not put
    // the four lists below on their first entries as if the user were starting a new title.
    const bool nuovo = letto && !Titolo.Esiste;
    // Titles marked InfoRiv have the controls below locked. The shelf location and the shop's
    // description are not among them and so stay open. The state is set both ways, because a
    // window used again may move from a locked title to an open one.
    const bool aperto = !Titolo.InfoRiv;
    for (QWidget* c : std::initializer_list<QWidget*>{txtTitolo, txtSottotitolo, txtBarcode, txtCodTitolo, txtCodInforete,
                                                      txtCodCollezione, txtCodBanded, txtCodMultied, txtScadenzaResa, txtUsciteTot,
                                                      txtScortaMin, txtPub50, txtEditore, cboSottoEditore, cboCategoria,
                                                      cboPeriodicita, cboTipoProdotto, cboDL})
        c->setEnabled(aperto);
    // The numeric fields are text in CTitolo too, so they are shown exactly as held and only
    // checked at the save.
    const std::pair<QLineEdit*, QString> caselle[] = {
        {txtTitolo, Titolo.Testata},
        {txtSottotitolo, Titolo.Sottotitolo},
        {txtBarcode, Titolo.BarcodeTitolo},
        {txtCodTitolo, Titolo.CodiceTestata},
        {txtCodInforete, Titolo.CodiceInfoRete},
        {txtCodCollezione, Titolo.CodiceCollezione},
        {txtCodBanded, Titolo.CodiceBandedAssociato},
        {txtCodMultied, Titolo.CodiceMultiedizione},
        {txtScadenzaResa, Titolo.GiorniScadenzaResa},
        {txtUsciteTot, Titolo.NumeroUsciteTotali},
        {txtScortaMin, Titolo.Scortaminima},
        {txtPub50, Titolo.Pubblicazione50},
        {txtLocazione, Titolo.LocazioneScaffale},
        {txtDescEdicola, Titolo.DescrizioneAggEdicola},
    };
    for (const auto& [casella, testo] : caselle)
        casella->setText(testo);
    // Without an existing title the box holds a prompt in place of a name; the save does not read
    // this text, as the publisher is held by key.
    txtEditore->setText(Titolo.Esiste ? Titolo.Editore : QStringLiteral("Selezionare un Editore..."));

    // The lists are filled before anything is selected, because findData only finds entries
    // already loaded. Each filler also receives the stored key.
    TipoProdottoLoad(cboTipoProdotto, Titolo.IDTipoProdotto.memorizzato);
    SegmentiMercatoLoad(cboCategoria, Titolo.IDSegmentoMercato.memorizzato);
    PeriodicitaLoad(cboPeriodicita, Titolo.IDPeriodicita.memorizzato);
    SottoEditoriLoad(cboSottoEditore, false, Titolo.IDSottoEditore.memorizzato, true);
    DLLoad(cboDL, false, Titolo.IDDL.memorizzato);
    // A new title starts on the first entry of each list; a stored key that matches no entry
    // leaves its list without a selection (the distributors' list takes its first).
    seleziona(cboTipoProdotto, Titolo.IDTipoProdotto, nuovo);
    seleziona(cboCategoria, Titolo.IDSegmentoMercato, nuovo);
    seleziona(cboPeriodicita, Titolo.IDPeriodicita, nuovo);
    seleziona(cboSottoEditore, Titolo.IDSottoEditore, nuovo);
    // Unlike the other lists, this one falls back to its first entry when the stored key is
    // missing, and is left without a selection only when it is empty.
    if (nuovo || cboDL->findData(Titolo.IDDL.memorizzato) < 0)
        cboDL->setCurrentIndex(cboDL->count() > 0 ? 0 : -1);
    else
        cboDL->setCurrentIndex(cboDL->findData(Titolo.IDDL.memorizzato));
}

// Works on a copy, so a refused or failed save leaves Titolo as it was, and stored keys and
// further attempts still start from the loaded state. The publisher needs no line here: its key is
// already in Titolo and comes with the copy.
bool frmTitolo::TitoloSave()
{
    if (!mLetto)
        return false;
    CTitolo t = Titolo;
    t.IDProd = IDProd;
    t.Testata = txtTitolo->text();
    t.Sottotitolo = txtSottotitolo->text();
    t.BarcodeTitolo = txtBarcode->text();
    t.CodiceTestata = txtCodTitolo->text();
    t.CodiceInfoRete = txtCodInforete->text();
    t.CodiceCollezione = txtCodCollezione->text();
    t.CodiceBandedAssociato = txtCodBanded->text();
    t.CodiceMultiedizione = txtCodMultied->text();
    t.GiorniScadenzaResa = txtScadenzaResa->text();
    t.NumeroUsciteTotali = txtUsciteTot->text();
    t.Scortaminima = txtScortaMin->text();
    t.LocazioneScaffale = txtLocazione->text();
    t.DescrizioneAggEdicola = txtDescEdicola->text();
    t.IDSottoEditore = daLista(cboSottoEditore, Titolo.IDSottoEditore.memorizzato);
    t.IDSegmentoMercato = daLista(cboCategoria, Titolo.IDSegmentoMercato.memorizzato);
    t.IDPeriodicita = daLista(cboPeriodicita, Titolo.IDPeriodicita.memorizzato);
    t.IDTipoProdotto = daLista(cboTipoProdotto, Titolo.IDTipoProdotto.memorizzato);
    t.IDDL = daLista(cboDL, Titolo.IDDL.memorizzato);
    // The check runs before any write. A set campo names the offending field and, through the
    // short circuit, keeps the database save from being tried.
    mRespinto = t.Controlla();
    if (mRespinto.campo || !t.TitoloSave())
        return false;
    // Only after a successful save does the copy become the current title; its key goes back to
    // IDProd, where the opener and the print read it.
    Titolo = t;
    IDProd = t.IDProd;
    return true;
}

// Three outcomes: a field check that fails returns with the window open, a refused save adds a
// message, and a good save closes.
void frmTitolo::cmdSalva_Click()
{
    if (!CampiControlla(this))
        return;
    // TitoloSave can return before it reaches its check, and the reason from an earlier attempt
    // would then be shown again.
    mRespinto = {};
    if (!TitoloSave()) {
        // What the user can correct is told, and its box takes the focus.
        QString testo = QStringLiteral("Impossibile completare l'operazione.");
        if (!mRespinto.messaggio.isEmpty())
            testo += QLatin1Char('\n') + mRespinto.messaggio;
        MsgBox(testo, vbExclamation, QStringLiteral("Salva Titolo"));
        // Maps the fields that Controlla may name to their boxes. If campo is
        // &CTitolo::Scortaminima, txtScortaMin gets the focus with its text selected, ready to be
        // overtyped. With no campo, or one not listed, no box matches and the focus is not moved.
        const std::pair<QString CTitolo::*, QLineEdit*> caselle[] = {
            {&CTitolo::GiorniScadenzaResa, txtScadenzaResa}, {&CTitolo::NumeroUsciteTotali, txtUsciteTot}, {&CTitolo::Scortaminima, txtScortaMin}};
        for (const auto& [campo, box] : caselle)
            if (campo == mRespinto.campo) {
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
            }
        return;
    }
    // Set before the window closes, since the opener reads it once the modal call returns.
    ret = true;
    accept();
}

// F8 reaches this from the whole window, even with the publisher box locked, so the lock is tested
// here and not left to the box. The chosen key goes directly into Titolo.IDEditore and is stored
// only by a later save; loading again discards it.
void frmTitolo::EditoreSearch()
{
    if (!txtEditore->isEnabled())
        return;
    SoggettoSearch(SoggettiElenco{}, txtEditore, Titolo.IDEditore, false, QStringLiteral("ET"));
}

void frmTitolo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8) {
        EditoreSearch();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Installed on the publisher box and the two shop fields. It opens the picker on a double click in
// the former and handles F8 in all three.
bool frmTitolo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == txtEditore) {
        EditoreSearch();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F8) {
            // Goes through keyPressEvent so that F8 has a single meaning wherever it is typed;
            // returning true keeps the key from arriving there a second time.
            keyPressEvent(key);
            return true;
        }
    }
    return FinestraDialogo::eventFilter(watched, event);
}
