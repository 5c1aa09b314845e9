/*
 * Shows a modal form where the user writes a help request and picks a local distributor, then
 * passes both to SupportRequestCreate. The combo box keeps each distributor's id as item data, and
 * a change of selection copies it into IDDL, which is the value the save step sends on. DLRefresh
 * fills the list when the window loads, so the first distributor is chosen without a click. A
 * non-empty archive name counts as success and opens the TMP folder, while an empty one leads to a
 * failure message.
 */
#include "maintenance/frmSupportRequest.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "core/ConnectionStrings.h"
#include "core/Help.h"
#include "core/Procedura.h"
#include "maintenance/RichiestaAssistenza.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

frmSupportRequest::frmSupportRequest(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmSupportRequest"));
    setWindowTitle(QStringLiteral("Richiesta Assistenza"));
    setModal(true);
    resize(720, 520);

    auto* layout = new QVBoxLayout(this);
    auto* campi = new QFormLayout;
    txtOggetto = new QLineEdit(this);
    txtOggetto->setObjectName(QStringLiteral("txtOggetto"));
    txtMessaggio = new QPlainTextEdit(this);
    txtMessaggio->setObjectName(QStringLiteral("txtMessaggio"));
    cboDL = new QComboBox(this);
    cboDL->setObjectName(QStringLiteral("cboDL"));
    campi->addRow(QStringLiteral("Oggetto:"), txtOggetto);
    campi->addRow(QStringLiteral("Messaggio:"), txtMessaggio);
    campi->addRow(QStringLiteral("Elenco Distributori Locali:"), cboDL);
    layout->addLayout(campi, 1);
    auto* pulsanti = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("&Salva"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    // Dialog buttons are auto-default unless told otherwise, so without this Enter in the subject
    // line would press Salva and create the request half written.
    cmdSave->setAutoDefault(false);
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    CmdClose->setAutoDefault(false);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdSave);
    pulsanti->addWidget(CmdClose);
    layout->addLayout(pulsanti);

    connect(cmdSave, &QPushButton::clicked, this, &frmSupportRequest::cmdSave_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmSupportRequest::close);
    // An index of -1, which the combo reports when it is cleared, gives 0, so IDDL does not keep
    // the id of a row that is gone.
    connect(cboDL, &QComboBox::currentIndexChanged, this, [this](int i) { IDDL = i >= 0 ? cboDL->itemData(i).toInt() : 0; });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] { HelpTopicMostra(0); });
}

void frmSupportRequest::Caricamento()
{
    DLRefresh();
}

void frmSupportRequest::DLRefresh()
{
    cboDL->clear();
    // Zero means no distributor, and it stays so when the connection or the query fails.
    IDDL = 0;
    Procedura("DLRefresh", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The loop below reads the columns by position: 0 becomes the item data, 1 the visible
        // text, 2 only decides whether the row is listed.
        Query q(cn, QStringLiteral("SELECT IDSoggetto, RagioneSociale, CodiceFIEG FROM vDL ORDER BY IDSoggetto"));
        q.execOrThrow();
        // A distributor without its trade code has no exchange folder to send.
        while (q.next())
            if (!ColonnaTesto(q.value(2)).trimmed().isEmpty())
                cboDL->addItem(ColonnaTesto(q.value(1)), ColonnaIntero(q.value(0)));
    });
    if (cboDL->count() > 0)
        cboDL->setCurrentIndex(0);
}

bool frmSupportRequest::SupportRequestShow(const QString& path)
{
    // fromLocalFile builds a file URL from the plain path, so spaces in a folder name are handled.
    // False means the desktop could not open it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Only a request with both fields blank is stopped: a subject with no message still goes through,
// and so does the reverse.
void frmSupportRequest::cmdSave_Click()
{
    // A request that says nothing tells the technician nothing.
    if (txtOggetto->text().trimmed().isEmpty() && txtMessaggio->toPlainText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Scrivere l'oggetto o il messaggio della richiesta di assistenza."), vbExclamation,
               QStringLiteral("Crea richiesta di assistenza"));
        txtOggetto->setFocus();
        return;
    }
    const QString cartella = ProgramFolder() + QStringLiteral("/TMP");
    const QString nome = SupportRequestCreate(IDDL, cartella, txtOggetto->text(), txtMessaggio->toPlainText());
    if (!nome.isEmpty()) {
        // Where no file browser opens the folder, the user still learns where the archive is.
        if (!SupportRequestShow(cartella))
            MsgBox(QStringLiteral("Richiesta di assistenza creata: ") + QDir(cartella).filePath(nome), vbInformation,
                   QStringLiteral("Crea richiesta di assistenza"));
    } else
        MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Crea richiesta di assistenza"));
}
