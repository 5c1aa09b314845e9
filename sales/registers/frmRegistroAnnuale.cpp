/*
 * Sets up the sales register over a span of dates: two pickers supply the limits to the shared
 * base window, which calls back through the overridden methods for limits, starting dates and
 * print.
 */
#include "sales/registers/frmRegistroAnnuale.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>

#include "platform/Clock.h"

frmRegistroAnnuale::frmRegistroAnnuale(QWidget* parent) : RegistroVenditeFinestra(true, "lvwRegistroAnnuo", parent)
{
    setObjectName(QStringLiteral("frmRegistroAnnuale"));
    setWindowTitle(QStringLiteral("Registro Vendite Annuo"));
    lvwRegistroAnnuo = Lista();
    dtpDal = DataCrea(this, "dtpDal");
    dtpAl = DataCrea(this, "dtpAl");
    DataAttach(dtpDal);
    DataAttach(dtpAl);
    RicercaGriglia()->addWidget(new QLabel(QStringLiteral("Dal :"), this), 0, 0);
    RicercaGriglia()->addWidget(dtpDal, 0, 1);
    RicercaGriglia()->addWidget(new QLabel(QStringLiteral("Al:"), this), 0, 2);
    RicercaGriglia()->addWidget(dtpAl, 0, 3);
    setTabOrder(dtpDal, dtpAl);
    setTabOrder(dtpAl, txtDescrizioneTitolo);
}

// Keeps the time of day, while the upper limit is passed as a date alone.
QDateTime frmRegistroAnnuale::Dal() const
{
    return dtpDal->dateTime();
}

QDate frmRegistroAnnuale::Al() const
{
    return dtpAl->date();
}

// Starts with the last 30 days, both at midnight: opened on 31 March, it proposes 1 March to 31
// March.
void frmRegistroAnnuale::DateIniziali()
{
    const QDate oggi = Clock::now().date();
    dtpAl->setDateTime(QDateTime(oggi, QTime(0, 0)));
    dtpDal->setDateTime(QDateTime(oggi.addDays(-30), QTime(0, 0)));
}

void frmRegistroAnnuale::RegistroAnnuoPrint()
{
    RegistroStampaDati d;
    d.Annuale = true;
    // The summary kept from the last search is printed; none is run here.
    d.Riepilogo = RiepilogoUltimaRicerca;
    d.Dal = dtpDal->dateTime();
    d.Al = dtpAl->dateTime();
    d.Figure = Figure();
    StampaEsegui("RegistroAnnuoPrint", d);
}
