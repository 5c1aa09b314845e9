/*
 * Shows one issue of a title on two pages and stores what the operator may change in it. Two
 * tables drive the window: kCaselle ties the text boxes and kDate the date boxes to fields of
 * Uscita, and the constructor, Mostra, SetContols and Leggi all loop over them, so layout,
 * display, locking and reading stay in agreement. UscitaLoad hands the opener's keys to Uscita,
 * loads it and shows it; a save goes the other way, from the boxes through the checks to
 * UscitaSave. IDUscita, IDProd and Nuovo must therefore be set before Caricamento runs.
 */
#include "catalogue/frmUscita.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogue/CatalogoPrint.h"
#include "core/CampiControllo.h"
#include "core/ConnectionStrings.h"
#include "core/DataDigitabile.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportEngine.h"

namespace {

const QString kFoto = QStringLiteral("frmFoto");
const QString kNote = QStringLiteral("frmEditorialeInfo");
const QString kRespinte = QStringLiteral("frmResaRespinta");
// Stands for "no date", since a QDateEdit always holds one. Mostra puts it in place of an invalid
// value, the boxes take it as their minimum so that they can hold it, and Leggi passes it on to
// Uscita as an ordinary date.
const QDate kNessunaData(1900, 1, 1);

// How a box shows its value.
enum Formato { Testo, Importo, Decimali3, Decimali6, Numero };
// When a box takes typing: always (what every save stores, and the computed deadline), only while
// an issue is being made (what only its creation stores), never.
enum Apertura { Sempre, Creazione, Mai };

// One row for each text box. The pointers to members let a static table name a box and its field
// without an instance: the methods reach them as this->*c.membro and Uscita.*c.campo. The order of
// the rows is also the order in which the boxes are laid out within a frame.
struct Casella {
    QLineEdit* frmUscita::* membro;
    const char* nome;
    // Empty: the box joins the latest row of its frame, so it must come right after the box it
    // completes. Read as UTF-8, because some captions carry accents.
    const char* etichetta;
    // Index into the constructor's frames; below 5 is page 1, and cmdSave_Click relies on the same
    // limit to find the page of a box.
    int riquadro;
    QString CUscita::* campo;  // nullptr: shown from elsewhere or empty
    Formato formato;
    Apertura apertura;
    int lunghezza;  // 0: no limit
};

// Frames: 0 identification, 1 prices, 2 supplies, 3 returns, 4 deposit account (page 1);
// 5 banded, 6 vouchers, 7 the title's data (page 2).
const Casella kCaselle[] = {
    {&frmUscita::txtTestata, "txtTestata", "Titolo:", 0, &CUscita::Testata, Testo, Mai, 0},
    {&frmUscita::txtNumeroCopertina, "txtNumeroCopertina", " Numero Copertina:", 0, &CUscita::NumeroCopertina, Testo, Creazione, 8},
    {&frmUscita::txtNumeroConInserti, "txtNumeroConInserti", "Numero Con Inserti:", 0, &CUscita::NumeroConInserti, Testo, Creazione, 0},
    {&frmUscita::txtDescInserti, "txtDescInserti", "", 0, &CUscita::DescrizioneInserti, Testo, Creazione, 0},
    {&frmUscita::txtNoteNumDL, "txtNoteNumDL", "Note Distributore:", 0, &CUscita::notenumerodistributore, Testo, Creazione, 0},
    {&frmUscita::txtNoteNumEdicola, "txtNoteNumEdicola", "Note Edicola:", 0, &CUscita::NoteNumeroEdicola, Testo, Sempre, 30},
    {&frmUscita::txtBarcode, "txtBarcode", "Barcode:", 0, &CUscita::BarcodeAddon, Testo, Sempre, 18},
    {&frmUscita::txtNumeroFattura50, "txtNumeroFattura50", "Numero Fatturato 50%:", 0, &CUscita::NumeroFatt50, Testo, Creazione, 0},
    {&frmUscita::txtPrezzoCopertina, "txtPrezzoCopertina", "Copertina:", 1, &CUscita::PrezzoCopertinaEuroDistributore, Importo, Creazione, 0},
    {&frmUscita::txtPrezzoCessione, "txtPrezzoCessione", "Cessione:", 1, &CUscita::PrezzoCessione, Decimali6, Creazione, 0},
    {&frmUscita::txtPrezzoNetto, "txtPrezzoNetto", "Prezzo Netto:", 1, &CUscita::PrezzoNetto, Decimali6, Creazione, 0},
    {&frmUscita::txtScontoEdicola, "txtScontoEdicola", "Sconto Edicola:", 1, &CUscita::ScontoEdicola, Decimali3, Creazione, 0},
    {&frmUscita::txtSovrapprezzo, "txtSovrapprezzo", "Sovrapprezzo:", 1, &CUscita::SovraprezzoEuro, Decimali6, Creazione, 0},
    {&frmUscita::txtScorporoIVA, "txtScorporoIVA", "Scorporo IVA:", 1, &CUscita::ScorporoIVA, Decimali3, Creazione, 0},
    {&frmUscita::txtSovrascontoNatale, "txtSovrascontoNatale", "Sovrasconto Natale:", 1, &CUscita::SovrascontoNatale, Testo, Creazione, 0},
    {&frmUscita::txtPercentualeSovrascontoNatale, "txtPercentualeSovrascontoNatale", "% Sovrasconto:", 1,
     &CUscita::PercentualeSovrascontoNatale, Numero, Creazione, 0},
    {&frmUscita::txtPrezzoVenditaExtra, "txtPrezzoVenditaExtra", "Prezzo Vendita Extra:", 1, &CUscita::PrezzoVenditaExtra, Importo, Sempre, 0},
    {&frmUscita::txtCopieFornite, "txtCopieFornite", "Copie :", 2, &CUscita::CopieFornite, Numero, Creazione, 0},
    {&frmUscita::txtGiacenza, "txtGiacenza", "Giacenza :", 2, &CUscita::Giacenza, Numero, Creazione, 0},
    {&frmUscita::txtMaterialePubblicitario, "txtMaterialePubblicitario", "Copie Espositori :", 2, &CUscita::MaterialePubblicitario, Numero, Creazione, 0},
    {&frmUscita::txtCopieArrivateIniziali, "txtCopieArrivateIniziali", "Copie Prima Distribuzione :", 2,
     &CUscita::CopieArrivateInizialmenteInBolla, Numero, Creazione, 0},
    {&frmUscita::txtNumeroDistribuzione, "txtNumeroDistribuzione", "Numero Distribuzioni :", 2, &CUscita::NumeroDistribuzione, Numero, Creazione, 0},
    {&frmUscita::txtCopieRese, "txtCopieRese", "Copie Resa:", 3, &CUscita::CopieRese, Numero, Creazione, 0},
    {&frmUscita::txtCopieUltimaResa, "txtCopieUltimaResa", "Copie Ultima Resa:", 3, &CUscita::CopieUltimaResa, Numero, Creazione, 0},
    {&frmUscita::txtCopieUltimissimaResa, "txtCopieUltimissimaResa", "Copie Ultimissima Resa:", 3, &CUscita::CopieUltimissimaResa, Numero, Creazione, 0},
    {&frmUscita::txtCopieResaExtra, "txtCopieResaExtra", "Copie Resa Extra:", 3, &CUscita::CopieResaExtra, Numero, Creazione, 0},
    {&frmUscita::txtCopieReseRiscontrate, "txtCopieReseRiscontrate", "Copie Rese Riscontrate:", 3, &CUscita::CopieReseRiscontrate, Numero, Creazione, 0},
    {&frmUscita::txtCopieEsu, "txtCopieEsu", "Copie Esuberanza:", 3, &CUscita::CopieEsu, Numero, Creazione, 0},
    {&frmUscita::txtResaRespinta, "txtResaRespinta", "Copie Resa Respinta:", 3, &CUscita::ResaRespinta, Numero, Mai, 0},
    {&frmUscita::txtCopieContoDeposito, "txtCopieContoDeposito", "Copie Conto Deposito:", 4, &CUscita::CopieCCdep, Numero, Creazione, 0},
    {&frmUscita::txtFascicoloGuidaPaccotto, "txtFascicoloGuidaPaccotto", "Fascicolo Guida Pacc.:", 5, &CUscita::FascicoloGuidaPaccotti, Testo, Sempre, 0},
    {&frmUscita::txtCodiceBuono, "txtCodiceBuono", "Codice :", 6, &CUscita::CodiceBuono, Testo, Creazione, 0},
    {&frmUscita::txtDescrizioneBuonoSconto, "txtDescrizioneBuonoSconto", "Descrizione :", 6, &CUscita::DescrizioneBuonoSconto, Testo, Creazione, 0},
    {&frmUscita::txtUltimoNumero, "txtUltimoNumero", "Ultimo Numero con Buoni:", 6, &CUscita::UltNum, Testo, Creazione, 0},
    {&frmUscita::txtPrezzoBuonoSconto, "txtPrezzoBuonoSconto", "Prezzo :", 6, &CUscita::PrezzoBuonoScontoEuro, Numero, Creazione, 0},
    {&frmUscita::txtCopieReseBuono, "txtCopieReseBuono", "Copie Rese:", 6, &CUscita::CopieResaBuono, Numero, Creazione, 0},
    {&frmUscita::txtCodTitolo, "txtCodTitolo", "Codice Titolo:", 7, &CUscita::CodiceTestata, Testo, Mai, 0},
    {&frmUscita::txtCodInforete, "txtCodInforete", "Codice Inforete:", 7, &CUscita::CodiceInfoRete, Testo, Mai, 0},
    {&frmUscita::txtTitolo, "txtTitolo", "Titolo:", 7, &CUscita::Testata, Testo, Mai, 0},
    {&frmUscita::txtSottotitolo, "txtSottotitolo", "Sottotitolo:", 7, &CUscita::Sottotitolo, Testo, Mai, 0},
    {&frmUscita::txtFIEGDL, "txtFIEGDL", "Distributore:", 7, &CUscita::UscitaDLCodiceFIEG, Testo, Mai, 0},
    {&frmUscita::txtDL, "txtDL", "", 7, &CUscita::UscitaDL, Testo, Mai, 0},
    {&frmUscita::txtCodEditore, "txtCodEditore", "Editore:", 7, &CUscita::UscitaEditoreCodiceFIEG, Testo, Mai, 0},
    {&frmUscita::txtEditore, "txtEditore", "", 7, &CUscita::UscitaEditore, Testo, Mai, 0},
    {&frmUscita::txtCodSottoEditore, "txtCodSottoEditore", "Sottoeditore:", 7, &CUscita::CodSottoEditore, Testo, Mai, 0},
    {&frmUscita::txtDescSottoEditore, "txtDescSottoEditore", "", 7, &CUscita::UscitaSottoEditore, Testo, Mai, 0},
    {&frmUscita::txtPeriodicita, "txtPeriodicita", "Periodicità:", 7, &CUscita::IDPeriodicita, Testo, Mai, 0},
    {&frmUscita::txtDescPeriodicita, "txtDescPeriodicita", "", 7, &CUscita::Periodicita, Testo, Mai, 0},
    {&frmUscita::txtCodCategoria, "txtCodCategoria", "Codice Categoria:", 7, &CUscita::IDSegmentoMercato, Testo, Mai, 0},
    {&frmUscita::txtDescCategoria, "txtDescCategoria", "", 7, &CUscita::SegmentoMercato, Testo, Mai, 0},
    {&frmUscita::txtTipoProdotto, "txtTipoProdotto", "Tipo Prodotto:", 7, &CUscita::IDTipoProdotto, Testo, Mai, 0},
    {&frmUscita::txtDescTipoProdotto, "txtDescTipoProdotto", "", 7, &CUscita::TipoProdotto, Testo, Mai, 0},
    {&frmUscita::txtTipoUscita, "txtTipoUscita", "Tipo Uscita:", 7, nullptr, Testo, Mai, 0},
    {&frmUscita::txtUscita, "txtUscita", "", 7, nullptr, Testo, Mai, 0},
    {&frmUscita::txtCodCollezione, "txtCodCollezione", "Codice Collezione:", 7, &CUscita::CodiceCollezione, Testo, Mai, 0},
    {&frmUscita::txtCodBanded, "txtCodBanded", "Codice Banded:", 7, &CUscita::CodiceBanded, Testo, Mai, 0},
    {&frmUscita::txtCodMultied, "txtCodMultied", "Codice Multiedizione:", 7, &CUscita::CodiceMultiedizione, Testo, Mai, 0},
    {&frmUscita::txtIDProdotto, "txtIDProdotto", "IDProdotto:", 7, &CUscita::IDProdotto, Testo, Creazione, 0},
    {&frmUscita::txtIDAssociazione, "txtIDAssociazione", "Desc Associazione:", 7, &CUscita::IDAssociazione, Testo, Mai, 0},
    {&frmUscita::txtDescAssociazione, "txtDescAssociazione", "", 7, &CUscita::DescAssociazione, Testo, Mai, 0},
    {&frmUscita::txtScadenzaResa, "txtScadenzaResa", "Giorni Scadenza Resa:", 7, &CUscita::GiorniScadResa, Numero, Mai, 0},
    {&frmUscita::Textdatascadenzaresa, "Textdatascadenzaresa", "", 7, &CUscita::DataScadenzaResa, Testo, Sempre, 0},
};


// One row for each date box, used through pointers to members in the same way as Casella.
struct Data {
    QDateEdit* frmUscita::* membro;
    const char* nome;
    const char* etichetta;
    int riquadro;
    QDateTime CUscita::* campo;
    // It also opens the box for typing in a new issue; a date with false, such as
    // dtpDataResaRespinta, is only shown.
    bool salvata;  // stored when an issue is made
    QLineEdit* frmUscita::* dopo;  // the box it follows, as its copies; nullptr: at its frame's end
};

// A date with a dopo is created when the constructor reaches that box in kCaselle, the others
// after the loop. A dopo that matches no row there would leave the date without a widget, while
// Mostra, SetContols and Leggi use the pointer of every row.
const Data kDate[] = {
    {&frmUscita::dtpDataUscita, "dtpDataUscita", "Data Uscita:", 2, &CUscita::DataUscita, true, &frmUscita::txtCopieFornite},
    {&frmUscita::dtpDataResa, "dtpDataResa", "Data Resa:", 3, &CUscita::DataResa, true, &frmUscita::txtCopieRese},
    {&frmUscita::dtpDataUltimaResa, "dtpDataUltimaResa", "Data Ultima Resa:", 3, &CUscita::DataUltimaResa, true,
     &frmUscita::txtCopieUltimaResa},
    {&frmUscita::dtpDataUltimissimaResa, "dtpDataUltimissimaResa", "Data Ultimissima :", 3, &CUscita::DataUltimissimaResa, true,
     &frmUscita::txtCopieUltimissimaResa},
    {&frmUscita::dtpDataResaExtra, "dtpDataResaExtra", "Data Resa Extra:", 3, &CUscita::DataResaExtra, true,
     &frmUscita::txtCopieResaExtra},
    {&frmUscita::dtpDataEsuberanza, "dtpDataEsuberanza", "Data Esuberanza:", 3, &CUscita::DataEsu, true, &frmUscita::txtCopieEsu},
    {&frmUscita::dtpDataResaRespinta, "dtpDataResaRespinta", "Data R.Respinta:", 3, &CUscita::DataResaRespinta, false,
     &frmUscita::txtResaRespinta},
    {&frmUscita::dtpDatapresFattContoDeposito, "dtpDatapresFattContoDeposito", "Data Presunta Fatturazione Conto Deposito:", 4,
     &CUscita::DataPresuntaFattCD, true, nullptr},
    {&frmUscita::dtpDataFattContoDeposito, "dtpDataFattContoDeposito", "Data Fatturazione Conto Deposito:", 4,
     &CUscita::DataFattContoDeposito, true, nullptr},
    {&frmUscita::dtpDataInizioPromozione, "dtpDataInizioPromozione", "Data Inizio Promozione:", 6, &CUscita::DataInizioPromozione, true,
     &frmUscita::txtDescrizioneBuonoSconto},
    {&frmUscita::dtpDataResaBuono, "dtpDataResaBuono", "Data Resa :", 6, &CUscita::DataResaBuono, true, &frmUscita::txtCopieReseBuono},
};

// Turns a stored text into what the box shows. Only the three decimal formats are rewritten; Testo
// and Numero pass through as they are.
QString mostra(const QString& valore, Formato formato)
{
    // Filled by the parse in the condition below, which is reached only for a decimal format with
    // some text. An empty or unreadable value is returned untouched, so the operator sees what is
    // stored instead of a made-up zero.
    Currency n;
    if (formato == Testo || formato == Numero || valore.isEmpty() || !Currency::parse(valore, &n))
        return valore;
    switch (formato) {
    case Importo: return FormatImporto(n);
    case Decimali3: return FormatDecimali3(n);
    case Decimali6: return FormatDecimali6(n);
    default: return valore;
    }
}

}  // namespace

// Builds both pages from the tables. The frames come first, then the boxes in table order with
// their dates, then the buttons, and last the page layouts that put the frames in columns.
frmUscita::frmUscita(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmUscita"));
    setModal(true);
    tabPagine = new QTabWidget(this);
    auto* pagina1 = new QWidget(tabPagine);
    auto* pagina2 = new QWidget(tabPagine);
    tabPagine->addTab(pagina1, QStringLiteral("Pagina 1"));
    tabPagine->addTab(pagina2, QStringLiteral("Pagina 2"));

    // One title for each frame, by the same index as riquadro; frames 0 and 7 have none.
    const char* titoli[] = {"", "Prezzi EURO", "Forniture", "Rese", "Conto Deposito", "Dati Banded", "Dati Buoni Sconto", ""};
    QGroupBox* riquadri[8];
    QFormLayout* moduli[8];
    for (int r = 0; r < 8; ++r) {
        riquadri[r] = new QGroupBox(QString::fromLatin1(titoli[r]), r < 5 ? pagina1 : pagina2);
        moduli[r] = new QFormLayout(riquadri[r]);
        moduli[r]->setVerticalSpacing(3);
    }
    // Each box on a row of its frame; a box without a caption (a code's description) stands on the
    // row of its code, and a date follows the copies it dates.
    QHBoxLayout* ultimaRiga[8] = {};
    // Starts a new row in frame r. The field goes inside a horizontal layout, not straight into
    // the form, so that a later box without a caption can be added beside it; ultimaRiga remembers
    // that layout.
    auto riga = [&](int r, const QString& etichetta, QWidget* campo) {
        auto* h = new QHBoxLayout;
        h->addWidget(campo, 1);
        moduli[r]->addRow(etichetta, h);
        ultimaRiga[r] = h;
    };
    // Creates the widget of one kDate row and stores it in its member. It goes through riga, so it
    // takes a row of its own and becomes the latest row of the frame.
    auto data = [&](const Data& d) {
        auto* e = new QDateEdit(riquadri[d.riquadro]);
        e->setObjectName(QString::fromLatin1(d.nome));
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setMinimumDate(kNessunaData);
        e->setCalendarPopup(true);
        DataDigitabile(e);
        this->*d.membro = e;
        riga(d.riquadro, QString::fromUtf8(d.etichetta), e);
    };
    // Created before the loop because the loop places it, right after txtCopieReseRiscontrate. It
    // is display only: Mostra sets it and Leggi does not read it.
    chkEsaurito = new QCheckBox(riquadri[3]);
    chkEsaurito->setObjectName(QStringLiteral("chkEsaurito"));
    chkEsaurito->setEnabled(false);
    for (const Casella& c : kCaselle) {
        auto* t = new QLineEdit(riquadri[c.riquadro]);
        t->setObjectName(QString::fromLatin1(c.nome));
        if (c.lunghezza > 0)
            LimiteDigitazioneSet(t, c.lunghezza);
        if (c.formato != Testo)
            t->setAlignment(Qt::AlignRight);
        // The shop's own values are open in every issue; the deadline beside the days is computed.
        if (c.apertura == Sempre)
            t->setStyleSheet(c.membro == &frmUscita::Textdatascadenzaresa ? QStringLiteral("QLineEdit { background: #FF8080; }")
                                                                           : QStringLiteral("QLineEdit { background: #FFFFC0; }"));
        // The member is set before the dates and the column checks below, which reach the box
        // through it.
        this->*c.membro = t;
        // A text shows whole: a title, a barcode of 18 digits; a code leaves the room to its description.
        if (c.formato == Testo)
            t->setMinimumWidth(t->fontMetrics().averageCharWidth() * 18);
        // txtDL, for example, has no caption and follows txtFIEGDL in frame 7, so both share the
        // row "Distributore:", the code with stretch 1 and the description with stretch 3. Were
        // such a box the first of its frame, there would be no row to join and it would get one of
        // its own.
        if (*c.etichetta == 0 && ultimaRiga[c.riquadro]) {
            // Item 0 is the field that riga put in the row. As a text box it was given a minimum
            // width of 18 characters, which is now cut to 6 to leave room for the description.
            QWidget* codice = ultimaRiga[c.riquadro]->itemAt(0)->widget();
            if (codice)
                codice->setMinimumWidth(codice->fontMetrics().averageCharWidth() * 6);
            ultimaRiga[c.riquadro]->setStretch(0, 1);
            ultimaRiga[c.riquadro]->addWidget(t, 3);
        } else {
            riga(c.riquadro, QString::fromUtf8(c.etichetta), t);
        }
        // Creating the date here, while its box is the latest one, is what puts it directly below
        // its copies: dtpDataResa comes after txtCopieRese and before txtCopieUltimaResa.
        for (const Data& d : kDate)
            if (d.dopo == c.membro)
                data(d);
        if (c.membro == &frmUscita::txtCopieReseRiscontrate)
            riga(3, QStringLiteral("Esaurito:"), chkEsaurito);
    }
    // These are the two dates of the deposit account, which land below txtCopieContoDeposito
    // because the loop above has already placed it.
    for (const Data& d : kDate)
        if (!d.dopo)
            data(d);
    // The boxes of the columns with a width: a longer text, pasted, is refused by the save naming the box.
    const std::pair<QLineEdit* frmUscita::*, const char*> colonne[] = {
        {&frmUscita::txtBarcode, "BarcodeAddon"},
        {&frmUscita::txtFascicoloGuidaPaccotto, "FascicoloGuidaPaccotti"},
        {&frmUscita::txtIDProdotto, "IDProdotto"},
    };
    // The inner loop only looks up the caption of the box, so that the name used in a refusal
    // comes from the same table as the label on the screen.
    for (const auto& [membro, colonna] : colonne)
        for (const Casella& c : kCaselle)
            if (c.membro == membro)
                CampoColonnaControllato(this->*membro, "Uscite", colonna, CampoNome(QString::fromUtf8(c.etichetta)));
    // These two have no field in Uscita, so Mostra leaves them empty; they are disabled as well as
    // read-only.
    for (QLineEdit* t : {txtTipoUscita, txtUscita})
        t->setEnabled(false);
    FocusHighlightAttach(txtFascicoloGuidaPaccotto);

    // Auto-default is turned off because QDialog would otherwise treat one of these buttons as its
    // default and press it when Enter is typed in a box.
    auto pulsante = [this](const char* testo, const char* nome, QWidget* dove) {
        auto* b = new QPushButton(QString::fromUtf8(testo), dove);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    cmdFoto = pulsante("&Foto Uscita ...", "cmdFoto", riquadri[0]);
    cmdEdicolaInfo = pulsante("&Note Edicola ...", "cmdEdicolaInfo", riquadri[0]);
    auto* extra = new QHBoxLayout;
    extra->addWidget(cmdFoto);
    extra->addWidget(cmdEdicolaInfo);
    moduli[0]->addRow(extra);
    // These four belong to the window and not to a page, so they stay in reach whichever tab is in
    // front.
    cmdPrint = pulsante("S&tampa", "cmdPrint", this);
    cmdReseRespinte = pulsante("Rese Respinte", "cmdReseRespinte", this);
    cmdSave = pulsante("&Salva", "cmdSave", this);
    cmdESC = pulsante("Chiudi", "cmdESC", this);

    // Page 1 has three columns: identification above prices, supplies above the deposit account,
    // and returns alone. The stretch that closes each column takes the spare height, so the frames
    // stay at the top.
    auto* p1 = new QHBoxLayout(pagina1);
    auto* p1a = new QVBoxLayout;
    p1a->addWidget(riquadri[0]);
    p1a->addWidget(riquadri[1]);
    p1a->addStretch(1);
    // The long captions of the deposit account stand above their dates, so the page fits 1024 px.
    moduli[4]->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto* p1b = new QVBoxLayout;
    p1b->addWidget(riquadri[2]);
    p1b->addWidget(riquadri[4]);
    p1b->addStretch(1);
    auto* p1c = new QVBoxLayout;
    p1c->addWidget(riquadri[3]);
    p1c->addStretch(1);
    p1->addLayout(p1a);
    p1->addLayout(p1b);
    p1->addLayout(p1c);
    auto* p2 = new QHBoxLayout(pagina2);
    auto* p2a = new QVBoxLayout;
    p2a->addWidget(riquadri[5]);
    p2a->addWidget(riquadri[6]);
    p2a->addStretch(1);
    p2->addLayout(p2a);
    p2->addWidget(riquadri[7]);
    auto* fondo = new QHBoxLayout;
    fondo->addStretch(1);
    for (QPushButton* b : {cmdPrint, cmdReseRespinte, cmdSave, cmdESC})
        fondo->addWidget(b);
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabPagine, 1);
    v->addLayout(fondo);

    connect(cmdSave, &QPushButton::clicked, this, &frmUscita::cmdSave_Click);
    connect(cmdESC, &QPushButton::clicked, this, &frmUscita::cmdESC_Click);
    connect(cmdFoto, &QPushButton::clicked, this, &frmUscita::cmdFoto_Click);
    connect(cmdEdicolaInfo, &QPushButton::clicked, this, &frmUscita::cmdEdicolaInfo_Click);
    connect(cmdReseRespinte, &QPushButton::clicked, this, &frmUscita::cmdReseRespinte_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmUscita::cmdPrint_Click);
}

frmUscita::~frmUscita() = default;

// Each showing starts from the first page with the issue read anew, whatever the last one left in
// the boxes.
void frmUscita::Caricamento()
{
    tabPagine->setCurrentIndex(0);
    UscitaLoad();
}

// Left at true, Nuovo would turn the next showing into the making of a new issue, through
// UscitaLoad, for an opener that sets only IDUscita.
void frmUscita::Chiusura()
{
    Nuovo = false;
}

QWidget* frmUscita::PrimoCampo() const
{
    // A new issue starts from its cover number.
    return NuovaUscita() ? txtNumeroCopertina : FinestraDialogo::PrimoCampo();
}

// Decides which boxes are open, which buttons work and whether CheckDati runs. It asks Uscita and
// not the window's own Nuovo, so the answer is valid only after UscitaLoad; an issue that Uscita
// does not mark as Esistente is treated as new too.
bool frmUscita::NuovaUscita() const
{
    return Uscita.Nuovo || !Uscita.Esistente;
}

// Also run again after the rejected copies have changed. The order matters: the keys go in before
// UscitaCarica, and SetContols comes after it because it depends on the flags of Uscita.
bool frmUscita::UscitaLoad()
{
    setWindowTitle(ProgramTitle() + QStringLiteral(" - Dettagli Uscita"));
    Uscita.IDUscita = IDUscita;
    Uscita.IDProd = IDProd;
    Uscita.Nuovo = Nuovo;
    // The outcome is kept because cmdSave_Click refuses to store while it is false: boxes filled
    // after a failed read must not overwrite the issue.
    mLetto = Uscita.UscitaCarica();
    Mostra();
    SetContols();
    return mLetto;
}

// Writes every box, also those without a field or value, so nothing of an issue shown earlier
// remains on the screen.
void frmUscita::Mostra()
{
    for (const Casella& c : kCaselle)
        (this->*c.membro)->setText(c.campo ? mostra(Uscita.*c.campo, c.formato) : QString());
    for (const Data& d : kDate) {
        const QDateTime v = Uscita.*d.campo;
        (this->*d.membro)->setDate(v.isValid() ? v.date() : kNessunaData);
    }
    chkEsaurito->setChecked(Uscita.Esaurito);
}

void frmUscita::SetContols()
{
    // What an existing issue would not store stays closed, so nothing typed is dropped in silence.
    const bool nuova = NuovaUscita();
    // In an existing issue txtBarcode (Sempre) stays open while txtCopieRese (Creazione) is
    // closed; in a new one both are open, and txtTestata (Mai) is closed either way. Read-only and
    // not disabled, so the text can still be selected and copied.
    for (const Casella& c : kCaselle)
        (this->*c.membro)->setReadOnly(c.apertura == Mai || (c.apertura == Creazione && !nuova));
    // The dates have no counterpart of Sempre: in an existing issue all of them are closed.
    for (const Data& d : kDate)
        (this->*d.membro)->setReadOnly(!(d.salvata && nuova));
    // The photo, the notes and the rejected copies belong to an issue that exists, not to one being made.
    cmdFoto->setEnabled(!nuova && WindowRegistry::has(kFoto));
    // The button also stays closed when no window is registered under that name, since there would
    // be nothing to open.
    cmdEdicolaInfo->setEnabled(!nuova && WindowRegistry::has(kNote));
    cmdReseRespinte->setEnabled(!nuova && WindowRegistry::has(kRespinte));
}

// The reverse of Mostra. Boxes marked Mai are skipped, so their fields keep what was loaded. Those
// marked Creazione are read even in an existing issue, where they are closed and still hold the
// text that Mostra gave them.
void frmUscita::Leggi()
{
    for (const Casella& c : kCaselle)
        if (c.campo && c.apertura != Mai)
            Uscita.*c.campo = (this->*c.membro)->text();
    // dtpDataResaRespinta is not stored, so its field keeps the loaded value. The others lose any
    // time of day: the field becomes the start of the chosen day.
    for (const Data& d : kDate)
        if (d.salvata)
            Uscita.*d.campo = (this->*d.membro)->date().startOfDay();
}

// Checks, reads, checks again and stores. The window closes only when all of it succeeds; after a
// failure it stays open with the typed values, so they can be corrected.
void frmUscita::cmdSave_Click()
{
    // A date still being typed or a text longer than its column is refused before anything is read.
    if (!CampiControlla(this))
        return;
    Leggi();
    // The checks guard what a new issue stores; an existing issue stores none of it, and its boxes
    // cannot be corrected there. What every save stores is checked every time.
    CUscita::Controllo esito;
    // The conditions run from left to right and stop at the first failure, so esito describes the
    // check that failed. When the issue was never read, mLetto stops everything, esito stays as
    // created and no check is run. For an existing issue CheckDati is skipped and only
    // CheckValoriEdicola decides.
    bool fatto = mLetto && (!NuovaUscita() || Uscita.CheckDati(&esito)) && Uscita.CheckValoriEdicola(&esito);
    // Shown again from Uscita whether or not the checks passed, so the box and the field agree
    // even if a check rewrote the value.
    txtPrezzoBuonoSconto->setText(Uscita.PrezzoBuonoScontoEuro);
    fatto = fatto && Uscita.UscitaSave();
    if (!fatto) {
        // The general sentence stands alone when no check left a message, as when the checks pass
        // but UscitaSave fails.
        QString testo = QStringLiteral("Impossibile Completare l'operazione");
        if (!esito.messaggio.isEmpty())
            testo += QLatin1Char('\n') + esito.messaggio;
        MsgBox(testo, vbExclamation | vbOKOnly, QStringLiteral("Attenzione"));
        // The box to correct, on its page.
        for (const Casella& c : kCaselle)
            if (esito.campo && c.campo == esito.campo && c.apertura != Mai) {
                // The page comes to the front first, because a box on a hidden page cannot take
                // the focus. A refused txtCodiceBuono is in frame 6, so index 1 is shown;
                // txtBarcode, in frame 0, gives index 0. Boxes marked Mai are passed over, as the
                // operator could not correct them.
                tabPagine->setCurrentIndex(c.riquadro < 5 ? 0 : 1);
                (this->*c.membro)->setFocus(Qt::OtherFocusReason);
                (this->*c.membro)->selectAll();
                break;
            }
        return;
    }
    // Taken back from Uscita after the save, so that a key set there while storing a new issue
    // reaches the opener.
    IDUscita = Uscita.IDUscita;
    // The subtitle picker forgets its issue here as it does in cmdESC_Click. The property is set
    // by name and only if that window already exists; it is not created for this.
    if (QWidget* sottotitoli = WindowRegistry::existing(QStringLiteral("frmSottoTitoloSearch")))
        sottotitoli->setProperty("IDUscita", 0);
    // Set before closing, so the opener finds it when the window returns. The qualified call goes
    // straight to QDialog, past any override of accept.
    ret = true;
    QDialog::accept();
}

void frmUscita::cmdESC_Click()
{
    // The issues window does not open again the issue its subtitle picker remembered.
    if (QWidget* sottotitoli = WindowRegistry::existing(QStringLiteral("frmSottoTitoloSearch")))
        sottotitoli->setProperty("IDUscita", 0);
    QDialog::reject();
}

void frmUscita::cmdFoto_Click()
{
    // The key and the mode travel as named properties; when no window comes back, nothing is
    // shown.
    if (QWidget* foto = Finestre::PreparaSegnalando("cmdFoto_Click", kFoto, {{"IDUscita", IDUscita}, {"Modify", true}}))
        Finestre::ModaleMostra(foto);
}

// Opens the notes window, then reads back the one column it shares with this window.
void frmUscita::cmdEdicolaInfo_Click()
{
    QWidget* note = Finestre::PreparaSegnalando("cmdEdicolaInfo_Click", kNote, {{"IDUscita", IDUscita}, {"Modify", true}});
    if (!note)
        return;
    Finestre::ModaleMostra(note);
    // The notes window may have changed the note: the box shows it again, so a save cannot put the old one back.
    Procedura("cmdEdicolaInfo_Click", [&] {
        // A failure throws before the two assignments below, so the field and the box both keep
        // the former note.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Only this column is read, not the whole issue through UscitaLoad, which would wipe out
        // what has been typed in the other boxes and not yet saved.
        const QVariant nota = ScalarOrThrow(cn, QStringLiteral("SELECT NoteNumeroEdicola FROM Uscite WHERE IDUscita = ?"), {IDUscita});
        Uscita.NoteNumeroEdicola = ColonnaTesto(nota);
        // The box must change along with the field, because Leggi copies the box over the field at
        // the next save.
        txtNoteNumEdicola->setText(Uscita.NoteNumeroEdicola);
    });
}

void frmUscita::cmdReseRespinte_Click()
{
    QWidget* respinte = Finestre::PreparaSegnalando("cmdReseRespinte_Click", kRespinte, {{"IDUscita", IDUscita}});
    // Only a window that reports a change leads to a new read. That read refills every box, so
    // values typed here and not yet saved give way to the stored ones.
    if (Finestre::ModaleRet(respinte))
        UscitaLoad();
}

void frmUscita::cmdPrint_Click()
{
    // The print is asked for by key and not from the boxes, so values typed but not yet saved are
    // not passed to it.
    UscitaPrint(IDUscita, mStampa);
}
