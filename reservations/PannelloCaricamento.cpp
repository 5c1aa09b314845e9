/*
 * Shows progress while a tree list is filled on the GUI thread and lets the user stop it. Riempi
 * hides the list, calls Inizia to reset the counters, then adds rows, with Avanza after each.
 * Avanza runs the event loop, which is where a click can set annullato; the loop reads that flag
 * before the next row. Inizia must come before Avanza, because it sets the range the percentage is
 * divided by.
 */
#include "reservations/PannelloCaricamento.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

#include "core/lookups/ListaReport.h"

PannelloCaricamento::PannelloCaricamento(const QString& testo, QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("frameLoad"));
    Label5 = new QLabel(testo, this);
    Label5->setObjectName(QStringLiteral("Label5"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    LblProg = new QLabel(this);
    LblProg->setObjectName(QStringLiteral("LblProg"));
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label5);
    auto* h = new QHBoxLayout;
    h->addWidget(ProgressBar, 1);
    h->addWidget(LblProg);
    h->addWidget(cmdAnnulla);
    v->addLayout(h);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { annullato = true; });
    hide();
}

void PannelloCaricamento::Inizia(int massimo)
{
    annullato = false;
    // A maximum of at least 1 keeps Avanza from dividing by 0 and the bar from turning into a busy
    // indicator.
    ProgressBar->setRange(0, qMax(massimo, 1));
    ProgressBar->setValue(0);
    LblProg->clear();
    show();
}

bool PannelloCaricamento::Avanza()
{
    ProgressBar->setValue(ProgressBar->value() + 1);
    // Row 2 of 3 gives 66.67, shown as "67 %".
    LblProg->setText(QString::number(std::lround(ProgressBar->value() * 100.0 / ProgressBar->maximum())) + QStringLiteral(" %"));
    QCoreApplication::processEvents();
    return !annullato;
}

bool PannelloCaricamento::Riempi(QTreeWidget* lista, const Righe& righe, const QList<int>& aDestra)
{
    lista->clear();
    // With no rows the panel never appears and the list stays visible.
    if (righe.isEmpty())
        return true;
    lista->hide();
    Inizia(int(righe.size()));
    bool completa = true;
    for (const auto& [chiave, testi] : righe) {
        if (annullato) {
            completa = false;
            // Rows already added are dropped, so a partial result is never shown.
            lista->clear();
            break;
        }
        QTreeWidgetItem* i = ListaReportAggiungi(lista, QString::number(chiave), testi);
        for (int c : aDestra)
            i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        Avanza();
    }
    hide();
    lista->show();
    return completa;
}
