/*
 * Lists the document counters with their values and opens the chosen one in a modal editor.
 * Caricamento() fills the list through NumerazioneDocumentiLoad(), which reads the view again from
 * scratch each time. The button and a double click both lead to NumerazioneDocumentoShow(), which
 * hands the counter's name to the editor and reloads the list only when the editor reports a
 * change through ret.
 */
#include "documents/frmNumerazioneDocumenti.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "core/lookups/ListaReport.h"
#include "documents/frmNumerazioneDocumento.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmNumerazioneDocumenti::frmNumerazioneDocumenti(QWidget* parent) : FinestraDialogo(parent)
{
    setModal(true);
    HelpContextSet(this, 407);
    lvwNumerazioneDocumenti = ListaReportCrea(this, {QStringLiteral("Nome"), QStringLiteral("Valore")}, {3000, 3000});
    lvwNumerazioneDocumenti->setObjectName(QStringLiteral("lvwNumerazioneDocumenti"));
    cmdModify = new QPushButton(QStringLiteral("&Visualizza"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // Without auto-default, Enter pressed in the list does not trigger either button.
    cmdModify->setAutoDefault(false);
    cmdChiudi->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Numerazione Documenti:"), this));
    layout->addWidget(lvwNumerazioneDocumenti);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdModify);
    buttons->addWidget(cmdChiudi);
    layout->addLayout(buttons);

    // The chosen counter follows the row under the cursor, by click or by keyboard.
    connect(lvwNumerazioneDocumenti, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { mNome = item ? ListaReportChiave(item) : QString(); });
    connect(lvwNumerazioneDocumenti, &QTreeWidget::itemDoubleClicked, this, [this] { NumerazioneDocumentoShow(); });
    connect(cmdModify, &QPushButton::clicked, this, [this] { NumerazioneDocumentoShow(); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmNumerazioneDocumenti::Caricamento()
{
    setWindowTitle(ProgramTitle() + QStringLiteral(" - Gestione Numerazione Documenti"));
    // No counter counts as chosen until a row becomes current.
    mNome.clear();
    NumerazioneDocumentiLoad();
}

void frmNumerazioneDocumenti::NumerazioneDocumentiLoad()
{
    lvwNumerazioneDocumenti->clear();
    // Repainting is suspended while rows are added, and switched on again after the Procedura call
    // rather than inside its body, so an error handled there does not leave the list frozen.
    lvwNumerazioneDocumenti->setUpdatesEnabled(false);
    Procedura("NumerazioneDocumentiLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT Nome, Valore FROM vNumerazioneDocumenti ORDER BY Nome"));
        q.execOrThrow();
        while (q.next()) {
            const QString nome = ColonnaTesto(q.value(0));
            // The name serves twice, as the row's key, read back by ListaReportChiave, and as its
            // first column.
            ListaReportAggiungi(lvwNumerazioneDocumenti, nome, {nome, q.value(1).toString()});
            // Pending events are handled between rows, so the window keeps responding during a
            // long load.
            QCoreApplication::processEvents();
        }
    });
    lvwNumerazioneDocumenti->setUpdatesEnabled(true);
}

void frmNumerazioneDocumenti::NumerazioneDocumentoShow()
{
    // The row under the cursor is the one shown, clicked or reached by the keyboard.
    QTreeWidgetItem* riga = lvwNumerazioneDocumenti->currentItem();
    if (!riga) {
        MsgBox(QStringLiteral("Scegliere nell'elenco la numerazione da visualizzare."), vbInformation, windowTitle());
        return;
    }
    mNome = ListaReportChiave(riga);
    auto* editor = Finestre::PreparaSegnalando<frmNumerazioneDocumento>("NumerazioneDocumentoShow", QStringLiteral("frmNumerazioneDocumento"));
    if (!editor)
        return;
    // The name must be set before exec(), which returns only once the editor is closed; ret is
    // meaningful only after that.
    editor->NomeContatore = mNome;
    editor->exec();
    if (editor->ret)
        NumerazioneDocumentiLoad();
}
