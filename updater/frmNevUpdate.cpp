/*
 * Shows the install run while it goes on: a list of dated messages, a bar for the folders and one
 * for the step at hand. InstallazioneEsegui is called straight from the button's handler and
 * reports back through the FinestraAggiornamento methods, several of which process pending events
 * so that the window repaints. Those events can include clicks, so mInCorso guards against a
 * second run and against closing the window during the first.
 */
#include "updater/frmNevUpdate.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Schermo.h"
#include "platform/MsgBox.h"
#include "updater/Installazione.h"

frmNevUpdate::frmNevUpdate(StatoAggiornamento& stato, CPatch& patch, QWidget* parent)
    : FinestraDialogo(parent), mStato(stato), mPatch(patch)
{
    setObjectName(QStringLiteral("frmNevUpdate"));
    setWindowTitle(QStringLiteral("Nevari Update!"));
    auto* layout = new QVBoxLayout(this);
    lvwMsg = new QTreeWidget(this);
    lvwMsg->setObjectName(QStringLiteral("lvwMsg"));
    lvwMsg->setColumnCount(1);
    lvwMsg->setHeaderLabels({QStringLiteral("Lista delle Attività")});
    lvwMsg->setRootIsDecorated(false);
    lvwMsg->header()->setStretchLastSection(true);
    layout->addWidget(lvwMsg, 1);
    layout->addWidget(new QLabel(QStringLiteral("L'operazione può richiedere alcuni alcuni minuti ..."), this));

    auto* griglia = new QGridLayout;
    LblTot = new QLabel(QStringLiteral("Totale:"), this);
    lblAggInsta = new QLabel(this);
    PrgBarAggTotali = new QProgressBar(this);
    lblParzial = new QLabel(QStringLiteral("Parziale:"), this);
    lblProgDescription = new QLabel(this);
    PrgBarAggParziali = new QProgressBar(this);
    griglia->addWidget(LblTot, 0, 0);
    griglia->addWidget(lblAggInsta, 0, 1);
    griglia->addWidget(PrgBarAggTotali, 1, 0, 1, 2);
    griglia->addWidget(lblParzial, 2, 0);
    griglia->addWidget(lblProgDescription, 2, 1);
    griglia->addWidget(PrgBarAggParziali, 3, 0, 1, 2);
    layout->addLayout(griglia);

    auto* pulsanti = new QHBoxLayout;
    cmdInstalla = new QPushButton(QStringLiteral("&Installa"), this);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdInstalla);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
    avanzamentoMostra(false);

    connect(cmdInstalla, &QPushButton::clicked, this, &frmNevUpdate::cmdInstalla_Click);
    // Connected to reject and not to a plain close, so that the check for a run in progress
    // applies to this button.
    connect(cmdChiudi, &QPushButton::clicked, this, &frmNevUpdate::reject);
    resize(kFinestraLarghezzaMassima, 700);
}

void frmNevUpdate::avanzamentoMostra(bool mostra)
{
    for (QWidget* w : std::initializer_list<QWidget*>{lblParzial, LblTot, lblAggInsta, lblProgDescription, PrgBarAggTotali, PrgBarAggParziali})
        w->setVisible(mostra);
}

void frmNevUpdate::MsgAdd(const QString& testo)
{
    MsgAdd(testo, QStringLiteral("0"));
}

void frmNevUpdate::MsgAdd(const QString& testo, const QString& colore)
{
    auto* riga = new QTreeWidgetItem(lvwMsg, {QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char(' ') + testo});
    // "0" stands for the list's normal colour. Other texts are decimal 0xRRGGBB values: "16711680"
    // is 0xFF0000, red.
    if (colore != QLatin1String("0"))
        riga->setForeground(0, QColor::fromRgb(QRgb(colore.toUInt())));
    lvwMsg->setCurrentItem(riga);
    lvwMsg->scrollToItem(riga);
    QApplication::processEvents();
}

void frmNevUpdate::Descrizione(const QString& testo)
{
    lblProgDescription->setText(testo);
    QApplication::processEvents();
}

void frmNevUpdate::Parziale(int valore, int massimo)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // The value is capped because QProgressBar ignores one outside its range: 12 of 10 shows a
    // full bar.
    PrgBarAggParziali->setRange(0, std::max(1, massimo));
    PrgBarAggParziali->setValue(std::min(valore, std::max(1, massimo)));
    QApplication::processEvents();
}

void frmNevUpdate::Totale(int valore, int massimo, const QString& testo)
{
    PrgBarAggTotali->setRange(0, std::max(1, massimo));
    PrgBarAggTotali->setValue(valore);
    lblAggInsta->setText(testo);
}

void frmNevUpdate::cmdInstalla_Click()
{
    // Set before the run and cleared after it; the handler can be entered again while MsgAdd,
    // Descrizione or Parziale process events.
    if (mInCorso)
        return;
    mInCorso = true;
    cmdInstalla->setEnabled(false);
    avanzamentoMostra(true);
    const EsitoInstallazione esito = InstallazioneEsegui(mStato, mPatch, *this);
    mInCorso = false;
    // A run that stopped leaves the button disabled: what is left is for the next start.
    if (esito == EsitoInstallazione::Completata) {
        avanzamentoMostra(false);
        cmdInstalla->setEnabled(true);
        MsgBox(QStringLiteral("Procedura completata Correttamente!"), vbInformation, QStringLiteral("Procedura completata"));
    }
}

void frmNevUpdate::reject()
{
    // Closing is ignored during a run, which still writes its messages and progress to this
    // window.
    if (!mInCorso)
        FinestraDialogo::reject();
}
