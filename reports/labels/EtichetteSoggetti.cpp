/*
 * Lists parties and badge holders, reads the texts for their labels and draws an address label or
 * a card. Both searches go through Elenca, which passes each row on as it is read. The readers
 * append two blanks to the lines they return, and the drawing functions work on such texts at a
 * position given by the caller.
 */
#include "reports/labels/EtichetteSoggetti.h"

#include <QPainter>

#include "catalogue/products/CBarcode.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/report/CaratteriPagina.h"

namespace {

const QString kDueBlank = QStringLiteral("  ");

// sql must call the type table t and have no WHERE of its own. Only the first colonne columns
// reach riga, which is how both searches leave out the type description they select last.
void Elenca(Connection& cn, const QString& sql, const QString& ordine, const QString& tipo, int colonne,
            const std::function<void(const QStringList&)>& riga)
{
    QString testo = sql;
    QVariantList valori;
    if (!tipo.isEmpty()) {
        testo += QStringLiteral(" WHERE t.Descrizione = ?");
        valori << tipo;
    }
    testo += QStringLiteral(" ORDER BY ") + ordine;
    Query q(cn, testo, valori);
    q.execOrThrow();
    while (q.next()) {
        QStringList celle;
        for (int c = 0; c < colonne; ++c)
            celle << ColonnaTesto(q.value(c));
        riga(celle);
    }
}

}  // namespace

// A type of blanks alone means every type; any other is compared as given, untrimmed. The order
// uses the key column itself, not its text copy.
void IndirizziCerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga)
{
    // The parties' own order: by key.
    Elenca(cn,
           QStringLiteral("SELECT s.IDSoggetto::text, s.RagioneSociale, s.Citta, s.Indirizzo, s.CAP, s.Prov, t.Descrizione "
                          "FROM Soggetti s JOIN TipiSoggetto t ON t.IDTipoSoggetto = s.IDTipoSoggetto"),
           QStringLiteral("s.IDSoggetto"), tipo.trimmed().isEmpty() ? QString() : tipo, 6, riga);
}

void TessereCerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga)
{
    Elenca(cn,
           QStringLiteral("SELECT b.codbadge, b.IDSoggetto::text, b.RagioneSociale, b.Citta, b.Indirizzo, b.CAP, b.Prov, t.Descrizione "
                          "FROM vClientiBadge b JOIN TipiSoggetto t ON t.IDTipoSoggetto = b.IDTipoSoggetto"),
           QStringLiteral("b.codbadge"), tipo.trimmed().isEmpty() ? QString() : tipo, 7, riga);
}

bool IndirizzoTestiLeggi(Connection& cn, int IDSoggetto, QString righe[3])
{
    Query q(cn, QStringLiteral("SELECT RagioneSociale, Indirizzo, CAP, Citta, Prov FROM Soggetti WHERE IDSoggetto = ?"), {IDSoggetto});
    q.execOrThrow();
    if (!q.next())
        return false;
    righe[0] = ColonnaTesto(q.value(0)) + kDueBlank;
    righe[1] = ColonnaTesto(q.value(1)) + kDueBlank;
    const QString citta = ColonnaTesto(q.value(2)) + QStringLiteral("  -  ") + ColonnaTesto(q.value(3)) + QStringLiteral("  (") +
                          ColonnaTesto(q.value(4)) + QStringLiteral(")") + kDueBlank;
    // With postcode, town and province all empty only the punctuation remains, and the line is
    // left empty instead.
    righe[2] = citta.trimmed() == QLatin1String("-    ()") ? QString() : citta;
    return true;
}

bool TesseraTestoLeggi(Connection& cn, const QString& codbadge, QString* riga)
{
    Query q(cn, QStringLiteral("SELECT RagioneSociale FROM vClientiBadge WHERE codbadge = ?"), {codbadge});
    q.execOrThrow();
    if (!q.next())
        return false;
    *riga = ColonnaTesto(q.value(0)) + kDueBlank;
    return true;
}

void IndirizzoDisegna(Caratteri& caratteri, QPainter* p, int x, int y, const QString righe[3])
{
    // The size counts the two blanks added on reading, so a name of 24 characters already takes
    // the smaller fonts.
    const bool lungo = righe[0].size() > 25;
    caratteri.Testo(p, x, y, righe[0], lungo ? 8 : 11);
    caratteri.Testo(p, x, y + 20, righe[1], lungo ? 9 : 11);
    caratteri.Testo(p, x, y + 40, righe[2], lungo ? 9 : 11);
}

int TitolareX(int x, const QString& nome)
{
    const int L = int(nome.trimmed().size());
    // A short name moves one pixel left per character: 10 give x + 60, 29 give x + 41. From 30 on
    // the start is fixed.
    return L < 30 ? x + 70 - L : x + 14;
}

void TesseraDisegna(Caratteri& caratteri, QPainter* p, int x, int y, const QString& codice, const QString& nome)
{
    CBarcode b;
    b.setValue(codice);
    b.setCanvas(p);
    b.MyPrint(x + 60, y + 20);
    // The band hides the bars' upper 30 pixels; their lower part stays under the name.
    p->fillRect(QRect(QPoint(x, y + 20), QPoint(x + 200, y + 50)), Qt::white);
    // Drawn after the band, which would cover it. The start comes from the full name, though only
    // 35 characters are printed.
    caratteri.Testo(p, TitolareX(x, nome), y + 20, nome.trimmed().left(35), 8);
}
