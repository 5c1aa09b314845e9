/*
 * Edits the text of one note row in a modal dialog. Each opening resets the result and the field,
 * then loads the stored text when the opener has set a row key. Confirming writes the note in a
 * transaction, and only after the commit are the key updated, the operation logged and the dialog
 * accepted. The opener reads the outcome from the public fields, which keep their values after
 * closing.
 */
#include "documents/FrmDocumentoNote.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "platform/Clock.h"
#include "documents/DocumentiScrittura.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

// Qt stacks override cursors, so each one set needs exactly one restore. Tying the pair to a scope
// guarantees that on early returns and exceptions as well.
class CursoreAttesa {
public:
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

FrmDocumentoNote::FrmDocumentoNote(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("FrmDocumentoNote"));
    setWindowTitle(QStringLiteral("Nota"));
    setModal(true);

    LabelNota = new QLabel(QStringLiteral("Nota"), this);
    LabelNota->setObjectName(QStringLiteral("LabelNota"));
    TxtNota = new QLineEdit(this);
    TxtNota->setObjectName(QStringLiteral("TxtNota"));
    // The row's description holds at most 50 characters.
    TxtNota->setMaxLength(50);
    LabelNota->setBuddy(TxtNota);
    CmdConfirm = new QPushButton(QStringLiteral("&Salva"), this);
    CmdConfirm->setObjectName(QStringLiteral("CmdConfirm"));
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // With neither flag set, these buttons are not picked as the dialog's default button, the one
    // Enter would press.
    for (QPushButton* b : {CmdConfirm, CmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelNota);
    layout->addWidget(TxtNota);
    auto* bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(CmdConfirm);
    bottoni->addWidget(CmdClose);
    layout->addLayout(bottoni);
    resize(420, 110);

    connect(CmdConfirm, &QPushButton::clicked, this, &FrmDocumentoNote::CmdConfirm_Click);
    // Esc rejects the dialog as "Chiudi" does: ret stays false.
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* FrmDocumentoNote::PrimoCampo() const
{
    return TxtNota;
}

void FrmDocumentoNote::Caricamento()
{
    // An earlier opening may have ended with a save. Without this reset, closing with "Chiudi"
    // would still tell the opener that a note was stored.
    ret = false;
    // The window lives on between openings: a new note starts empty.
    TxtNota->clear();
    NotaRigaPrecedente.clear();
    // Writes nothing for key 0, for a row that is gone or when the read fails, so the clearing
    // above has to come first or the previous note would show.
    DocumentoNotaLoad(IDDocumentoRiga);
    TxtNota->setFocus(Qt::OtherFocusReason);
}

void FrmDocumentoNote::DocumentoNotaLoad(int id)
{
    const CursoreAttesa attesa;
    if (id == 0)
        return;
    Procedura("DocumentoNotaLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Descrizione FROM vDocumentiRighe WHERE IDDocumentoRiga = ?"), {id});
        q.execOrThrow();
        if (!q.next())
            return;
        const QVariant v = q.value(0);
        const QString nota = ColonnaTesto(v);
        TxtNota->setText(nota);
        // Taken from the stored text and not from the field, which cuts anything beyond its
        // maximum length.
        NotaRigaPrecedente = nota;
    });
}

void FrmDocumentoNote::CmdConfirm_Click()
{
    // Blanks are a text: only a field with nothing in it is refused.
    if (TxtNota->text().isEmpty()) {
        MsgBox(QStringLiteral("E' necessario inserire una Descrizione"), vbExclamation, QStringLiteral("Errore Inserimento"));
        return;
    }
    if (SaveNote()) {
        // Set before the dialog closes, so the opener finds it as soon as the modal call returns.
        // After a failed save the dialog stays open with the text still in it.
        ret = true;
        accept();
    } else {
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Resa Extra Salva"));
    }
}

bool FrmDocumentoNote::SaveNote()
{
    int chiave = IDDocumentoRiga;
    bool nuova = false;
    // The false passed here is the result for a failure, while the body returns true only once the
    // commit has gone through.
    if (!Procedura("SaveNote", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // Gives the key of the written row and tells through nuova whether the row was inserted.
        // Both land in locals, so an exception leaves the window's fields untouched.
        chiave = DocumentoNotaScrivi(cn, IDDocumento, IDDocumentoRiga, TxtNota->text(), &nuova);
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // The key is handed out only once the row is there: a failed save leaves the field as set.
    IDDocumentoRiga = chiave;
    // Logged after the commit, so a note that was rolled back leaves no entry. The choice rests on
    // nuova because the key, already updated, no longer tells an insert from an update.
    if (nuova)
        OperazioneLogAdd(QStringLiteral("DOCROW_INS"), QStringLiteral("Creazione Nota Documento"));
    else
        OperazioneLogAdd(QStringLiteral("DOCROW_UPD"), QStringLiteral("Update Nota Documento"));
    return true;
}
