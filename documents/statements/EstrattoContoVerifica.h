#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "platform/Currency.h"

// The check of a statement's delivery and returns lines against the shop's own documents of
// the distributor, date by date, in three passes: the statement side of the grid, the documents
// placed beside it (moving forward only, inserting a blank statement side where a document is
// of a later day than its row), and the colour groups.

struct VerificaRigaEstratto {
    QString causale;
    QDate data;  // invalid: the line has no movement date, an empty statement side
    Currency importo;
};

struct VerificaDocumento {
    QString descrizione;
    QDate data;
    Currency totale;
    int tipo = 0;
    bool operator==(const VerificaDocumento& o) const { return data == o.data && totale == o.totale && tipo == o.tipo; }
};

struct VerificaRiga {
    // The statement side; all empty for an inserted blank side.
    QString causale;
    QDate data;
    QString importo;  // plain number text ("12,5")
    std::optional<VerificaDocumento> documento;
    int colore = -1;  // 0xRRGGBB once painted; -1 unpainted
};

constexpr int kVerificaNero = 0x000000;
constexpr int kVerificaBlu = 0x0000FF;
constexpr int kVerificaMagenta = 0xFF00FF;

// Whether a document type takes part, given how many document types are above 200: 201 + 4k or
// 203 + 4k for k from 0 to that count / 4 (rounded half to even).
bool VerificaTipoPartecipa(int tipo, int tipiSopra200);

// The three passes over the lines (in the order of movement date, then amount) with the
// documents of each day (ordered by total), into griglia (emptied first). The grid grows as the
// placements need. documenti may throw: griglia keeps what was filled so far, unpainted.
void VerificaCalcola(const QList<VerificaRigaEstratto>& righe,
                     const std::function<QList<VerificaDocumento>(const QDate&)>& documenti, int tipiSopra200,
                     QList<VerificaRiga>& griglia);

// Reads the statement's FC and TE lines, the count of types and the distributor's documents,
// and runs the check. False after a failure, reported under "EstrattoContoVerificaLoad".
bool EstrattoContoVerificaLoad(int IDEstrattoConto, int IDDL, QList<VerificaRiga>& griglia);

// The header: the first and last movement date of every line, number and date. False after a
// failure, reported under "EstrattoContoLoad"; what was read stays.
struct VerificaTestata {
    QString dal;
    QString al;
    QString numero;
    QString data;
};
bool VerificaTestataLoad(int IDEstrattoConto, VerificaTestata& testata);
