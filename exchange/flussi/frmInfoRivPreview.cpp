/*
 * Counts the records of each type in one flow file and shows the counts in a read-only box.
 * InfoRivFlussoPreview opens a reader on the file and turns its tables into text, and Caricamento
 * puts that text in the box. IDDL and FlussoFilePathName must therefore be set before the window
 * is shown. The "Flusso" button passes the same path to FlussoShow and shows the reason when that
 * fails.
 */
#include "exchange/flussi/frmInfoRivPreview.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Procedura.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/CInfoRivReader.h"
#include "parties/InfoRivCartelle.h"
#include "platform/MsgBox.h"

QString InfoRivFlussoPreview(qint32 IDDL, const QString& FlussoFilePathName)
{
    return Procedura("InfoRivFlussoPreview", QString(), [&] {
        // isFile turns away a folder as well, and gives a missing file its own message.
        if (!QFileInfo(FlussoFilePathName).isFile())
            throw Fallimento(QStringLiteral("Flusso non trovato: ") + FlussoFilePathName, QStringLiteral("InfoRivFlussoPreview"));
        // The reader is local and SaveToDB is not called, so a preview imports nothing.
        CInfoRivReader lettore;
        lettore.Initialize(FlussoFilePathName);
        if (!lettore.ReaderOpen(IDDL))
            throw Fallimento(QStringLiteral("Flusso non leggibile: ") + FlussoFilePathName, QStringLiteral("InfoRivFlussoPreview"));
        QString testo;
        // A type without records still gets its line, with 0.
        for (const auto& t : lettore.Tables())
            testo += QStringLiteral("Totale Records ") + t->Key() + QStringLiteral(": ") + QString::number(t->RecordCount()) +
                     QStringLiteral("\r\n");
        return testo;
    });
}

frmInfoRivPreview::frmInfoRivPreview(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmInfoRivPreview"));
    setWindowTitle(QStringLiteral("InfoRivPreview"));
    setModal(true);

    txtFlussoPreview = new QPlainTextEdit(this);
    txtFlussoPreview->setObjectName(QStringLiteral("txtFlussoPreview"));
    txtFlussoPreview->setReadOnly(true);
    cmdFlussoPreview = new QPushButton(QStringLiteral("&Flusso"), this);
    cmdFlussoPreview->setObjectName(QStringLiteral("cmdFlussoPreview"));
    CmdClose = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them.
    for (QPushButton* b : {cmdFlussoPreview, CmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtFlussoPreview);
    auto* bottoni = new QHBoxLayout;
    bottoni->addWidget(cmdFlussoPreview);
    bottoni->addStretch();
    bottoni->addWidget(CmdClose);
    layout->addLayout(bottoni);
    resize(360, 420);

    connect(cmdFlussoPreview, &QPushButton::clicked, this, &frmInfoRivPreview::cmdFlussoPreview_Click);
    connect(CmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmInfoRivPreview::Caricamento()
{
    // A file that cannot be read leaves the box empty; the window opens all the same.
    txtFlussoPreview->setPlainText(InfoRivFlussoPreview(IDDL, FlussoFilePathName));
}

void frmInfoRivPreview::cmdFlussoPreview_Click()
{
    QString motivo;
    if (!FlussoShow(FlussoFilePathName, &motivo))
        MsgBox(motivo, vbExclamation, windowTitle());
}
