/*
 * Adds to a delivery note an issue that is not yet on it. The issue comes from a barcode, from the
 * search window or from the window that inserts a new one; its data fill the boxes, and Salva
 * stores them and passes the new line to the open note window. IDUscita holds the chosen issue, 0
 * for none, and UscitaEsistente tells whether it is the very issue that arrived or only a model
 * for a new one. Each database step opens its own connection inside Procedura, whose fallback
 * value tells the caller that the step failed. Modificato decides whether closing asks to save.
 */
#include "goods/frmFornituraExtra.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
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
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "goods/FornituraExtra.h"
#include "goods/frmControlloBolla.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

namespace {

const QString kTitoloSalva = QStringLiteral("Fornito Extra Salva");

QLineEdit* casella(QWidget* owner, const char* nome)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    return t;
}

QPushButton* pulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // Keeps Enter from pressing a button of the dialog, because in the barcode and copies boxes
    // Enter has its own meaning.
    b->setAutoDefault(false);
    return b;
}

// Boxes with their labels, two to a line.
void righe(QGridLayout* g, QWidget* owner, const QList<QPair<QString, QWidget*>>& campi)
{
    for (int i = 0; i < campi.size(); ++i) {
        g->addWidget(new QLabel(campi[i].first, owner), i / 2, (i % 2) * 2);
        g->addWidget(campi[i].second, i / 2, (i % 2) * 2 + 1);
    }
}

// The note window to be updated, or null when the registry gives none or one of another class.
// Callers must test the result, since this window also works without it.
frmControlloBolla* controllo()
{
    return qobject_cast<frmControlloBolla*>(WindowRegistry::existing(QStringLiteral("frmControlloBolla")));
}

}  // namespace

frmFornituraExtra::frmFornituraExtra(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmFornituraExtra"));
    setWindowTitle(QStringLiteral("Fornitura Extra"));
    setModal(true);

    txtBarcodeExtra = casella(this, "txtBarcodeExtra");
    txtTitolo = casella(this, "txtTitolo");
    txtTitolo->setReadOnly(true);
    txtTestata = casella(this, "txtTestata");
    txtSottotitolo = casella(this, "txtSottotitolo");
    txtNumeroCopertina = casella(this, "txtNumeroCopertina");
    dtpDataUscita = casella(this, "dtpDataUscita");
    txtPrezzoCopertina = casella(this, "txtPrezzoCopertina");
    txtPrezzoNetto = casella(this, "txtPrezzoNetto");
    txtFornito = casella(this, "txtFornito");
    txtCopieArrivateIniziali = casella(this, "txtCopieArrivateIniziali");
    txtNoteNumDL = casella(this, "txtNoteNumDL");
    txtNoteNumEdicola = casella(this, "txtNoteNumEdicola");
    chkContoDeposito = new QCheckBox(QStringLiteral("Conto Deposito"), this);
    chkContoDeposito->setObjectName(QStringLiteral("chkContoDeposito"));
    txtScontoEdicola = casella(this, "txtScontoEdicola");
    txtPrezzoCessione = casella(this, "txtPrezzoCessione");
    txtSovrapprezzo = casella(this, "txtSovrapprezzo");
    txtScorporoIVA = casella(this, "txtScorporoIVA");
    txtCopieContoDeposito = casella(this, "txtCopieContoDeposito");
    dtpDatapresFattContoDeposito = casella(this, "dtpDatapresFattContoDeposito");
    txtIDProdotto = casella(this, "txtIDProdotto");
    txtCodTitolo = casella(this, "txtCodTitolo");
    txtCodInforete = casella(this, "txtCodInforete");
    txtDL = casella(this, "txtDL");
    txtFIEGDL = casella(this, "txtFIEGDL");
    txtBarcode = casella(this, "txtBarcode");
    txtScadenzaResa = casella(this, "txtScadenzaResa");
    Textdatascadenzaresa = casella(this, "Textdatascadenzaresa");
    cmdNew = pulsante(this, "cmdNew", QStringLiteral("&Nuovo Prodotto"));
    CmdConfirm = pulsante(this, "CmdConfirm", QStringLiteral("&Salva"));
    CmdClose = pulsante(this, "CmdClose", QStringLiteral("Chiudi"));

    auto* ricerca = new QGridLayout;
    righe(ricerca, this, {{QStringLiteral("Barcode F5:"), txtBarcodeExtra}, {QStringLiteral("Titolo  F6 :"), txtTitolo}});
    auto* uscita = new QGridLayout;
    righe(uscita, this,
          {{QStringLiteral("Titolo:"), txtTestata},
           {QStringLiteral("Sottotitolo:"), txtSottotitolo},
           {QStringLiteral("Numero Copertina:"), txtNumeroCopertina},
           {QStringLiteral("Data Uscita:"), dtpDataUscita},
           {QStringLiteral("Copertina:"), txtPrezzoCopertina},
           {QStringLiteral("Prezzo Netto:"), txtPrezzoNetto},
           {QStringLiteral("Fornito Totale:"), txtFornito},
           {QStringLiteral("Copie Prima Distribuzione :"), txtCopieArrivateIniziali},
           {QStringLiteral("Note Distributore:"), txtNoteNumDL},
           {QStringLiteral("Note Edicola:"), txtNoteNumEdicola},
           {QStringLiteral("IDProdotto:"), txtIDProdotto},
           {QStringLiteral("Codice Titolo:"), txtCodTitolo},
           {QStringLiteral("Codice Inforete:"), txtCodInforete},
           {QStringLiteral("Barcode:"), txtBarcode},
           {QStringLiteral("Distributore:"), txtDL},
           {QString(), txtFIEGDL},
           {QStringLiteral("Giorni Scadenza Resa:"), txtScadenzaResa},
           {QString(), Textdatascadenzaresa}});
    auto* prezzi = new QGroupBox(QStringLiteral("Prezzi EURO"), this);
    auto* gp = new QGridLayout(prezzi);
    righe(gp, prezzi,
          {{QStringLiteral("Sconto Edicola:"), txtScontoEdicola},
           {QStringLiteral("Cessione:"), txtPrezzoCessione},
           {QStringLiteral("Sovrapprezzo:"), txtSovrapprezzo},
           {QStringLiteral("Scorporo IVA:"), txtScorporoIVA}});
    auto* deposito = new QGroupBox(QStringLiteral("Conto Deposito"), this);
    auto* gd = new QGridLayout(deposito);
    righe(gd, deposito,
          {{QStringLiteral("Copie Conto Deposito:"), txtCopieContoDeposito},
           {QStringLiteral("Data Presunta Fatturazione Conto Deposito:"), dtpDatapresFattContoDeposito}});
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(cmdNew);
    fondo->addStretch(1);
    fondo->addWidget(CmdConfirm);
    fondo->addWidget(CmdClose);
    auto* v = new QVBoxLayout(this);
    v->addLayout(ricerca);
    v->addLayout(uscita);
    v->addWidget(chkContoDeposito);
    v->addWidget(prezzi);
    v->addWidget(deposito);
    v->addLayout(fondo);

    connect(txtBarcodeExtra, &QLineEdit::returnPressed, this, [this] { txtBarcodeExtra_Enter(); });
    connect(txtFornito, &QLineEdit::returnPressed, this, [this] { CmdConfirm_Click(); });
    txtFornito->installEventFilter(this);
    FocusHighlightAttach(txtBarcodeExtra);
    FocusHighlightAttach(txtFornito);
    // textChanged also fires when the code sets a text, so filling or clearing these boxes raises
    // Modificato just as typing does. Methods that only reset the window therefore have to lower
    // the flag after their last setText.
    for (QLineEdit* t : {txtFornito, txtNumeroCopertina, txtPrezzoCopertina, txtScadenzaResa, txtNoteNumEdicola, txtBarcode})
        connect(t, &QLineEdit::textChanged, this, [this] { Modificato = true; });
    // clicked comes from the user alone; setChecked in CampiMostra does not raise it.
    connect(chkContoDeposito, &QCheckBox::clicked, this, [this] { Modificato = true; });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(CmdConfirm, &QPushButton::clicked, this, [this] { CmdConfirm_Click(); });
    connect(CmdClose, &QPushButton::clicked, this, [this] { CmdClose_Click(); });
}

// Brings the window to its empty state. The order matters: IDUscita must be 0 before SetContols,
// which otherwise does nothing, and the steps that follow write over some of what SetContols has
// put in the boxes.
void frmFornituraExtra::Caricamento()
{
    ret = false;
    UscitaEsistente = false;
    IDUscita = 0;
    IDProd = 0;
    Blocca(false);
    SetContols();
    // After SetContols, so that Fornito and Prezzo Netto end up empty instead of showing its
    // zeros.
    ResaInitialize();
    frmControlloBolla* c = controllo();
    // The issue date starts as the note's date. It is set here because SetContols clears this box.
    dtpDataUscita->setText(c ? c->data_bolla_public : QString());
    // The button is usable only where the window it opens is registered.
    cmdNew->setEnabled(WindowRegistry::has(QStringLiteral("frmInserisciUscita")));
    // Last, because the clearing above has raised the flag through textChanged.
    Modificato = false;
}

// Forgets the chosen issue and empties the search boxes and the copies. CmdConfirm_Click relies on
// the zeroed IDUscita to let SetContols run afterwards.
void frmFornituraExtra::ResaInitialize()
{
    for (QLineEdit* t : {txtPrezzoNetto, txtFornito, txtBarcodeExtra, txtTitolo})
        t->clear();
    IDUscita = 0;
}

// Puts the empty defaults in the boxes: blank texts, "0" for the copies and a formatted zero for
// the amounts. It does nothing while an issue is chosen, so the data of that issue are not wiped.
void frmFornituraExtra::SetContols()
{
    if (IDUscita != 0)
        return;
    for (QLineEdit* t : {txtTestata, txtNumeroCopertina, txtSottotitolo, txtNoteNumDL, txtNoteNumEdicola, txtIDProdotto, txtBarcode,
                         txtFIEGDL, txtDL, txtCodTitolo, txtCodInforete, txtScadenzaResa, Textdatascadenzaresa, dtpDataUscita,
                         dtpDatapresFattContoDeposito})
        t->clear();
    for (QLineEdit* t : {txtCopieArrivateIniziali, txtCopieContoDeposito, txtFornito})
        t->setText(QStringLiteral("0"));
    for (QLineEdit* t : {txtPrezzoCessione, txtPrezzoCopertina, txtPrezzoNetto, txtScorporoIVA, txtSovrapprezzo, txtScontoEdicola})
        t->setText(FormatImporto(Currency()));
    setTabOrder(txtNumeroCopertina, dtpDataUscita);
    Modificato = false;
}

// Locks or frees the codes, the return terms and the price breakdown. Cover number, cover price,
// copies and notes are not in the list and stay editable. Only typing is stopped: setText still
// works on a locked box, which is how a later search can refill it.
void frmFornituraExtra::Blocca(bool bloccati)
{
    for (QLineEdit* t : {txtIDProdotto, txtScadenzaResa, Textdatascadenzaresa, txtBarcode, txtFIEGDL, txtDL, txtCodTitolo, txtCodInforete,
                         txtSovrapprezzo, txtPrezzoCessione, txtScontoEdicola, txtScorporoIVA})
        t->setReadOnly(bloccati);
}

// Copies the texts of an issue into the boxes. The issue date and the first-distribution copies
// are not among them, so those two boxes keep what they had; txtTitolo is written by the callers.
void frmFornituraExtra::CampiMostra(const UscitaExtraCampi& c)
{
    txtFornito->setText(c.Fornito);
    txtTestata->setText(c.Testata);
    txtCodTitolo->setText(c.CodTitolo);
    txtSottotitolo->setText(c.Sottotitolo);
    txtBarcode->setText(c.Barcode);
    txtNoteNumDL->setText(c.NoteNumDL);
    txtNoteNumEdicola->setText(c.NoteNumEdicola);
    txtCodInforete->setText(c.CodInforete);
    txtNumeroCopertina->setText(c.NumeroCopertina);
    txtPrezzoCopertina->setText(c.PrezzoCopertina);
    txtPrezzoNetto->setText(c.PrezzoNetto);
    txtIDProdotto->setText(c.IDProdotto);
    txtDL->setText(c.DL);
    txtFIEGDL->setText(c.FIEGDL);
    txtPrezzoCessione->setText(c.PrezzoCessione);
    txtScontoEdicola->setText(c.ScontoEdicola);
    txtSovrapprezzo->setText(c.Sovrapprezzo);
    txtScorporoIVA->setText(c.ScorporoIVA);
    Textdatascadenzaresa->setText(c.DataScadenzaResa);
    txtScadenzaResa->setText(c.ScadenzaResa);
    dtpDatapresFattContoDeposito->setText(c.DatapresFattContoDeposito);
    txtCopieContoDeposito->setText(c.CopieContoDeposito);
    // The tick is worked out from the deposit copies and from its own present state, so it has to
    // be read before it is set.
    chkContoDeposito->setChecked(ContoDepositoSpunta(c.CopieContoDeposito, chkContoDeposito->isChecked()));
    // A load marks the window modified, as each of its boxes does.
    Modificato = true;
}

// Fills the boxes from the issue and returns true only when it was found. When it is missing or
// the reading fails, CampiMostra is not called and the boxes keep their contents.
bool frmFornituraExtra::ResaExtraUscitaDatiLoad(int uscita)
{
    return Procedura("ResaExtraUscitaDatiLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const UscitaExtraCampi c = UscitaExtraLeggi(cn, uscita);
        if (c.trovata)
            CampiMostra(c);
        return c.trovata;
    });
}

// Searches the issue with this barcode for the current distributor and stores the result in
// IDUscita as well as returning it. A miss or a failure gives 0, which also drops any issue chosen
// before.
int frmFornituraExtra::CercaPerBarcode(const QString& codice)
{
    IDUscita = Procedura("CercaPerBarcode", 0, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The leading :: is needed: inside the class the plain name would mean this method.
        return ::CercaPerBarcode(cn, codice, gNumDL);
    });
    return IDUscita;
}

// Prepares a new issue from an existing one: the boxes take the model's data, except the cover
// number, which is worked out from the model's own. All that can stop it is read into local
// variables first, so a failure leaves the boxes and IDProd as they were. The procedura argument
// is the name under which errors are reported.
bool frmFornituraExtra::ModelloCarica(int modello, const char* procedura)
{
    QString numero;
    QString titolo;
    int titoloChiave = 0;
    const bool letto = Procedura(procedura, false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const QString attuale = getUscitaDescrizione(cn, modello);
        // A cover number that is not numeric has no successor to propose, so the step is abandoned
        // with an error that quotes it.
        if (!NumeroCopertinaSuccessivo(attuale, &numero))
            throw Failure(QStringLiteral("13"), QStringLiteral("Numero copertina non numerico: \"%1\"").arg(attuale), QString::fromLatin1(procedura));
        titolo = getTestataDescrizione(cn, modello);
        titoloChiave = UscitaIDProdGet(cn, modello);
        return true;
    });
    if (!letto) {
        // No model is taken: confirming asks for an issue.
        IDUscita = 0;
        return false;
    }
    // IDUscita now points to the model, not to the issue that arrived; this false is what tells
    // the save apart from the case of an existing issue.
    UscitaEsistente = false;
    IDUscita = modello;
    IDProd = titoloChiave;
    txtTitolo->setText(titolo);
    ResaExtraUscitaDatiLoad(modello);
    // After the load, which has just written the model's own number into this box.
    txtNumeroCopertina->setText(numero);
    return true;
}

// Looks for the issue in two steps. An 18-character code, for example, is first searched whole; if
// nothing is found, its first 13 characters are searched and the result serves as a model. Both
// searches write IDUscita, so when both miss it is 0 and confirming is refused.
void frmFornituraExtra::txtBarcodeExtra_Enter()
{
    const QString codice = txtBarcodeExtra->text();
    // With exactly 13 characters both searches would use the same text, so the user is asked
    // before going on. No empties the box for a new reading.
    if (codice.size() == 13
        && MsgBox(QStringLiteral("Lunghezza Codice a barre non completa. Continuare? "), vbYesNo | vbQuestion,
                  QStringLiteral("Ricerca per Codice a barre"))
               == vbNo) {
        txtBarcodeExtra->clear();
        txtBarcodeExtra->setFocus();
        return;
    }
    if (const int uscita = CercaPerBarcode(codice); uscita != 0) {
        // The issue that arrived.
        UscitaEsistente = true;
        Procedura("txtBarcodeExtra_KeyDown", [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            IDProd = UscitaIDProdGet(cn, uscita);
            txtTitolo->setText(getTestataDescrizione(cn, uscita));
        });
        ResaExtraUscitaDatiLoad(uscita);
    } else {
        const int modello = CercaPerBarcode(codice.left(13));
        if (modello == 0) {
            MsgBox(QStringLiteral(" Barcode inesistente"), vbExclamation);
            return;
        }
        // A new issue of the same title, modelled on the one found.
        if (!ModelloCarica(modello, "txtBarcodeExtra_KeyDown"))
            return;
        // The model's barcode was loaded into this box; the code just read replaces it, because it
        // belongs to the new issue.
        txtBarcode->setText(codice);
    }
    // The copies are the next thing to enter: the old number is selected to be typed over, and
    // Enter in this box confirms.
    txtFornito->setFocus();
    txtFornito->selectAll();
    Blocca(true);
}

// Lets the user choose an issue in the search window. The choice is always treated as a model for
// a new issue, never as the one that arrived. True is returned only when the model was loaded;
// after a cancelled search the window stays as it was.
bool frmFornituraExtra::UsciteFind()
{
    auto* cerca = Finestre::PreparaSegnalando("UsciteFind", QStringLiteral("frmUscitaSearch"),
                                              {{"FlagOnlyTitolo", false}, {"SoloUltimaUscita", true}});
    if (!Finestre::ModaleRet(cerca))
        return false;
    const int modello = Finestre::CampoGet(cerca, "IDUscita").toInt();
    if (!ModelloCarica(modello, "UsciteFind"))
        return false;
    txtFornito->setFocus();
    txtFornito->selectAll();
    Blocca(true);
    return true;
}

// Opens the window that inserts an issue and takes over the one it saved. This one counts as
// existing, so it is used as it is, without the cover number step of ModelloCarica.
void frmFornituraExtra::cmdNew_Click()
{
    QWidget* nuovo = Finestre::PreparaSegnalando("cmdNew_Click", QStringLiteral("frmInserisciUscita"));
    if (!Finestre::ModaleRet(nuovo))
        return;
    const int uscita = Finestre::CampoGet(nuovo, "IDUscita").toInt();
    // Stored even when it is 0, so that an issue chosen earlier cannot be confirmed by mistake.
    IDUscita = uscita;
    if (uscita == 0)
        return;
    UscitaEsistente = true;
    // The title is the saved issue's own, whatever was chosen before.
    Procedura("cmdNew_Click", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        IDProd = UscitaIDProdGet(cn, uscita);
        txtTitolo->setText(getTestataDescrizione(cn, uscita));
    });
    ResaExtraUscitaDatiLoad(uscita);
    // CampiMostra raises the flag only when the issue could be read; here it is raised in either
    // case.
    Modificato = true;
}

// Gathers the boxes as plain texts, stores them and updates the note window. False means that the
// user has been told and that IDUscita and IDDL are unchanged. True means that the data were
// stored, even if the grid line could not be built.
bool frmFornituraExtra::Salva()
{
    FornituraExtraDati d;
    d.IDBolla = IDBolla;
    d.IDDL = IDDL;
    d.IDUscita = IDUscita;
    d.IDProd = IDProd;
    d.UscitaEsistente = UscitaEsistente;
    // The user's number, or 0 when there is no application object or no user.
    d.IDUtente = gApp && gApp->User ? gApp->User->IDUser() : 0;
    d.Fornito = txtFornito->text();
    d.Testata = txtTestata->text();
    d.NumeroCopertina = txtNumeroCopertina->text();
    d.DataUscita = dtpDataUscita->text();
    d.CodTitolo = txtCodTitolo->text();
    d.CodInforete = txtCodInforete->text();
    d.Sottotitolo = txtSottotitolo->text();
    d.NoteNumDL = txtNoteNumDL->text();
    d.NoteNumEdicola = txtNoteNumEdicola->text();
    d.Barcode = txtBarcode->text();
    d.PrezzoNetto = txtPrezzoNetto->text();
    d.PrezzoCopertina = txtPrezzoCopertina->text();
    d.ScorporoIVA = txtScorporoIVA->text();
    d.ScontoEdicola = txtScontoEdicola->text();
    d.Sovrapprezzo = txtSovrapprezzo->text();
    d.PrezzoCessione = txtPrezzoCessione->text();
    d.CopieArrivateIniziali = txtCopieArrivateIniziali->text();
    d.CopieContoDeposito = txtCopieContoDeposito->text();
    d.DatapresFattContoDeposito = dtpDatapresFattContoDeposito->text();

    // Declared outside the lambda, which fills it by reference, because the steps after the save
    // need it.
    FornituraExtraEsito e;
    if (!Procedura("UscitaSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        e = FornituraExtraSalva(cn, d);
        return true;
    })) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, kTitoloSalva);
        return false;
    }
    if (e.GiaInBolla) {
        // Nothing was saved: the issue stays as it was.
        MsgBox(QStringLiteral("Titolo già presente in bolla"), vbExclamation);
        return false;
    }
    // The save decides the final numbers; they replace the ones held here, which for a new issue
    // were the model's.
    IDUscita = e.IDUscita;
    IDDL = e.IDDL;
    frmControlloBolla* c = controllo();
    // With no note window to refresh, the work ends here and still counts as done.
    if (!c)
        return true;
    // Saved: the grid gets its line, or the whole note again when the line cannot be built.
    QString riga;
    if (Procedura("FornitoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        riga = FornituraExtraRigaGriglia(cn, d, e);
        return true;
    }))
        c->InserisciRiga(riga);
    else
        c->BollaLoad(IDBolla);
    return true;
}

// Saves and closes, or stays open when no issue is chosen or the save fails. ret is raised only
// after a successful save.
void frmFornituraExtra::CmdConfirm_Click()
{
    if (IDUscita == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare un' Uscita"), vbExclamation);
        return;
    }
    if (!Salva())
        return;
    ret = true;
    IDProd = 0;
    // Before SetContols, which returns at once unless IDUscita is 0.
    ResaInitialize();
    MsgBox(QStringLiteral("Uscita salvata"), vbInformation, kTitoloSalva);
    Modificato = false;
    SetContols();
    // Closes with the dialog code for rejected even after a save, so the outcome has to be read
    // from ret. Naming QDialog calls its own reject and passes over any override.
    QDialog::reject();
}

// Asks only when Modificato is set, and merely loading an issue sets it. Cancel keeps the window
// open, No closes it without saving.
void frmFornituraExtra::CmdClose_Click()
{
    if (Modificato) {
        switch (MsgBox(QStringLiteral("Salvare le modifiche?"), vbYesNoCancel | vbQuestion, kTitoloSalva)) {
        case vbYes:
            CmdConfirm_Click();
            break;
        case vbCancel:
            return;
        default:
            break;
        }
    }
    QDialog::reject();
}

void frmFornituraExtra::keyPressEvent(QKeyEvent* event)
{
    // The boxes leave the function keys to the window, whichever has the focus.
    if (event->key() == Qt::Key_F5) {
        txtBarcodeExtra->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F6) {
        UsciteFind();
        return;
    }
    // Caught before the base class, since a dialog's usual Escape would close it without the
    // question about changes.
    if (event->key() == Qt::Key_Escape) {
        CmdClose_Click();
        return;
    }
    FinestraDialogo::keyPressEvent(event);
}

// Looks after the copies box, the one widget this class installs its filter on. When the box loses
// the focus, its text is replaced by the whole number read from it; if that changes the text,
// Modificato is raised too.
bool frmFornituraExtra::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtFornito) {
        // On a click the selection length passed is the whole text, more than is left after the
        // caret, and Qt cuts it at the end: in "120" with the caret after the 1, "20" is selected.
        if (event->type() == QEvent::FocusOut)
            txtFornito->setText(QString::number(NumeroIniziale(txtFornito->text()).toIntegerEven()));
        // A click selects from the caret to the end.
        if (event->type() == QEvent::MouseButtonRelease)
            txtFornito->setSelection(txtFornito->cursorPosition(), int(txtFornito->text().size()));
    }
    // The event is passed on in every case, so the box still handles the focus change or click
    // itself.
    return FinestraDialogo::eventFilter(watched, event);
}
