#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QHeaderView;
class QTreeWidget;
class QTreeWidgetItem;

// The report-style lists of the table windows: one row per record, the record's key kept with
// the row as "#" and the key; a click on a heading sorts by that column's text, ascending.

// A list with the given headings and widths in twips (15 to a pixel), laid out as below.
QTreeWidget* ListaReportCrea(QWidget* parent, const QStringList& colonne, const QList<int>& larghezzeTwips);
// The columns of a list or grid whose headings are set, from their widths in twips: a width of 0
// hides the column (a key the list keeps for itself), any other is at least as wide as its
// heading needs, so that no heading is cut. Columns past the widths given are left as they are.
void ListaReportColonne(QHeaderView* intestazione, const QList<int>& larghezzeTwips);
// The same for one column.
void ListaReportColonna(QHeaderView* intestazione, int colonna, int larghezzaTwips);
// The same under the list's name, with the headings of the columns aDestra aligned right.
QTreeWidget* ListaReportCrea(QWidget* parent, const char* nome, const QStringList& colonne, const QList<int>& larghezzeTwips,
                             const QList<int>& aDestra = {});
QTreeWidgetItem* ListaReportAggiungi(QTreeWidget* lista, const QString& chiave, const QStringList& testi);
// The row's key without its first character ("#12" gives "12").
QString ListaReportChiave(const QTreeWidgetItem* item);
