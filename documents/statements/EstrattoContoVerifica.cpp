/*
 * Lines up a statement's delivery and returns lines with the distributor's own documents, one grid
 * row per pair. EstrattoContoVerificaLoad reads the lines and the count of document types, then
 * hands VerificaCalcola a callback that queries the documents of one day at a time.
 * VerificaCalcola does the matching without touching the database itself: it fills the statement
 * sides, places documents beside them and paints the rows. Its passes share the last day seen and
 * the current colour, so their order matters. VerificaTestataLoad is independent and reads the
 * header texts.
 */
#include "documents/statements/EstrattoContoVerifica.h"

#include <QCoreApplication>
#include <cmath>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {

// An invalid date becomes an empty text; the colour logic compares days in this form, so "no date"
// is simply a day equal to no real one.
QString testoData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Relies on the operator== of VerificaDocumento, which compares date, total and type but not the
// description.
bool mostra(const VerificaRiga& r, const VerificaDocumento& d)
{
    return r.documento && *r.documento == d;
}

// Room for a row at the position (from 0).
void spazio(QList<VerificaRiga>& g, int posizione)
{
    while (g.size() <= posizione)
        g.append(VerificaRiga());
}

void latoVuoto(VerificaRiga& r)
{
    r.causale.clear();
    r.data = QDate();
    r.importo.clear();
}

}  // namespace

bool VerificaTipoPartecipa(int tipo, int tipiSopra200)
{
    // For example 10 types give 2.5, rounded to 2, so 201, 203, 205, 207, 209 and 211 take part;
    // 14 types give 3.5, rounded to 4. With a count of 0 the loop still runs once and accepts 201
    // and 203.
    const int n = int(std::nearbyint(tipiSopra200 / 4.0));  // the default rounding: half to even
    for (int k = 0; k <= n; ++k)
        if (tipo == 201 + 4 * k || tipo == 203 + 4 * k)
            return true;
    return false;
}

void VerificaCalcola(const QList<VerificaRigaEstratto>& righe,
                     const std::function<QList<VerificaDocumento>(const QDate&)>& documenti, int tipiSopra200,
                     QList<VerificaRiga>& g)
{
    g.clear();
    // Pass 1: the statement side.
    QString precedente;
    for (const VerificaRigaEstratto& e : righe) {
        VerificaRiga r;
        r.causale = e.causale;
        r.data = e.data;
        r.importo = NumeroTestoRegionale(e.importo.toVariant());
        g.append(r);
        // After the loop this holds the day of the last line, against which pass 2 compares its
        // first document.
        precedente = testoData(e.data);
    }
    // Counts the rows that belong to the statement side, inserted blanks included; it grows with
    // each insertion and bounds pass 3.
    int contate = int(g.size());

    // Pass 2: the documents of each line's day, placed forward only (positions from 0 here).
    int colore = kVerificaMagenta;
    int ultima = -1;
    for (const VerificaRigaEstratto& e : righe) {
        if (!e.data.isValid())
            continue;
        // Lines of the same day ask for the same documents again; the check on rows already filled
        // drops the repeats.
        for (const VerificaDocumento& d : documenti(e.data)) {
            if (!VerificaTipoPartecipa(d.tipo, tipiSopra200))
                continue;
            // The candidate row is the one just below the last placement, so documents never go
            // back up the grid.
            int bersaglio = ultima + 1;
            bool giaMostrato = false;
            for (int i = 0; i <= bersaglio && i < g.size(); ++i)
                giaMostrato = giaMostrato || mostra(g[i], d);
            if (giaMostrato)
                continue;
            spazio(g, bersaglio);
            // The row's line is of an earlier day, so it stays without a document and the next row
            // is tried. This steps down once; if that row is earlier too, the insertion below
            // deals with it.
            if (g[bersaglio].data.isValid() && g[bersaglio].data < d.data) {
                g[bersaglio].documento.reset();
                ++bersaglio;
                spazio(g, bersaglio);
            }
            g[bersaglio].documento = d;
            ultima = bersaglio;
            // No row is painted here: the toggling only settles which colour and which day pass 3
            // starts from.
            if (testoData(d.data) != precedente)
                colore = colore == kVerificaMagenta ? kVerificaBlu : kVerificaMagenta;
            precedente = testoData(d.data);
            if (!g[bersaglio].data.isValid() || g[bersaglio].data < d.data) {
                // A blank statement side here: the sides from here down move one row down.
                spazio(g, std::max(contate, bersaglio));
                // Only statement sides move, since the documents placed so far stand at or above
                // this row. Going from the bottom up keeps a side from being overwritten before it
                // is copied. Example: lines of 1, 1, 1, 5 and 6 March and one document of 5 March.
                // Row 0 is passed over, row 1 is still of 1 March, so rows 1 to 4 move to 2 to 5,
                // row 1 turns blank beside the document and contate goes from 5 to 6.
                for (int i = contate - 1; i >= bersaglio; --i) {
                    g[i + 1].causale = g[i].causale;
                    g[i + 1].data = g[i].data;
                    g[i + 1].importo = g[i].importo;
                }
                contate = std::max(contate, bersaglio) + 1;
                latoVuoto(g[bersaglio]);
            }
        }
        // Lets the interface react between one line's queries and the next.
        QCoreApplication::processEvents();
    }

    // Pass 3: a new colour group where a line's day changes and a document of that day stands beside it.
    for (int i = 0; i < contate && i < g.size(); ++i) {
        VerificaRiga& r = g[i];
        const QString data = testoData(r.data);
        const QString dataDoc = r.documento ? testoData(r.documento->data) : QString();
        // Lines of 1 and 2 March, each beside its document, leave pass 2 with magenta and 2 March:
        // row 0 then turns black and row 1 blue. A blank side empties precedente, so the dated row
        // after it can open a new group even on the same day as before the blank.
        if (!data.isEmpty() && data != precedente && data == dataDoc && !dataDoc.isEmpty())
            colore = colore == kVerificaNero ? kVerificaBlu : kVerificaNero;
        precedente = data;
        r.colore = colore;
    }
}

bool EstrattoContoVerificaLoad(int IDEstrattoConto, int IDDL, QList<VerificaRiga>& griglia)
{
    // Emptied before the connection opens, so a failure there leaves no rows of an earlier check.
    griglia.clear();
    return Procedura("EstrattoContoVerificaLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        QList<VerificaRigaEstratto> righe;
        Query q(cn, QStringLiteral("SELECT Causale, DataMovimentoContabile, Importo FROM EstrattiContoRighe "
                                   "WHERE IDEstrattoConto = ? AND Tipo IN ('FC', 'TE') "
                                   "ORDER BY DataMovimentoContabile, Importo, IDEstrattoContoRighe"),
                {IDEstrattoConto});
        q.execOrThrow();
        while (q.next())
            righe.append({ColonnaTesto(q, QStringLiteral("Causale")), ColonnaData(q, QStringLiteral("DataMovimentoContabile")).date(),
                          ColonnaImporto(q, QStringLiteral("Importo"))});
        const int tipi = ScalarOrThrow(cn, QStringLiteral("SELECT count(*) FROM TipiDocumento WHERE IDTipoDocumento > 200")).toInt();
        // Called while VerificaCalcola runs, on the connection opened above; a failed query throws
        // through it and ends the check.
        auto documenti = [&](const QDate& giorno) {
            QList<VerificaDocumento> l;
            Query d(cn, QStringLiteral("SELECT DescrizioneTipoDoc, Data, TotaleBolla, IDTipoDocumento FROM vDocumenti "
                                       "WHERE IDFornitore = ? AND Data = ? ORDER BY TotaleBolla, IDDocumento"),
                    {IDDL, QDateTime(giorno, QTime(0, 0))});
            d.execOrThrow();
            while (d.next())
                l.append({ColonnaTesto(d, QStringLiteral("DescrizioneTipoDoc")), ColonnaData(d, QStringLiteral("Data")).date(),
                          ColonnaImporto(d, QStringLiteral("TotaleBolla")), ColonnaIntero(d, QStringLiteral("IDTipoDocumento"))});
            return l;
        };
        VerificaCalcola(righe, documenti, tipi, griglia);
        return true;
    });
}

bool VerificaTestataLoad(int IDEstrattoConto, VerificaTestata& t)
{
    t = VerificaTestata();
    return Procedura("EstrattoContoLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query r(cn, QStringLiteral("SELECT min(DataMovimentoContabile) AS Dal, max(DataMovimentoContabile) AS Al "
                                   "FROM EstrattiContoRighe WHERE IDEstrattoConto = ?"),
                {IDEstrattoConto});
        r.execOrThrow();
        // An aggregate without GROUP BY returns one row even when the statement has no lines.
        if (r.next()) {
            t.dal = testoData(ColonnaData(r, QStringLiteral("Dal")).date());
            t.al = testoData(ColonnaData(r, QStringLiteral("Al")).date());
        }
        Query h(cn, QStringLiteral("SELECT Numero, Data FROM EstrattiConto WHERE IDEstrattoConto = ?"), {IDEstrattoConto});
        h.execOrThrow();
        if (h.next()) {
            t.numero = ColonnaTesto(h, QStringLiteral("Numero"));
            t.data = testoData(ColonnaData(h, QStringLiteral("Data")).date());
        }
        return true;
    });
}
