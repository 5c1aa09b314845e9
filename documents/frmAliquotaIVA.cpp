/*
 * Edits one row of the IVA table in a modal dialog. At opening, Caricamento resets the outcome and
 * loads the row named by IDAliquota into the two boxes. Saving first turns the typed rate into
 * mAliquota, then AliquotaSave writes that value and the description in one transaction. The
 * opener sets IDAliquota before showing the dialog and reads ret afterwards to learn whether a
 * save went through.
 */
#include "documents/frmAliquotaIVA.h"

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
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

frmAliquotaIVA::frmAliquotaIVA(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Evento"));
    setModal(true);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    txtAliquota = new QLineEdit(QStringLiteral("0"), this);
    txtAliquota->setObjectName(QStringLiteral("txtAliquota"));
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // With auto-default off on both buttons, Enter in a text box neither saves nor closes.
    cmdSave->setAutoDefault(false);
    cmdChiudi->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Descrizione:"), this), 0, 0);
    grid->addWidget(txtDescrizione, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Aliquota:"), this), 1, 0);
    grid->addWidget(txtAliquota, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdChiudi);
    grid->addLayout(buttons, 2, 0, 1, 2);

    FocusHighlightAttach(txtDescrizione, true);
    FocusHighlightAttach(txtAliquota);
    connect(cmdSave, &QPushButton::clicked, this, &frmAliquotaIVA::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        ret = false;
        reject();
    });
}

void frmAliquotaIVA::Caricamento()
{
    ret = false;
    AliquotaLoad();
}

bool frmAliquotaIVA::AliquotaLoad()
{
    // The boxes are reset before the read, so a new code, a key with no row or a failed read shows
    // an empty description and a rate of 0 instead of the previous values.
    txtDescrizione->clear();
    txtAliquota->setText(QStringLiteral("0"));
    return Procedura("AliquotaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Descrizione, Aliquota FROM IVA WHERE IDIva = ?"), {IDAliquota});
        q.execOrThrow();
        if (q.next()) {
            txtDescrizione->setText(ColonnaTesto(q.value(0)));
            txtAliquota->setText(NumeroTestoRegionale(q.value(1)));
        }
        return true;
    });
}

bool frmAliquotaIVA::AliquotaSave()
{
    return Procedura("AliquotaSave", false, [&] {
        // Plain digits without trailing zeros: "4,5" is stored as 4.5, as typed.
        QString aliquota = mAliquota.toSql();
        // Zeros are cut only after a decimal point, otherwise 10 would become 1. For example,
        // 4.500 becomes 4.5, while 22.00 shrinks to "22." and then loses the point as well.
        if (aliquota.contains(QLatin1Char('.'))) {
            while (aliquota.endsWith(QLatin1Char('0')))
                aliquota.chop(1);
            if (aliquota.endsWith(QLatin1Char('.')))
                aliquota.chop(1);
        }
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        int chiave = IDAliquota;
        // The lock holds an existing row until the commit. A null result covers both a new code
        // and a row that has since disappeared; either way a fresh key is drawn.
        const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDIva FROM IVA WHERE IDIva = ? FOR UPDATE"), {IDAliquota});
        if (esiste.isNull()) {
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDIVA"));
            // The inserted row holds just its key; the UPDATE below fills it, so new and existing
            // codes share one write.
            ExecOrThrow(cn, QStringLiteral("INSERT INTO IVA (IDIva) VALUES (?)"), {chiave});
        }
        ExecOrThrow(cn, QStringLiteral("UPDATE IVA SET Descrizione = ?, Aliquota = ? WHERE IDIva = ?"),
                    {txtDescrizione->text(), aliquota, chiave});
        cn.commitOrThrow();
        return true;
    });
}

void frmAliquotaIVA::cmdSave_Click()
{
    if (txtDescrizione->text().isEmpty() && txtAliquota->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario completare l'inserimento dati"), vbExclamation, ProgramTitle());
        return;
    }
    // The rate as typed, or nothing saved.
    if (!NumeroCasellaLeggi(txtAliquota, true, &mAliquota))
        return;
    // The dialog closes after a committed save. On failure it stays open with the typed text, so
    // the user can try again.
    if (AliquotaSave()) {
        ret = true;
        accept();
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Aliquota"));
    }
}
