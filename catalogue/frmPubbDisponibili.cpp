/*
 * Shows the publications of one delivery note, identified by IDBolla, in a five-column list with a
 * record count. Caricamento starts PubblicazioniLoad, which first empties the window, then reads
 * all rows into a local list and then builds the entries. Database work and display are kept
 * apart, so the connection is already gone when the rows are drawn. IDBolla must be set before the
 * load runs, because the query takes it from the field.
 */
#include "catalogue/frmPubbDisponibili.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/PubblicazioniDisponibili.h"
#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "core/lookups/ListaReport.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

frmPubbDisponibili::frmPubbDisponibili(QWidget* parent) : FinestraDialogo(parent)
{
    setObjectName(QStringLiteral("frmPubbDisponibili"));
    setWindowTitle(QStringLiteral("Titoli con fornito uguale a zero"));
    setModal(true);
    lblTitolo = new QLabel(QStringLiteral("Titoli con fornito uguale a zero"), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont f = lblTitolo->font();
    f.setBold(true);
    lblTitolo->setFont(f);
    // Headings and widths pair up by position, five of each: Testata has 3000 and Numero 1000. The
    // values added in PubblicazioniLoad must keep the same order.
    lvwPubblicazioni = ListaReportCrea(this,
                                       {QStringLiteral("Testata"), QStringLiteral("Numero"), QStringLiteral("Data Uscita"),
                                        QStringLiteral("Prezzo"), QStringLiteral("Sottotitolo")},
                                       {3000, 1000, 2000, 1000, 2200});
    lvwPubblicazioni->setObjectName(QStringLiteral("lvwPubblicazioni"));
    lblTotRecords = new QLabel(this);
    lblTotRecords->setObjectName(QStringLiteral("lblTotRecords"));
    CmdExit = new QPushButton(QStringLiteral("Chiudi"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    // Without this, Enter in the dialog could press the button and close the window.
    CmdExit->setAutoDefault(false);
    auto* fondo = new QHBoxLayout;
    fondo->addWidget(lblTotRecords, 1);
    fondo->addWidget(CmdExit);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblTitolo);
    v->addWidget(lvwPubblicazioni, 1);
    v->addLayout(fondo);
    resize(640, 400);
    // Esc closes as "Chiudi" does: the dialog's own reject.
    connect(CmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPubbDisponibili::Caricamento()
{
    PubblicazioniLoad();
}

void frmPubbDisponibili::PubblicazioniLoad()
{
    // Emptied before the query, so a failed or empty load leaves neither old rows nor an old total
    // on screen.
    lvwPubblicazioni->clear();
    lblTotRecords->clear();
    // Declared outside the lambda and filled by reference, so the rows outlive the connection,
    // which closes when the lambda ends.
    QList<PubblicazioneDisponibile> pubblicazioni;
    if (!Procedura("PubblicazioniLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        pubblicazioni = PubblicazioniDisponibili(cn, IDBolla);
        return true;
    }))
        return;
    // With no rows the total stays blank, and the selection of the first entry further down is not
    // reached.
    if (pubblicazioni.isEmpty()) {
        MsgBox(QStringLiteral("Dalla ricerca non risulta nessuna nuova pubblicazione."), vbInformation);
        return;
    }
    for (const PubblicazioneDisponibile& p : pubblicazioni) {
        // The document row's ID becomes the entry's key. An invalid date or a missing price gives
        // an empty cell, while a price that is present is formatted even when it is zero.
        QTreeWidgetItem* item = ListaReportAggiungi(
            lvwPubblicazioni, QString::number(p.IDDocumentoRiga),
            {p.Testata, p.NumeroCopertina, p.DataUscita.isValid() ? p.DataUscita.date().toString(QStringLiteral("dd/MM/yyyy")) : QString(),
             p.Prezzo ? FormatImporto(*p.Prezzo) : QString(), p.Sottotitolo});
        // Columns count from 0, so 2 is Data Uscita and 3 is Prezzo.
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        // Lets the window repaint while it fills. User input is held back, so Esc or "Chiudi"
        // cannot close the dialog in the middle of the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The empty case has returned above, so there is a first entry to make current.
    lvwPubblicazioni->setCurrentItem(lvwPubblicazioni->topLevelItem(0));
    lblTotRecords->setText(QStringLiteral("Totale records: ") + QString::number(lvwPubblicazioni->topLevelItemCount()));
}
