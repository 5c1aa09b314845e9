#include "catalogue/CatalogoRicerca.h"

#include <QListWidget>

#include "core/Logs.h"
#include "parties/Soggetti.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"

bool RicercaInvio(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString RicercaTotale(int conta)
{
    return QStringLiteral("Totale records : ") + QString::number(conta);
}

int RicercaChiaveCorrente(const QListWidget* lista)
{
    const QListWidgetItem* item = lista->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

QString RicercaContienePattern(const QString& testo)
{
    return QLatin1Char('%') + RicercaNomePattern(testo);
}

void RicercaErrore(const QString& procedura, const Failure& failure, const QString& titolo)
{
    ErrorReport(procedura, QString(), failure);
    MsgBox(QStringLiteral("Errore nella lettura dei dati: la ricerca non è stata completata. Riprovare o chiudere la finestra."),
           vbExclamation, titolo);
}
