#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// What the two reservation lists share: the search frame with its customer and title boxes, the
// layout, the buttons, the dates of their cells and the end of a search.

struct RicercaParti {
    QGroupBox* frame;
    QLineEdit* cliente;
    QLineEdit* titolo;
    QPushButton* cerca;
};
// The read-only boxes pass their double-clicks to the window's event filter.
RicercaParti RicercaCrea(QWidget* owner, const char* nomeFrame, const char* nomeCerca);
// Search frame, list, loading panel and count above the buttons, "Chiudi" on the right.
void ListaImpagina(QWidget* owner, QWidget* ricerca, QWidget* lista, QWidget* pannello, QWidget* conteggio,
                   const QList<QPushButton*>& pulsanti, QPushButton* chiudi);
QPushButton* PulsanteCrea(QWidget* owner, const QString& testo, const char* nome);
// A date column as "dd/MM/yyyy"; senza when it holds no date.
QString DataTesto(const QVariant& v, const QString& senza = QString());
// After a search filled the list: its first row selected, the count shown, the print enabled
// when there are rows.
void RicercaConclusa(QTreeWidget* lista, QLabel* conteggio, QPushButton* stampa);
