/*
 * Edits the value of a single counter in a modal dialog. The caller sets NomeContatore before the
 * dialog loads; Caricamento then reads the row of that name into the two boxes. A save checks the
 * typed text, parses it into mValore and writes it under NomeContatore. The dialog closes with ret
 * true only after a successful write, and with ret false through Chiudi.
 */
#include "documents/frmNumerazioneDocumento.h"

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

frmNumerazioneDocumento::frmNumerazioneDocumento(QWidget* parent) : FinestraDialogo(parent)
{
    setWindowTitle(QStringLiteral("Numerazione Documento"));
    setModal(true);
    txtDescrizione = new QLineEdit(this);
    txtDescrizione->setObjectName(QStringLiteral("txtDescrizione"));
    // The name is the key of the counter, so it is shown but cannot be typed over. The save takes
    // the key from NomeContatore, not from this box.
    txtDescrizione->setReadOnly(true);
    txtDescrizione->setStyleSheet(QStringLiteral("QLineEdit { background-color: #c0c0c0; }"));
    txtValore = new QLineEdit(this);
    txtValore->setObjectName(QStringLiteral("txtValore"));
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // A QDialog lets Enter in a text box press an auto-default button; with both turned off,
    // typing Enter in the value box neither saves nor closes.
    cmdSave->setAutoDefault(false);
    cmdChiudi->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Nome:"), this), 0, 0);
    grid->addWidget(txtDescrizione, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Valore:"), this), 1, 0);
    grid->addWidget(txtValore, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdChiudi);
    grid->addLayout(buttons, 2, 0, 1, 2);

    FocusHighlightAttach(txtValore);
    FocusHighlightAttach(txtDescrizione, true);
    connect(cmdSave, &QPushButton::clicked, this, &frmNumerazioneDocumento::cmdSave_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, [this] {
        ret = false;
        reject();
    });
}

void frmNumerazioneDocumento::Caricamento()
{
    // Reset on each load, so a dialog shown again does not still report an earlier save.
    ret = false;
    NumerazioneDocumentoLoad();
}

bool frmNumerazioneDocumento::NumerazioneDocumentoLoad()
{
    txtDescrizione->clear();
    txtValore->clear();
    // What the editor shows when the counter cannot be read: empty fields, and the error line.
    if (!Procedura("NumerazioneDocumentoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Nome, Valore FROM vNumerazioneDocumenti WHERE Nome = ? ORDER BY Nome LIMIT 1"), {NomeContatore});
        q.execOrThrow();
        if (q.next()) {
            txtDescrizione->setText(ColonnaTesto(q.value(0)));
            txtValore->setText(q.value(1).toString());
        }
        // A name without a row also counts as success and leaves both boxes empty.
        return true;
    }))
        return false;
    return true;
}

bool frmNumerazioneDocumento::NumerazioneDocumentoSave()
{
    return Procedura("NumerazioneDocumentoSave", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Takes mValore and not the text box, so cmdSave_Click has to parse the text before this
        // runs.
        ContatoreSetOrThrow(cn, NomeContatore, mValore);
        return true;
    });
}

void frmNumerazioneDocumento::cmdSave_Click()
{
    int valore = 0;
    if (txtValore->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario inserire un numero valido"), vbExclamation, ProgramTitle());
        return;
    }
    // The value as typed, or nothing saved.
    if (!InteroCasellaLeggi(txtValore, &valore))
        return;
    // Reached only with a parsed number, so refused text never replaces the member that the save
    // writes.
    mValore = valore;
    // After a failed save the dialog stays open with the typed value, ready for another try.
    if (NumerazioneDocumentoSave()) {
        ret = true;
        accept();
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Salva Numerazione Documento"));
    }
}
