/*
 * Builds the widgets that the reservation list windows have in common and sets a list up after a
 * search. The helpers keep no state: what they create belongs to Qt parents, and the pointers go
 * back to the caller. A window makes its parts with RicercaCrea and PulsanteCrea, then hands them
 * to ListaImpagina. RicercaConclusa must follow the filling, since it takes the count from the
 * list itself.
 */
#include "reservations/ListePrenotazioni.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Colonna.h"

RicercaParti RicercaCrea(QWidget* owner, const char* nomeFrame, const char* nomeCerca)
{
    RicercaParti r;
    r.frame = new QGroupBox(QStringLiteral("Ricerca"), owner);
    r.frame->setObjectName(QString::fromLatin1(nomeFrame));
    r.cliente = new QLineEdit(QStringLiteral("Selezionare un Cliente..."), r.frame);
    r.cliente->setObjectName(QStringLiteral("txtCliente"));
    r.titolo = new QLineEdit(r.frame);
    r.titolo->setObjectName(QStringLiteral("txtTitolo"));
    for (QLineEdit* t : {r.cliente, r.titolo}) {
        t->setReadOnly(true);
        // The owner sees the box's events before the box does, so its eventFilter must handle the
        // double-click.
        t->installEventFilter(owner);
    }
    r.cerca = PulsanteCrea(r.frame, QStringLiteral("&Cerca"), nomeCerca);
    auto* g = new QGridLayout(r.frame);
    g->addWidget(new QLabel(QStringLiteral("Cliente F8 :"), r.frame), 0, 0);
    g->addWidget(r.cliente, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Titolo F6:"), r.frame), 1, 0);
    g->addWidget(r.titolo, 1, 1);
    g->addWidget(r.cerca, 0, 2, 2, 1);
    return r;
}

void ListaImpagina(QWidget* owner, QWidget* ricerca, QWidget* lista, QWidget* pannello, QWidget* conteggio,
                   const QList<QPushButton*>& pulsanti, QPushButton* chiudi)
{
    auto* v = new QVBoxLayout(owner);
    v->addWidget(ricerca);
    // Only the list has a stretch, so it takes the spare height.
    v->addWidget(lista, 1);
    v->addWidget(pannello);
    v->addWidget(conteggio);
    auto* p = new QHBoxLayout;
    for (QPushButton* b : pulsanti)
        p->addWidget(b);
    p->addStretch();
    p->addWidget(chiudi);
    v->addLayout(p);
}

QPushButton* PulsanteCrea(QWidget* owner, const QString& testo, const char* nome)
{
    auto* b = new QPushButton(testo, owner);
    b->setObjectName(QString::fromLatin1(nome));
    // In a dialog, Enter could otherwise press this button.
    b->setAutoDefault(false);
    return b;
}

QString DataTesto(const QVariant& v, const QString& senza)
{
    const QDateTime d = ColonnaData(v);
    // A value that is present but does not convert to a date also gives senza.
    return v.isNull() || !d.isValid() ? senza : d.toString(QStringLiteral("dd/MM/yyyy"));
}

void RicercaConclusa(QTreeWidget* lista, QLabel* conteggio, QPushButton* stampa)
{
    const int n = lista->topLevelItemCount();
    // An empty list has no item 0 to select.
    if (n > 0)
        lista->setCurrentItem(lista->topLevelItem(0));
    conteggio->setText(QStringLiteral("Totale Records Trovati: ") + QString::number(n));
    stampa->setEnabled(n > 0);
}
