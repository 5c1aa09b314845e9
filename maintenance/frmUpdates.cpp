/*
 * Carries out a pass that downloads the program's updates and hands over to the updater, listing
 * each step with its time. cmdScarica_Click drives it: it downloads, asks the user, replaces the
 * updater when a newer one is found in the download folder, and starts it. mInCorso spans the
 * whole pass and blocks both a second start and the closing of the window. ResetNevari becomes
 * true only once the updater has started.
 */
#include "maintenance/frmUpdates.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Procedura.h"
#include "core/Schermo.h"
#include "exchange/transport/CWinInetConnection.h"
#include "platform/Confine.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "updater/CartelleAggiornamento.h"

// mScarico is built before the body creates lstMsg, so its message callback can be used only once
// the constructor has finished.
frmUpdates::frmUpdates(QWidget* parent) : FinestraDialogo(parent), mScarico([this](const QString& t) { MsgAdd(t); })
{
    setObjectName(QStringLiteral("frmUpdates"));
    setWindowTitle(QStringLiteral("Aggiornamenti"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lista attività:"), this));
    lstMsg = new QListWidget(this);
    lstMsg->setObjectName(QStringLiteral("lstMsg"));
    layout->addWidget(lstMsg, 1);
    auto* pulsanti = new QHBoxLayout;
    cmdScarica = new QPushButton(QStringLiteral("&Scarica "), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdScarica);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    connect(cmdScarica, &QPushButton::clicked, this, &frmUpdates::cmdScarica_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmUpdates::reject);
    resize(kFinestraLarghezzaMassima, 700);
}

// Defined here because the header only forward-declares CWinInetConnection, and unique_ptr needs
// the complete type to delete it.
frmUpdates::~frmUpdates() = default;

void frmUpdates::ReteImposta(std::unique_ptr<CWinInetConnection> rete)
{
    mRete = std::move(rete);
}

void frmUpdates::Caricamento()
{
    // The window object is reused, so the result of an earlier showing has to be cleared.
    ResetNevari = false;
    if (flgUpdates)
        cmdScarica_Click();
}

void frmUpdates::MsgAdd(const QString& testo)
{
    lstMsg->addItem(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + testo);
    // Selecting the newest row keeps it scrolled into view.
    lstMsg->setCurrentRow(lstMsg->count() - 1);
}

void frmUpdates::reject()
{
    // During a run Chiudi and Esc do nothing, since hiding the window would not stop the download.
    if (!mInCorso)
        FinestraDialogo::reject();
}

void frmUpdates::cmdScarica_Click()
{
    if (mInCorso)
        return;
    mInCorso = true;
    cmdScarica->setEnabled(false);
    // Covers each early return below: refusal, failure or nothing to install all leave the button
    // usable again.
    auto fine = qScopeGuard([this] {
        mInCorso = false;
        cmdScarica->setEnabled(true);
    });
    if (!mRete)
        mRete = std::make_unique<CWinInetConnection>();
    if (!mScarico.DownloadUpdates(*mRete))
        return;
    const QString cartella = mScarico.cartella();
    // Archives taken are asked about first; files left from before matter only when the count is
    // 0.
    if (mScarico.archiviPresi() != 0) {
        if (MsgBox(QStringLiteral("Aggiornamenti scaricati!\r\nVuoi installarli ?"), vbYesNo | vbExclamation, QStringLiteral("Nevari Update")) != vbYes) {
            ResetNevari = false;
            return;
        }
    } else if (!AggiornamentiInAttesa(cartella)) {
        MsgBox(QStringLiteral("Non ci sono nuovi aggiornamenti scaricati"), vbInformation, QStringLiteral("Aggiornamenti"));
        return;
    } else if (MsgBox(QStringLiteral("Sono presenti aggiornamenti ancora da installare\r\nInstallarli ora ?"), vbYesNo | vbInformation,
                      QStringLiteral("Aggiornamenti")) != vbYes) {
        return;
    }
    const bool avviato = Procedura("cmdScarica_Click", false, [&] {
        const QString nuovo = NuovoUpdaterGet(cartella);
        const QString updater = ProgramFolder() + QStringLiteral("/NevariUpdate");
        if (!nuovo.isEmpty()) {
            QCoreApplication::processEvents();
            MsgAdd(QStringLiteral("Sostituzione NevriUpdate in corso..."));
            FileSostituisci(cartella + QLatin1Char('/') + nuovo, updater);
            MsgAdd(QStringLiteral("Sostituzione NevriUpdate completata"));
            // The downloaded copy goes only after the replacement has returned; removed earlier, a
            // failed replacement would have nothing to retry with.
            QFile::remove(cartella + QLatin1Char('/') + nuovo);
            MsgAdd(QStringLiteral("Eliminato NevariUpdate dagli aggiornamenti"));
        }
        // Started detached, the updater outlives this program.
        if (!QProcess::startDetached(updater, {}, ProgramFolder()))
            throw Fallimento(QStringLiteral("Impossibile avviare ") + updater, QStringLiteral("cmdScarica_Click"));
        return true;
    });
    if (!avviato)
        return;
    ResetNevari = true;
    // The guard would act only after accept returned, so its work is done by hand before the
    // window closes.
    fine.dismiss();
    mInCorso = false;
    cmdScarica->setEnabled(true);
    accept();
}
