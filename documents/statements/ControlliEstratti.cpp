#include "documents/statements/ControlliEstratti.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "core/lookups/ListaReport.h"

QPushButton* EstrattiPulsante(QWidget* owner, const char* nome, const QString& testo)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QLabel* EstrattiEtichetta(QWidget* owner, const char* nome, const QString& testo)
{
    auto* l = new QLabel(testo, owner);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

QTreeWidget* EstrattiLista(QWidget* owner, const char* nome, const QStringList& colonne, const QList<int>& larghezzeTwips,
                           const QList<int>& aDestra)
{
    QTreeWidget* l = ListaReportCrea(owner, colonne, larghezzeTwips);
    l->setObjectName(QString::fromLatin1(nome));
    l->setSortingEnabled(false);
    QObject::disconnect(l->header(), &QHeaderView::sectionClicked, l, nullptr);
    for (int c : aDestra)
        l->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

void EstrattiAllinea(QTreeWidget* lista)
{
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lista->topLevelItem(i);
        for (int c = 0; c < lista->columnCount(); ++c)
            item->setTextAlignment(c, Qt::Alignment(lista->headerItem()->textAlignment(c)));
    }
}
