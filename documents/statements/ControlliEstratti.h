#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QWidget;

// The controls the statement windows build alike.
// A report-style list that keeps the order it is filled in, with the given columns right-aligned.
QTreeWidget* EstrattiLista(QWidget* owner, const char* nome, const QStringList& colonne, const QList<int>& larghezzeTwips,
                           const QList<int>& aDestra);
// Aligns the cells of the list's columns as its headings are.
void EstrattiAllinea(QTreeWidget* lista);
