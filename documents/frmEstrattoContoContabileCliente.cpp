/*
 * Sets up the shared customer summary window for accounting statements: estrattoConto() supplies
 * the texts and switches that frmRiepilogoCliente reads, the constructor adds a second list, and
 * DataDocumento() dates each new document today.
 */
#include "documents/frmEstrattoContoContabileCliente.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "platform/Clock.h"

namespace {

RiepilogoFinestra estrattoConto()
{
    RiepilogoFinestra f;
    f.riepilogo = &RiepilogoEstrattoConto();
    f.titolo = QStringLiteral("Estratto Conto Contabile Cliente");
    f.tooltipCliente = QStringLiteral("Selezionare un Cliente...");
    f.nomeLista = "lstEstrattiConto";
    f.etichettaLista = QStringLiteral("Estratti Conti generati:");
    f.nessunaFonte = QStringLiteral("Nessuna Documento per il cliente selezionato");
    f.nessunaFonteIcona = true;
    f.stampaSempreAttiva = true;
    f.fallimento = QStringLiteral("Impossibile completare l'operazione");
    f.nessunCliente = QStringLiteral("E' necessario selezionare un cliente");
    f.help = 262;
    // Escape is then swallowed by the base keyPressEvent instead of closing the window.
    f.escChiude = false;
    f.doppioClicTutti = true;
    f.DocumentoRiepilogo = 2;
    return f;
}

}  // namespace

frmEstrattoContoContabileCliente::frmEstrattoContoContabileCliente(QWidget* parent)
    : frmRiepilogoCliente(estrattoConto(), parent)
{
    lstEstrattiConto = lstDocumenti;
    lstDDT = new QListWidget(this);
    lstDDT->setObjectName(QStringLiteral("lstDDT"));
    // The base class fills the grid down to row 4, so the label and list take rows 5 and 6 across
    // its four columns.
    griglia()->addWidget(new QLabel(QStringLiteral("DDT non fatturati:"), this), 5, 0, 1, 4);
    griglia()->addWidget(lstDDT, 6, 0, 1, 4);
}

QDate frmEstrattoContoContabileCliente::DataDocumento() const
{
    return Clock::today();
}
