/*
 * Asks the user for the main program's file and hands the path back in scelto. The path can be
 * typed or picked with the browse button; picking only fills the text field, and nothing is
 * confirmed until Ok finds an existing file there. A refused path shows a message and leaves the
 * dialog open for another try.
 */
#include "updater/frmSelezionaNevari.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Schermo.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

frmSelezionaNevari::frmSelezionaNevari(const QString& eseguibile, QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmSelezionaNevari"));
    setWindowTitle(QStringLiteral("Seleziona percorso..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Indicare il percorso corretto del programma Nevari:"), this));
    auto* riga = new QHBoxLayout;
    txtPath = new QLineEdit(eseguibile, this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    cmdSeleziona = new QPushButton(QStringLiteral("..."), this);
    riga->addWidget(txtPath, 1);
    riga->addWidget(cmdSeleziona);
    layout->addLayout(riga);
    layout->addStretch(1);
    auto* pulsanti = new QHBoxLayout;
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Annulla"), this);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdOk);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    // Held in a replaceable function, so cmdSeleziona_Click can be run with another source of the
    // path and no system dialog.
    sceltaFile = [this](const QString& cartella) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Seleziona percorso..."), cartella, QStringLiteral("Tutti i file (*)"),
                                            nullptr, QFileDialog::ReadOnly);
    };
    connect(cmdSeleziona, &QPushButton::clicked, this, &frmSelezionaNevari::cmdSeleziona_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmSelezionaNevari::cmdOk_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmSelezionaNevari::reject);
    resize(kFinestraLarghezzaMassima, 700);
}

void frmSelezionaNevari::cmdSeleziona_Click()
{
    const QString file = sceltaFile(ProgramFolder());
    if (file.isEmpty())
        return;
    // The whole file name is compared, ignoring case: "nevari" passes, "Nevari.old" does not. The
    // text field keeps its earlier path after a refusal.
    if (QFileInfo(file).fileName().compare(QStringLiteral("Nevari"), Qt::CaseInsensitive) != 0) {
        MsgBox(QStringLiteral("Percorso non valido !\r\nIl file selezionato non è Nevari"), vbExclamation, QStringLiteral("Attenzione"));
        return;
    }
    txtPath->setText(QFileInfo(file).absoluteFilePath());
}

void frmSelezionaNevari::cmdOk_Click()
{
    // An empty text, a missing file or a folder fails here.
    if (!QFileInfo(txtPath->text()).isFile()) {
        MsgBox(QStringLiteral("Percorso non corretto!!"), vbExclamation, QStringLiteral("Attenzione"));
        return;
    }
    // Set before accept, so the path is there as soon as the dialog reports acceptance; after a
    // cancel scelto stays empty.
    scelto = txtPath->text();
    accept();
}
