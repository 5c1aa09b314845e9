/*
 * Edits the description of one product type, or creates the type when its key is not found.
 * Caricamento resets ret and loads the text for IDTipoProdotto, which must be set beforehand.
 * cmdSave_Click checks the box, runs TipoProdottoSave and closes with ret true on success. Insert
 * and update share one transaction, so a failure part way leaves no type without its description.
 */
#include "catalogue/frmTipoProdotto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Colonne.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmTipoProdotto::frmTipoProdotto(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Tipo Prodotto"));
    setModal(true);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    CampoColonna(txtDescrizione, "TipiProdotto", "Descrizione");
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Keeps Enter in the text box from pressing either button, so saving takes a deliberate click
    // or its shortcut.
    cmdSave->setAutoDefault(false);
    cmdChiudi->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Descrizione:"), this), 0, 0);
    grid->addWidget(txtDescrizione, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdChiudi);
    grid->addLayout(buttons, 1, 0, 1, 2);

    FocusHighlightAttach(txtDescrizione, true);
    connect(cmdSave, &QPushButton::clicked, this, &frmTipoProdotto::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmTipoProdotto::cmdChiudi_Click);
}

void frmTipoProdotto::Caricamento()
{
    ret = false;
    TipoProdottoLoad();
}

bool frmTipoProdotto::TipoProdottoLoad()
{
    // Cleared first, so a failed read or a key without a row shows an empty box instead of the
    // previous type's text.
    txtDescrizione->clear();
    return Procedura("TipoProdottoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Descrizione FROM TipiProdotto WHERE IDTipoProdotto = ?"), {IDTipoProdotto});
        q.execOrThrow();
        // A missing row is no error: the result is still true and the box stays empty for a new
        // type.
        if (q.next())
            txtDescrizione->setText(ColonnaTesto(q.value(0)));
        return true;
    });
}

bool frmTipoProdotto::TipoProdottoSave()
{
    return Procedura("TipoProdottoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // The key in use is kept in a local variable; IDTipoProdotto itself is not changed by a
        // save.
        int chiave = IDTipoProdotto;
        // FOR UPDATE locks the row until the commit, so another session cannot delete it between
        // this check and the update.
        const QVariant esiste =
            ScalarOrThrow(cn, QStringLiteral("SELECT IDTipoProdotto FROM TipiProdotto WHERE IDTipoProdotto = ? FOR UPDATE"), {IDTipoProdotto});
        if (esiste.isNull()) {
            // Also a type deleted meanwhile: saved again as a new type.
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDTipoProdotto"));
            // Only the key is inserted, and the update below fills in the text for both cases. For
            // example, if type 7 is gone and the counter gives 12, row 12 is created and receives
            // the description.
            ExecOrThrow(cn, QStringLiteral("INSERT INTO TipiProdotto (IDTipoProdotto) VALUES (?)"), {chiave});
        }
        ExecOrThrow(cn, QStringLiteral("UPDATE TipiProdotto SET Descrizione = ? WHERE IDTipoProdotto = ?"), {txtDescrizione->text(), chiave});
        cn.commitOrThrow();
        return true;
    });
}

void frmTipoProdotto::cmdSave_Click()
{
    // An empty box is turned down before the database is opened, and the window stays open.
    if (txtDescrizione->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento dati"), vbExclamation, ProgramTitle());
        return;
    }
    if (TipoProdottoSave()) {
        ret = true;
        accept();
    } else {
        // ret stays false and the typed text remains, so the save can be tried again.
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva TipoProdotto"));
    }
}

void frmTipoProdotto::cmdChiudi_Click()
{
    ret = false;
    reject();
}
