/*
 * Shows one log entry in read-only fields. The opener sets IDOperazioneLog before the dialog
 * loads; Caricamento then has OperazioneLogLoad read that entry into a local structure and copy it
 * to the controls. Nothing is written back, and the close button simply rejects the dialog.
 */
#include "admin/frmOperazioneLog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OperazioniLogElenco.h"
#include "core/Procedura.h"

frmOperazioneLog::frmOperazioneLog(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmOperazioneLog"));
    setWindowTitle(QStringLiteral("Operazione Log"));
    setModal(true);

    // Read-only rather than disabled, so the text can still be selected and copied.
    auto campo = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        return e;
    };
    txtDescrizione = campo("txtDescrizione");
    txtMessaggio = campo("txtMessaggio");
    txtDataOra = campo("txtDataOra");
    txtTipoRecord = campo("txtTipoRecord");
    txtNumCampiErrati = campo("txtNumCampiErrati");
    txtRecord = new QPlainTextEdit(this);
    txtRecord->setObjectName(QStringLiteral("txtRecord"));
    txtRecord->setReadOnly(true);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));

    auto* layout = new QVBoxLayout(this);
    auto* campi = new QFormLayout;
    campi->addRow(QStringLiteral("Descrizione:"), txtDescrizione);
    campi->addRow(QStringLiteral("Messaggio:"), txtMessaggio);
    campi->addRow(QStringLiteral("Data Ora:"), txtDataOra);
    campi->addRow(QStringLiteral("Tipo Record:"), txtTipoRecord);
    campi->addRow(QStringLiteral("Num. campi errati:"), txtNumCampiErrati);
    campi->addRow(QStringLiteral("Record:"), txtRecord);
    layout->addLayout(campi);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    resize(560, 360);

    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOperazioneLog::Caricamento()
{
    OperazioneLogLoad();
}

// Reads the entry named by IDOperazioneLog and returns whether it was found. Caricamento ignores
// the result, so the window opens either way; a direct caller can use it to tell an entry without
// text from one that was not read.
bool frmOperazioneLog::OperazioneLogLoad()
{
    // An entry that cannot be read (deleted meanwhile, no connection) opens with empty fields.
    OperazioneLogDettaglio d;
    // The false is what Procedura returns in place of a result when the read fails.
    const bool letto = Procedura("OperazioneLogLoad", false, [&] { return OperazioneLogLeggi(IDOperazioneLog, &d); });
    // The fields are set whatever the outcome, so a second load that finds nothing does not leave
    // the previous entry on screen.
    txtDescrizione->setText(d.Descrizione);
    txtMessaggio->setText(d.Messaggio);
    txtDataOra->setText(d.DataOra);
    txtTipoRecord->setText(d.TipoRecordErrato);
    txtNumCampiErrati->setText(d.NumFieldErr);
    txtRecord->setPlainText(d.DatiRecord);
    return letto;
}
