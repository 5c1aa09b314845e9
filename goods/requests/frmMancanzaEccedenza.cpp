/*
 * Dialog that records missing or surplus copies of an issue against a delivery note. The
 * constructor only builds and wires the controls; Caricamento then empties the window and fills
 * the distributors. The user picks a note in BolleList, then a title in TitoloSearch, which finds
 * the issue and its row on that note and calls MancanzaEccedenzaLoad for the figures. cmdOk_Click
 * checks the entry and saves it. The steps share the ID fields, where 0 means not chosen yet, and
 * ret tells the opener whether something was saved.
 */
#include "goods/requests/frmMancanzaEccedenza.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Procedura.h"
#include "core/lookups/ListFillers.h"
#include "goods/requests/DoppioClic.h"
#include "core/lookups/Lookups.h"
#include "goods/requests/MancanzeEccedenze.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Longest note kept, in characters; the textChanged handler cuts whatever goes beyond it.
constexpr int kNotaMassima = 30;

// With sola the box only displays: it is read-only and the Tab key passes it by, as its value
// comes from a picker or from the database.
QLineEdit* casella(QWidget* owner, const char* nome, bool sola = false)
{
    auto* t = new QLineEdit(owner);
    t->setObjectName(QString::fromLatin1(nome));
    t->setReadOnly(sola);
    if (sola)
        t->setFocusPolicy(Qt::NoFocus);
    return t;
}

}  // namespace

frmMancanzaEccedenza::frmMancanzaEccedenza(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmMancanzaEccedenza"));
    setWindowTitle(QStringLiteral("Mancanza/Eccedenza"));
    setModal(true);
    txtBolla = casella(this, "txtBolla", true);
    txtUscita = casella(this, "txtUscita", true);
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    txtFornito = casella(this, "txtFornito", true);
    txtGiacenza = casella(this, "txtGiacenza", true);
    txtCopieRichieste = casella(this, "txtCopieRichieste");
    // Four characters allow figures up to 9999.
    txtCopieRichieste->setMaxLength(4);
    for (QLineEdit* t : {txtFornito, txtGiacenza, txtCopieRichieste})
        t->setAlignment(Qt::AlignRight);
    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character in the note.
    txtNote->setTabChangesFocus(true);
    txtBarcode = casella(this, "txtBarcode");
    cmdOk = new QPushButton(QStringLiteral("&Salva"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdAnnulla = new QPushButton(QStringLiteral("Chiudi "), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // A dialog otherwise gives its push buttons autoDefault, and Enter in a text box could then
    // press Salva.
    for (QPushButton* b : {cmdOk, cmdAnnulla})
        b->setAutoDefault(false);

    auto* g = new QGridLayout(this);
    int r = 0;
    // Label and field share a row because r only goes up in the second call. The eight fields take
    // rows 0 to 7, which leaves r at 8 for the buttons.
    const auto riga = [&](const QString& etichetta, QWidget* campo) {
        g->addWidget(new QLabel(etichetta, this), r, 0);
        g->addWidget(campo, r++, 1, 1, 3);
    };
    riga(QStringLiteral("Bolla F4:"), txtBolla);
    riga(QStringLiteral("Uscita F6:"), txtUscita);
    riga(QStringLiteral("Distributore:"), cboDL);
    riga(QStringLiteral(" Fornito Totale:"), txtFornito);
    riga(QStringLiteral(" Giacenza:"), txtGiacenza);
    riga(QStringLiteral(" Copie:"), txtCopieRichieste);
    riga(QStringLiteral("Note:"), txtNote);
    riga(QStringLiteral("Barcode:"), txtBarcode);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdAnnulla);
    g->addLayout(pulsanti, r, 0, 1, 4);

    // The casts give the braced list one element type; a QLineEdit and a QPlainTextEdit pointer
    // together would not compile.
    for (QWidget* w : {static_cast<QWidget*>(txtCopieRichieste), static_cast<QWidget*>(txtNote), static_cast<QWidget*>(txtBarcode)})
        FocusHighlightAttach(w, true);
    FocusHighlightAttach(cboDL);
    DoppioClicAttach(txtBolla, [this] { BolleList(); });
    DoppioClicAttach(txtUscita, [this] { TitoloSearch(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, [this] { BolleList(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F6), this), &QShortcut::activated, this, [this] { TitoloSearch(); });
    // Keeps IDDL in step with the box; the signal also comes when code changes the index, as
    // MancanzaEccedenzaLoad does.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this] { IDDL = IDDLSelezionato(); });
    connect(txtNote, &QPlainTextEdit::textChanged, this, [this] {
        if (txtNote->toPlainText().size() > kNotaMassima) {
            // setPlainText would emit textChanged again from inside this handler, so signals are
            // held back meanwhile. It also sends the cursor to the start, hence the move to the
            // end. A pasted text of 35 characters keeps its first 30.
            const QSignalBlocker blocco(txtNote);
            txtNote->setPlainText(txtNote->toPlainText().left(kNotaMassima));
            txtNote->moveCursor(QTextCursor::End);
        }
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { reject(); });
}

int frmMancanzaEccedenza::IDDLSelezionato() const
{
    return VoceChiave(cboDL, cboDL->currentIndex());
}

void frmMancanzaEccedenza::Caricamento()
{
    // Clears what an earlier use may have left; ret stays false unless a save succeeds, so closing
    // the window reports nothing saved.
    ret = false;
    IDMancanzaEccedenza = 0;
    IDDL = 0;
    IDDocumento = 0;
    IDUscita = 0;
    IDDocumentoRiga = 0;
    setWindowTitle(ProgramTitle() + QStringLiteral(" - Mancanza/Eccedenza"));
    for (QLineEdit* t : {txtBolla, txtUscita, txtFornito, txtGiacenza, txtBarcode})
        t->clear();
    txtNote->clear();
    // A starting value that cmdOk_Click refuses, so the user has to enter a figure.
    txtCopieRichieste->setText(QStringLiteral("0"));
    DLLoad(cboDL, false);
    // Read explicitly, as currentIndexChanged is not emitted when filling the box leaves the index
    // where it was, and IDDL would then stay 0.
    IDDL = IDDLSelezionato();
}

void frmMancanzaEccedenza::BolleList()
{
    Procedura("BolleList", [&] {
        QWidget* bolle = Finestre::Prepara(QStringLiteral("frmBolle"), {{"TipoBolla", 1}, {"BollaNotRegistrata", true}});
        Finestre::ModaleMostra(bolle, this);
        const int scelta = Finestre::CampoGet(bolle, "IDBolla").toInt();
        // A closed picker or the note already chosen changes nothing.
        if (!Finestre::CampoGet(bolle, "ret").toBool() || scelta == IDDocumento)
            return;
        IDDocumento = scelta;
        txtBolla->setText(Finestre::CampoGet(bolle, "DescrizioneBolla").toString());
    });
}

void frmMancanzaEccedenza::TitoloSearch()
{
    // The title search lists rows of the chosen note, so it cannot start without one.
    if (IDDocumento == 0) {
        MsgBox(QStringLiteral("Selezionare una Bolla!"), vbExclamation, QStringLiteral("Seleziona una Bolla"));
        return;
    }
    Procedura("TitoloSearch", [&] {
        QWidget* cerca = Finestre::Prepara(QStringLiteral("frmTitoloSearch"),
                                           {{"Sorgente", QStringLiteral("RigheDocumento")}, {"IDDocumento", IDDocumento}, {"IDDL", IDDLSelezionato()}});
        Finestre::ModaleMostra(cerca, this);
        if (!Finestre::CampoGet(cerca, "ret").toBool())
            return;
        const int IDProd = Finestre::CampoGet(cerca, "IDProd").toInt();
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The picker returns a title, while the entry needs the issue of that title on this note.
        // When none is found, both IDs become 0 and the box is emptied, and cmdOk_Click then
        // refuses to save.
        IDUscita = GetIDUscitaByID(cn, IDDocumento, IDProd);
        IDDocumentoRiga = IDUscita != 0 ? GetIDDocumentoRiga(cn, IDDocumento, IDUscita) : 0;
        txtUscita->setText(IDUscita != 0 ? getUscitaDescrizioneEstesa(cn, IDUscita) : QString());
    });
    // With no issue found, the 0 makes the load return at once.
    MancanzaEccedenzaLoad(IDUscita);
}

void frmMancanzaEccedenza::MancanzaEccedenzaLoad(int uscita)
{
    if (uscita == 0)
        return;
    Procedura("MancanzaEccedenzaLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const MancanzaCaricata m = MancanzaEccedenzaCarica(cn, IDDocumento, uscita);
        IDMancanzaEccedenza = m.IDMancanzaEccedenza;
        // findData gives -1 when the distributor is not in the box; the selection is then left
        // alone.
        const int voce = cboDL->findData(m.IDDL);
        // A non-zero key means this note and issue already have a record: its copies and note come
        // back for editing, and the save carries the key.
        if (m.IDMancanzaEccedenza != 0) {
            if (voce >= 0)
                cboDL->setCurrentIndex(voce);
            txtCopieRichieste->setText(QString::number(m.copie));
            txtNote->setPlainText(m.Nota);
        } else if (voce >= 0) {
            IDDL = m.IDDL;
        }
        txtGiacenza->setText(QString::number(m.Giacenza));
        txtFornito->setText(QString::number(m.Fornito));
    });
    // Outside Procedura, so the cursor lands on the copies even when the load failed.
    txtCopieRichieste->setFocus();
}

void frmMancanzaEccedenza::cmdOk_Click()
{
    if (IDUscita == 0) {
        MsgBox(QStringLiteral("E' necessario selezionare una uscita"), vbExclamation);
        return;
    }
    int copie = 0;
    // Text that is no whole number and a plain 0 are refused with different messages; only the
    // first moves the focus back.
    const CopieLette lette = CopieLeggi(txtCopieRichieste->text(), copie);
    if (lette == CopieLette::NonValide) {
        MsgBox(QStringLiteral("Il numero di Copie deve essere un numero intero"), vbExclamation);
        txtCopieRichieste->setFocus();
        return;
    }
    if (copie == 0) {
        MsgBox(QStringLiteral("E' necessario inserire il numero di Copie"), vbExclamation);
        return;
    }
    // The question appears only when the same data is already stored; any reply but Yes returns to
    // the window with the entry intact.
    if (ControlloDatiEsistenti(IDUscita, copie, IDMancanzaEccedenza) &&
        MsgBox(QStringLiteral("Dati Inseriti Già Presenti Salvare?"), vbYesNo | vbExclamation) != vbYes)
        return;
    MancanzaManuale m;
    m.IDMancanzaEccedenza = IDMancanzaEccedenza;
    m.IDDL = IDDL;
    m.IDDocumento = IDDocumento;
    m.IDDocumentoRiga = IDDocumentoRiga;
    m.IDUscita = IDUscita;
    m.copie = copie;
    m.Nota = txtNote->toPlainText();
    // toInt gives 0 for an empty box, so no supplied figure is stored as 0.
    m.FornitoTotale = txtFornito->text().trimmed().toInt();
    // A failed save leaves the window open with everything typed, and ret still false.
    if (!MancanzaEccedenzaSave(m)) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Mancanza/Eccedenza"));
        return;
    }
    IDMancanzaEccedenza = m.IDMancanzaEccedenza;
    // Set before accept closes the dialog, so it is ready when the opener reads it.
    ret = true;
    accept();
}
