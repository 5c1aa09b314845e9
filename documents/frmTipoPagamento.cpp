/*
 * Edits one row of TipiPagamento in a modal dialog, or creates it when IDTipoPagamento matches no
 * row. Caricamento resets the boxes and fills them from the row, if there is one. A save checks
 * the description, parses the days into mGiorni and then writes everything in one transaction. ret
 * becomes true only once that transaction is committed, and a failed save leaves the dialog open
 * with its contents.
 */
#include "documents/frmTipoPagamento.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "documents/DocumentiFinestre.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmTipoPagamento::frmTipoPagamento(QWidget* parent) : FinestraDialogo(parent)
{
    setModal(true);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtGiorni = new QLineEdit(QStringLiteral("0"), this);
    txtGiorni->setObjectName(QStringLiteral("txtGiorni"));
    chkFineMese = new QCheckBox(QStringLiteral("Fine Mese"), this);
    chkFineMese->setObjectName(QStringLiteral("chkFineMese"));
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdPrint = new QPushButton(QStringLiteral("&Stampa"), this);
    // Keeps Enter in a text box from pressing one of these buttons, which a QDialog does with
    // auto-default ones.
    for (QPushButton* b : {cmdSave, cmdChiudi, cmdPrint})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Descrizione:"), this), 0, 0);
    grid->addWidget(txtDescrizione, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Giorni:"), this), 1, 0);
    grid->addWidget(txtGiorni, 1, 1);
    grid->addWidget(chkFineMese, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdSave, cmdPrint, cmdChiudi})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 2);

    FocusHighlightAttach(txtDescrizione, true);
    connect(cmdSave, &QPushButton::clicked, this, &frmTipoPagamento::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        ret = false;
        reject();
    });
}

void frmTipoPagamento::Caricamento()
{
    setWindowTitle(QStringLiteral("TipoPagamenti"));
    // Cleared at each load, so that an earlier save is not reported again.
    ret = false;
    TipoPagamentiLoad();
}

bool frmTipoPagamento::TipoPagamentiLoad()
{
    // These are the values of a new term. They stay in place when the key finds no row, as with
    // key 0, and the load still returns true.
    txtDescrizione->clear();
    txtGiorni->setText(QStringLiteral("0"));
    chkFineMese->setChecked(false);
    return Procedura("TipoPagamentiLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Descrizione, finemese, giorni FROM TipiPagamento WHERE IDTipoPagamento = ?"), {IDTipoPagamento});
        q.execOrThrow();
        if (q.next()) {
            txtDescrizione->setText(ColonnaTesto(q.value(0)));
            chkFineMese->setChecked(ColonnaFlag(q.value(1)));
            txtGiorni->setText(q.value(2).toString());
        }
        return true;
    });
}

bool frmTipoPagamento::TipoPagamentiSave()
{
    return Procedura("TipoPagamentiSave", false, [&] {
        // The days were parsed by cmdSave_Click, which has to run first; the box is not read again
        // here.
        const int giorni = mGiorni;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The check, the new key, the insert and the update belong to one transaction, so no term
        // can be left with a key and no data if a later step throws.
        cn.beginOrThrow();
        int chiave = IDTipoPagamento;
        // FOR UPDATE locks an existing row until the commit, so nobody can delete or change it
        // between this check and the update.
        const QVariant esiste =
            ScalarOrThrow(cn, QStringLiteral("SELECT IDTipoPagamento FROM TipiPagamento WHERE IDTipoPagamento = ? FOR UPDATE"), {IDTipoPagamento});
        // No row means a new term, or one deleted while the editor was open; both get a fresh key.
        // With IDTipoPagamento 0 and a counter that gives 12, row 12 is inserted and the update
        // below fills it.
        if (esiste.isNull()) {
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDTipoPagamento"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO TipiPagamento (IDTipoPagamento) VALUES (?)"), {chiave});
        }
        // Uses chiave, which is either the existing key or the new one, so both paths write their
        // columns through this one statement.
        ExecOrThrow(cn, QStringLiteral("UPDATE TipiPagamento SET Descrizione = ?, finemese = ?, giorni = ? WHERE IDTipoPagamento = ?"),
                    {txtDescrizione->text(), chkFineMese->isChecked(), giorni, chiave});
        cn.commitOrThrow();
        return true;
    });
}

void frmTipoPagamento::cmdSave_Click()
{
    if (txtDescrizione->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario inserire una descrizione"), vbExclamation, ProgramTitle());
        return;
    }
    // The days as typed, or nothing saved.
    if (!InteroCasellaLeggi(txtGiorni, &mGiorni))
        return;
    if (TipoPagamentiSave()) {
        ret = true;
        accept();
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Tipo Pagamento"));
    }
}
