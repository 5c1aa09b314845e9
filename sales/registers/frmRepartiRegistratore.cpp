/*
 * Lists the register's departments by product type and edits them one at a time in a second
 * window. The two share one editor instance, whose IDRepartoRegistratori acts as the list's
 * current choice: a click on a row stores the key there, and both viewing and deleting read it
 * back. The editor loads its department each time it is shown, and after a save it resets the key,
 * closes and asks the list to read the table again.
 */
#include "sales/registers/frmRepartiRegistratore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/CNevari.h"
#include "core/ConnectionStrings.h"
#include "core/Finestre.h"
#include "core/Globals.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListFillers.h"
#include "core/lookups/Lookups.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "sales/registers/RegistratoriConfig.h"

namespace {

// The name the editor is registered under; it has to match the registration exactly.
const QString kEditor = QStringLiteral("frmTipoReparto");

QPushButton* pulsante(QWidget* owner, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Gives the shared editor without showing it. The result can be null, so each caller checks it
// before use.
frmTipoReparto* editor()
{
    return Finestre::PreparaSegnalando<frmTipoReparto>("ModificaReparti", kEditor);
}

}  // namespace

frmRepartiRegistratore::frmRepartiRegistratore(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Tabella Reparti Registratore"));
    auto* layout = new QVBoxLayout(this);
    lblTitolo = new QLabel(QStringLiteral("Assegna Reparto alla Tipologia Prodotto:"), this);
    layout->addWidget(lblTitolo);
    lvwRepartiRegistratore = new QTreeWidget(this);
    lvwRepartiRegistratore->setObjectName(QStringLiteral("lvwRepartiRegistratore"));
    lvwRepartiRegistratore->setRootIsDecorated(false);
    lvwRepartiRegistratore->setAllColumnsShowFocus(true);
    lvwRepartiRegistratore->setHeaderLabels({QStringLiteral("Tipo Prodotto"), QStringLiteral("Numero Reparto"), QStringLiteral("Nome Reparto")});
    for (int c = 0; c < 3; ++c)
        lvwRepartiRegistratore->setColumnWidth(c, 200);
    layout->addWidget(lvwRepartiRegistratore, 1);
    // How many departments the list shows.
    LblCount = new QLabel(this);
    LblCount->setObjectName(QStringLiteral("LblCount"));
    layout->addWidget(LblCount);
    auto* comandi = new QHBoxLayout;
    CmdInserisci = pulsante(this, QStringLiteral("&Nuovo"), "CmdInserisci");
    cmdModify = pulsante(this, QStringLiteral("&Visualizza"), "cmdModify");
    CmdElimina = pulsante(this, QStringLiteral("&Elimina"), "CmdElimina");
    cmdChiudi = pulsante(this, QStringLiteral("Chiudi"), "cmdChiudi");
    for (QPushButton* b : {CmdInserisci, cmdModify, CmdElimina, cmdChiudi})
        comandi->addWidget(b);
    layout->addLayout(comandi);
    resize(660, 400);

    // Only remembers the row: the key "#17" loses its first character and becomes 17 in the
    // editor.
    connect(lvwRepartiRegistratore, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        Procedura("lvwRepartiRegistratore_ItemClick", [&] {
            if (frmTipoReparto* e = editor())
                e->IDRepartoRegistratori = item->data(0, Qt::UserRole).toString().mid(1).toInt();
        });
    });
    // The double click passes no key itself; the first click of the pair has already stored it.
    connect(lvwRepartiRegistratore, &QTreeWidget::itemDoubleClicked, this, [this] { ModificaReparti(); });
    connect(CmdInserisci, &QPushButton::clicked, this, [this] {
        if (frmTipoReparto* e = editor())
            e->IDRepartoRegistratori = 0;
        ModificaReparti();
    });
    // Opens the department whose key was stored last; with the key at 0 the editor comes up empty,
    // as for a new one.
    connect(cmdModify, &QPushButton::clicked, this, [this] { ModificaReparti(); });
    connect(CmdElimina, &QPushButton::clicked, this, [this] {
        EliminaReparti();
        // The list is read again after a refused or failed deletion as well.
        RepartiRegistratoreLoad();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        // gApp may be null, in which case the window just closes.
        if (gApp)
            gApp->EventsLoad();
        close();
    });
}

void frmRepartiRegistratore::Caricamento()
{
    RepartiRegistratoreLoad();
}

// Reads all departments first and builds the rows afterwards, outside the guarded part. If the
// read fails, reparti stays empty, so the list is blank and the count shows 0.
void frmRepartiRegistratore::RepartiRegistratoreLoad()
{
    lvwRepartiRegistratore->clear();
    QList<RepartoRegistratore> reparti;
    Procedura("RepartiRegistratoreLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        reparti = RepartiRegistratoreLeggi(cn);
    });
    for (const RepartoRegistratore& r : reparti) {
        auto* item = new QTreeWidgetItem(lvwRepartiRegistratore);
        // The key travels with the row behind its first column, with a "#" in front that the click
        // handler strips.
        item->setData(0, Qt::UserRole, QStringLiteral("#") + QString::number(r.IDRepartoRegistratori));
        // The row holds only the product type's number; its description is looked up for display.
        item->setText(0, GetDescrizioneTipoProdotto(r.IDTipoProdotto));
        item->setText(1, r.NumeroReparto);
        item->setText(2, r.NomeReparto);
    }
    LblCount->setText(QString::number(reparti.size()));
}

// Shows the editor modally for whatever key it holds; without an editor nothing happens.
void frmRepartiRegistratore::ModificaReparti()
{
    if (frmTipoReparto* e = editor())
        Finestre::ModaleMostra(e, this);
}

// Deletes the department whose key the editor holds. The check on the key comes before any
// connection is opened, so a refused key never reaches the database.
void frmRepartiRegistratore::EliminaReparti()
{
    frmTipoReparto* e = editor();
    // A missing editor counts as key 0, which is refused in the same way as no choice at all.
    const int id = e ? e->IDRepartoRegistratori : 0;
    if (!RepartoRegistratoreEliminabile(id)) {
        MsgBox(QStringLiteral("Non è Possibile Eliminare questi Reparti!"), vbCritical, QStringLiteral("ATTENZIONE!"));
        return;
    }
    Procedura("EliminaReparti", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        RepartoRegistratoreElimina(cn, id);
    });
}

// ---- The editor ----

frmTipoReparto::frmTipoReparto(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Tipo Reparto"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    cboTipoProdotti = new QComboBox(this);
    cboTipoProdotti->setObjectName(QStringLiteral("cboTipoProdotti"));
    txtNumeroReparto = new QLineEdit(this);
    txtNumeroReparto->setObjectName(QStringLiteral("txtNumeroReparto"));
    txtNomeReparto = new QLineEdit(this);
    txtNomeReparto->setObjectName(QStringLiteral("txtNomeReparto"));
    g->addWidget(new QLabel(QStringLiteral("Tipo Prodotto:"), this), 0, 0);
    g->addWidget(cboTipoProdotti, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Numero Reparto:"), this), 1, 0);
    g->addWidget(txtNumeroReparto, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Nome Reparto:"), this), 2, 0);
    g->addWidget(txtNomeReparto, 2, 1);
    layout->addLayout(g);
    auto* comandi = new QHBoxLayout;
    cmdSave = pulsante(this, QStringLiteral("&Salva"), "cmdSave");
    cmdChiudi = pulsante(this, QStringLiteral("Chiudi"), "cmdChiudi");
    comandi->addStretch(1);
    comandi->addWidget(cmdSave);
    comandi->addWidget(cmdChiudi);
    layout->addLayout(comandi);
    // Digits and the minus sign only.
    InputSoloNumericoInstall(txtNumeroReparto, false, false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    // Leaving without saving also drops the key, so that a later view or deletion does not act on
    // the department just closed.
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        IDRepartoRegistratori = 0;
        close();
    });
}

// Runs when the window is shown, so the key must be set before that.
void frmTipoReparto::Caricamento()
{
    TipoRepartoLoad();
}

// Has three outcomes: a failed read leaves empty fields, an unknown key such as 0 prepares a new
// department, and a known key fills in the stored one.
void frmTipoReparto::TipoRepartoLoad()
{
    txtNumeroReparto->clear();
    txtNomeReparto->clear();
    // The same window serves one department after another, and editing an existing one leaves the
    // list of types disabled.
    cboTipoProdotti->setEnabled(true);
    RepartoRegistratore r;
    bool trovato = false;
    if (!Procedura("TipoRepartoLoad", false, [&] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            trovato = RepartoRegistratoreLeggi(cn, IDRepartoRegistratori, &r);
            return true;
        }))
        return;
    if (!trovato) {
        TipiProdottoLoad(cboTipoProdotti, false);
        // A new department starts with no type selected, so the first type is not taken by
        // accident.
        cboTipoProdotti->setCurrentIndex(-1);
        return;
    }
    TipiProdottoLoad(cboTipoProdotti, false, r.IDTipoProdotto);
    txtNomeReparto->setText(r.NomeReparto);
    txtNumeroReparto->setText(r.NumeroReparto);
    // An existing department keeps its product type.
    cboTipoProdotti->setEnabled(false);
}

// Writes the fields in one transaction and returns false on failure. The caller has already
// checked that number and name are filled in.
bool frmTipoReparto::TipoRepartoSave()
{
    RepartoRegistratore r;
    // Key 0 asks for a new row, whose real key is assigned during the save; other keys name the
    // row to change.
    r.IDRepartoRegistratori = IDRepartoRegistratori;
    // With nothing selected the index is -1 and the type is saved as 0.
    r.IDTipoProdotto = cboTipoProdotti->currentIndex() >= 0 ? cboTipoProdotti->currentData().toInt() : 0;
    r.NumeroReparto = txtNumeroReparto->text();
    r.NomeReparto = txtNomeReparto->text();
    return Procedura("TipoRepartoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        RepartoRegistratoreSalva(cn, r);
        cn.commitOrThrow();
        return true;
    });
}

// Both refusals, for missing fields and for a failed save, return early, so the window stays open
// with its key and its texts and the user can try again.
void frmTipoReparto::cmdSave_Click()
{
    if (txtNomeReparto->text().isEmpty() || txtNumeroReparto->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento dati"), vbExclamation);
        return;
    }
    if (!TipoRepartoSave()) {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva TipoReparto"));
        return;
    }
    // Reset only after the save has used it; the next opening then starts from a new department
    // unless the list sets a key.
    IDRepartoRegistratori = 0;
    close();
    // If the list window does not exist the cast gives null and there is nothing to refresh. The
    // reload follows the commit, so the new row is already readable.
    if (auto* lista = qobject_cast<frmRepartiRegistratore*>(WindowRegistry::existing(QStringLiteral("frmRepartiRegistratore"))))
        lista->RepartiRegistratoreLoad();
}
