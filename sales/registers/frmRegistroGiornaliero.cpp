/*
 * Sets up the sales register of a single day: one picker supplies both limits to the shared base
 * window, the lower with its time of day and the upper as a date.
 */
#include "sales/registers/frmRegistroGiornaliero.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>

#include "platform/Clock.h"

frmRegistroGiornaliero::frmRegistroGiornaliero(QWidget* parent) : RegistroVenditeFinestra(false, "lvwRegistroGiornaliero", parent)
{
    setObjectName(QStringLiteral("frmRegistroGiornaliero"));
    setWindowTitle(QStringLiteral("Registro Vendite Giornaliero"));
    lvwRegistroGiornaliero = Lista();
    dtpData = DataCrea(this, "dtpData");
    DataAttach(dtpData);
    RicercaGriglia()->addWidget(new QLabel(QStringLiteral("Data:"), this), 0, 0);
    RicercaGriglia()->addWidget(dtpData, 0, 1);
    setTabOrder(dtpData, txtDescrizioneTitolo);
}

QDateTime frmRegistroGiornaliero::Dal() const
{
    return dtpData->dateTime();
}

QDate frmRegistroGiornaliero::Al() const
{
    return dtpData->date();
}

// Midnight makes the search start with the whole day, even when the window is opened in the
// afternoon.
void frmRegistroGiornaliero::DateIniziali()
{
    dtpData->setDateTime(QDateTime(Clock::now().date(), QTime(0, 0)));
}

void frmRegistroGiornaliero::RegistroGiornalieroPrint()
{
    RegistroStampaDati d;
    d.Riepilogo = RiepilogoUltimaRicerca;
    d.Dal = dtpData->dateTime();
    // Both limits are the same moment, and Annuale keeps its default.
    d.Al = d.Dal;
    d.Figure = Figure();
    StampaEsegui("RegistroGiornalieroPrint", d);
}
