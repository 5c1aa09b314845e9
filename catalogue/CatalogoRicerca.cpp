/*
 * Helpers for search lists whose entries carry a database key beside their text. RicercaVoce
 * stores the key in the entry, RicercaChiaveCorrente reads it back, and RicercaElencoCarica fills
 * a list from a query before RicercaElencoPronto selects and counts.
 */
#include "catalogue/CatalogoRicerca.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QVariant>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Logs.h"
#include "parties/Soggetti.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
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
    // Zero stands for no current entry, so a caller can tell the two apart only while no real key
    // is 0.
    const QListWidgetItem* item = lista->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void RicercaVoce(QListWidget* lista, const QString& testo, int chiave)
{
    // Constructed with the list as parent, the entry appends itself and belongs to the list.
    auto* item = new QListWidgetItem(testo, lista);
    item->setData(Qt::UserRole, chiave);
}

void RicercaElencoPronto(QListWidget* lista, QLabel* totale)
{
    if (lista->count() > 0)
        lista->setCurrentRow(0);
    totale->setText(RicercaTotale(lista->count()));
}

// The query must give the key first and the name second. Entries already in the list stay and are
// counted too.
void RicercaElencoCarica(QListWidget* lista, QLabel* totale, const QString& sql, const QVariantList& valori)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    Query q(cn, sql, valori);
    q.execOrThrow();
    while (q.next())
        RicercaVoce(lista, q.value(1).toString().trimmed(), q.value(0).toInt());
    RicercaElencoPronto(lista, totale);
}

QString RicercaGiorno(const QVariant& data)
{
    return ColonnaData(data).date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString RicercaContienePattern(const QString& testo)
{
    // The leading "%" lets the text begin anywhere; RicercaNomePattern does the rest.
    return QLatin1Char('%') + RicercaNomePattern(testo);
}

void RicercaErrore(const QString& procedura, const Failure& failure, const QString& titolo)
{
    ErrorReport(procedura, QString(), failure);
    RicercaNonCompletata(titolo);
}
