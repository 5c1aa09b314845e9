#pragma once

#include <QDateTime>
#include <QList>
#include <functional>

class Connection;

// Old documents removed for good, with their rows and the messages about them. Rows are only
// deleted: no stock, supplied copies or other total is touched (the data are past history, not
// a correction). Everything runs in the caller's transaction.

// The documents of types from tipoDal to tipoAl (both included) whose Data lies between dal and
// al (both included), by key.
struct DocumentiVecchi {
    int tipoDal = 0;
    int tipoAl = 0;
    QDateTime dal;
    QDateTime al;
};
QList<int> DocumentiVecchiElenco(Connection& cn, const DocumentiVecchi& filtro);

// The rows and the messages (IDBolla) of the documents of the list, passo documents at a time in
// list order; after each batch fatti tells how many documents are done.
void DocumentiVecchiDipendentiElimina(Connection& cn, const QList<int>& documenti, int passo,
                                      const std::function<void(int fatti)>& fatti);

// The documents of the filter themselves, in one statement; how many went.
int DocumentiVecchiElimina(Connection& cn, const DocumentiVecchi& filtro);
