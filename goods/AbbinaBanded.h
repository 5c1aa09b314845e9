#pragma once

#include <QList>
#include <QString>
#include <functional>

class Connection;

// Banded issues: the issues of a delivery note that share a bundle code (Uscite's
// FascicoloGuidaPaccotti) are sold together. "00000000000000" or no value means no bundle; any
// other text, an empty one included, is a code. Linking writes the key of one of the issues.

// The bundle code of no bundle.
QString FascicoloNessuno();

struct UscitaBanded {
    int IDUscita = 0;
    QString Testata;
    QString NumeroCopertina;
    QString Fascicolo;     // "00000000000000" when it has none
    bool Banded = false;   // the title's product type is 9: shown red and bold
};

// The issues of the note without a bundle, supplied with copies, from rows whose reason is
// neither 55 nor 6, each once: by title with perTitolo, otherwise in the note's row order.
// Throws a Failure.
QList<UscitaBanded> UsciteDaAbbinare(Connection& cn, int IDBolla, bool perTitolo);
// The issues of the note with a bundle code and copies supplied, whatever the reason of their
// rows, each once, in the note's row order. Throws a Failure.
QList<UscitaBanded> UsciteAbbinate(Connection& cn, int IDBolla);

// Links the issues under the key of the first of them, in one transaction; at least two.
// Throws a Failure, and then nothing is linked.
QString UsciteAbbina(Connection& cn, const QList<int>& IDUscite);
// Unlinks the issues (their code becomes "00000000000000") in one transaction. Throws a Failure.
void UsciteScollega(Connection& cn, const QList<int>& IDUscite);

// A colour of a bundle as red + 256 * green + 65536 * blue, each drawn by caso (0 to 255); pure
// red, the colour of the banded titles, is drawn again.
int GenerateColor(const std::function<int()>& caso);
// The same from the system's generator.
int GenerateColor();
