/*
 * Builds the lists of the statement windows on top of ListaReportCrea and aligns their cells with
 * the headings.
 */
#include "documents/statements/ControlliEstratti.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"

QTreeWidget* EstrattiLista(QWidget* owner, const char* nome, const QStringList& colonne, const QList<int>& larghezzeTwips,
                           const QList<int>& aDestra)
{
    QTreeWidget* l = ListaReportCrea(owner, nome, colonne, larghezzeTwips, aDestra);
    l->setSortingEnabled(false);
    // Removes every connection from a heading click to the list, so a click cannot reorder the
    // rows.
    QObject::disconnect(l->header(), &QHeaderView::sectionClicked, l, nullptr);
    return l;
}

// Alignment is set on each existing top-level item, so call this after filling the list.
void EstrattiAllinea(QTreeWidget* lista)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lista->topLevelItem(i);
        for (int c = 0; c < lista->columnCount(); ++c)
            item->setTextAlignment(c, Qt::Alignment(lista->headerItem()->textAlignment(c)));
    }
}
