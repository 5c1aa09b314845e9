/*
 * Builds flat QTreeWidget tables and keeps a row's key beside its visible texts, in the user data
 * of column 0. The shorter ListaReportCrea sets up headings, widths and sorting; the longer one
 * calls it, then adds name and alignment. ListaReportAggiungi stores the key that
 * ListaReportChiave later reads back.
 */
#include "core/lookups/ListaReport.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {
constexpr int kTwipsPerPixel = 15;
}

QTreeWidget* ListaReportCrea(QWidget* parent, const QStringList& colonne, const QList<int>& larghezzeTwips)
{
    auto* lista = new QTreeWidget(parent);
    lista->setRootIsDecorated(false);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setColumnCount(int(colonne.size()));
    lista->setHeaderLabels(colonne);
    // Needs the headings set first: a column index not below the header's count is skipped.
    ListaReportColonne(lista->header(), larghezzeTwips);
    lista->header()->setSectionsClickable(true);
    // Sorting runs once per click, so rows added later stay at the end until the next click. Texts
    // are compared: "10" comes before "9".
    QObject::connect(lista->header(), &QHeaderView::sectionClicked, lista,
                     [lista](int colonna) { lista->sortItems(colonna, Qt::AscendingOrder); });
    return lista;
}

void ListaReportColonne(QHeaderView* intestazione, const QList<int>& larghezzeTwips)
{
    for (int i = 0; i < larghezzeTwips.size(); ++i)
        ListaReportColonna(intestazione, i, larghezzeTwips[i]);
}

void ListaReportColonna(QHeaderView* intestazione, int colonna, int larghezzaTwips)
{
    if (colonna < 0 || colonna >= intestazione->count())
        return;
    const bool nascosta = larghezzaTwips == 0;
    intestazione->setSectionHidden(colonna, nascosta);
    // 1500 twips give 100 pixels; 150 give 10, and the heading's size hint wins when larger.
    if (!nascosta)
        intestazione->resizeSection(colonna, qMax(larghezzaTwips / kTwipsPerPixel, intestazione->sectionSizeHint(colonna)));
}

QTreeWidget* ListaReportCrea(QWidget* parent, const char* nome, const QStringList& colonne, const QList<int>& larghezzeTwips,
                             const QList<int>& aDestra)
{
    QTreeWidget* lista = ListaReportCrea(parent, colonne, larghezzeTwips);
    lista->setObjectName(QString::fromLatin1(nome));
    for (int c : aDestra)
        lista->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return lista;
}

QTreeWidgetItem* ListaReportAggiungi(QTreeWidget* lista, const QString& chiave, const QStringList& testi)
{
    auto* item = new QTreeWidgetItem(lista, testi);
    item->setData(0, Qt::UserRole, QStringLiteral("#") + chiave);
    return item;
}

QString ListaReportChiave(const QTreeWidgetItem* item)
{
    // A null item gives an empty string.
    return item ? item->data(0, Qt::UserRole).toString().mid(1) : QString();
}
