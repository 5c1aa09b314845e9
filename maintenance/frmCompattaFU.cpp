/*
 * Runs the marking of titles, or its reverse, on the GUI thread and shows the count and the
 * progress as it goes. CompattaFU and RipristinaFU do the work and report through an observer
 * whose callbacks update the controls. One button both starts and cancels the marking: the cancel
 * click is delivered by the processEvents call in the observer, while the first click is still
 * inside CompattaFU. The two flags carry this across the nested calls: mInCorso tells that a
 * marking runs, and mAnnulla asks it to stop.
 */
#include "maintenance/frmCompattaFU.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Globals.h"
#include "maintenance/CompattaFU.h"
#include "platform/MsgBox.h"

frmCompattaFU::frmCompattaFU(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmCompattaFU"));
    setWindowTitle(QStringLiteral("Marca Titoli Fornito Zero"));
    setModal(true);
    resize(640, 320);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("L'operazione marca i titoli con fornito zero e li rende non vendibili."), this));
    layout->addWidget(new QLabel(QStringLiteral("L'operazione potrebbe richiedere alcuni minuti."), this));
    auto* numero = new QHBoxLayout;
    numero->addWidget(new QLabel(QStringLiteral("Numero Record Elaborati:"), this));
    lblnumrec = new QLabel(QStringLiteral("0"), this);
    lblnumrec->setObjectName(QStringLiteral("lblnumrec"));
    numero->addWidget(lblnumrec);
    numero->addStretch();
    layout->addLayout(numero);
    ProgBar = new QProgressBar(this);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    // The maximum is 1 rather than 0 because a QProgressBar with range 0 to 0 turns into a moving
    // busy bar.
    ProgBar->setRange(0, 1);
    ProgBar->setValue(0);
    layout->addWidget(ProgBar);
    // The two pictures of the start button, kept by hidden images as the button swaps them.
    play = new QLabel(this);
    play->setObjectName(QStringLiteral("play"));
    play->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16));
    play->hide();
    stop = new QLabel(this);
    stop->setObjectName(QStringLiteral("stop"));
    stop->setPixmap(style()->standardIcon(QStyle::SP_MediaStop).pixmap(16, 16));
    stop->hide();

    auto* pulsanti = new QHBoxLayout;
    auto pulsante = [this](const QString& testo, const char* nome) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        return b;
    };
    cmdCompatta = pulsante(QStringLiteral("&Avvia"), "cmdCompatta");
    cmdCompatta->setIcon(play->pixmap());
    cmdRipristina = pulsante(QStringLiteral("Ripristina"), "cmdRipristina");
    CmdClose = pulsante(QStringLiteral("Chiudi"), "CmdClose");
    pulsanti->addWidget(cmdCompatta);
    pulsanti->addWidget(cmdRipristina);
    pulsanti->addStretch();
    pulsanti->addWidget(CmdClose);
    layout->addStretch();
    layout->addLayout(pulsanti);

    connect(cmdCompatta, &QPushButton::clicked, this, &frmCompattaFU::cmdCompatta_Click);
    connect(cmdRipristina, &QPushButton::clicked, this, &frmCompattaFU::cmdRipristina_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmCompattaFU::reject);
}

void frmCompattaFU::Caricamento()
{
    lblnumrec->setText(QStringLiteral("0"));
    ProgBar->setRange(0, 1);
    ProgBar->setValue(0);
}

// While a marking runs the window stays: closing it is a cancel, as "Annulla" is.
void frmCompattaFU::reject()
{
    // The flag is only a request: the marking sees it the next time it calls annullato. The window
    // stays open after that, and has to be closed again once the marking has ended.
    if (mInCorso) {
        mAnnulla = true;
        return;
    }
    FinestraDialogo::reject();
}

// The argument tells what the button offers next: true for an idle window (play picture, "Avvia"),
// false while the marking runs (stop picture, "Annulla").
void frmCompattaFU::Avvia(bool avvio)
{
    cmdCompatta->setIcon(avvio ? play->pixmap() : stop->pixmap());
    cmdCompatta->setText(avvio ? QStringLiteral("Avvia") : QStringLiteral("Annulla"));
}

void frmCompattaFU::Conta(int n)
{
    lblnumrec->setText(QString::number(n));
    ProgBar->setValue(n);
}

void frmCompattaFU::cmdCompatta_Click()
{
    // A second click, arriving from inside the running marking. The flag is set before the
    // message, and the marking goes on to read it only after the user has closed the box.
    if (mInCorso) {
        Avvia(true);
        mAnnulla = true;
        MsgBox(QStringLiteral("Operazione Annullata Dall'Utente"), vbExclamation, ProgramTitle());
        return;
    }
    Avvia(false);
    // A cancel left over from the run before would stop this one at its first check.
    mAnnulla = false;
    // Set before the work starts, as clicks and closings can arrive as soon as annullato handles
    // events.
    mInCorso = true;
    CompattaOsservatore o;
    // A total of 0 becomes a maximum of 1, which keeps an empty run from showing the busy bar.
    o.totale = [this](int n) { ProgBar->setRange(0, qMax(n, 1)); };
    o.fatti = [this](int n) { Conta(n); };
    // Events are handled first, so a click on "Annulla" that is already waiting counts in this
    // very check.
    o.annullato = [this] {
        QCoreApplication::processEvents();
        return mAnnulla;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool esito = CompattaFU(o);
    QApplication::restoreOverrideCursor();
    mInCorso = false;
    Avvia(true);
    // A failure is always told. A cancelled run that returns true says nothing here, as the button
    // has already given its own message.
    if (!esito)
        MsgBox(QStringLiteral("Impossibile Completare l'Operazione"), vbExclamation, ProgramTitle());
    else if (!mAnnulla)
        MsgBox(QStringLiteral("Operazione Terminata Correttamente "), vbInformation, ProgramTitle());
}

void frmCompattaFU::cmdRipristina_Click()
{
    // During a marking this button can still be clicked through processEvents; the two operations
    // must not run one inside the other.
    if (mInCorso)
        return;
    // No annullato is set here, so the reverse operation offers no cancel.
    CompattaOsservatore o;
    o.totale = [this](int n) { ProgBar->setRange(0, qMax(n, 1)); };
    o.fatti = [this](int n) { Conta(n); };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool esito = RipristinaFU(o);
    QApplication::restoreOverrideCursor();
    if (esito)
        MsgBox(QStringLiteral("Operazione Terminata Correttamente"), vbInformation, ProgramTitle());
    else
        MsgBox(QStringLiteral("Impossibile Terminare L'Operazione"), vbExclamation, ProgramTitle());
}
