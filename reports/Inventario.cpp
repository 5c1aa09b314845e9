/*
 * Reads stock rows from a database view, totals them, and writes lists of cells to a file as
 * fixed-width text. InventarioLeggi is the one function that needs the connection; the filter and
 * the totals work on values in memory. For the export, InventarioBlocco builds all the bytes first
 * and InventarioAccoda then appends them. A stock that can't be read or a file that can't be
 * written ends in a thrown Fallimento.
 */
#include "reports/Inventario.h"

#include <QDateTime>
#include <QFile>

#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"
#include "platform/Transazione.h"

namespace {

constexpr int kLarghezzaCampo = 25;

QList<RigaInventario> inventarioLeggi(Connection& cn, int IDTipoProdotto, const std::function<void(int, int)>& passo)
{
    // Giacenza is fetched as text, so the rounding below gets the exact decimal rather than a
    // double.
    QString sql = QStringLiteral("SELECT CodiceInforete, Testata, PrezzoCessione, trim_scale(Giacenza)::text, PrezzoNetto "
                                 "FROM vStampaInventario2 WHERE ");
    QVariantList valori;
    if (IDTipoProdotto != 0) {
        sql += QStringLiteral("IDTipoProdotto = ?");
        valori << IDTipoProdotto;
    } else {
        sql += QStringLiteral("IDTipoProdotto > 7 AND IDTipoProdotto <> 9");
    }
    // IDUscita settles the order of rows with the same name.
    sql += QStringLiteral(" ORDER BY Testata, IDUscita");
    Query q(cn, sql, valori);
    q.execOrThrow();
    // Qt gives -1 when the driver can't tell the number of rows, so the reserve below replaces a
    // negative n with 0.
    const int n = q.raw().size();
    QList<RigaInventario> righe;
    righe.reserve(n > 0 ? n : 0);
    while (q.next()) {
        RigaInventario r;
        r.CodArticolo = ColonnaTesto(q.value(0)).left(50);
        r.Testata = ColonnaTesto(q.value(1)).left(50);
        r.PrezzoCessione = q.value(2).toDouble();
        // A stock that can't become an int stops the whole reading, rather than entering the list
        // as 0.
        int giacenza = 0;
        if (!DecimaleArrotondaIntero(ColonnaTesto(q.value(3)), &giacenza))
            throw Fallimento(QStringLiteral("Giacenza non valida: ") + ColonnaTesto(q.value(3)), QStringLiteral("inventarioLoad"));
        r.Giacenza = giacenza;
        r.PrezzoNetto = q.value(4).toDouble();
        // Uses the whole-number stock set above, so the value agrees with the quantity in the same
        // row.
        r.PrezzoSviluppo = r.PrezzoCessione * r.Giacenza;
        righe << r;
        // The callback may be empty, and calling an empty std::function throws.
        if (passo)
            passo(int(righe.size()), n);
    }
    return righe;
}

}  // namespace

QList<RigaInventario> InventarioLeggi(Connection& cn, int IDTipoProdotto, const std::function<void(int, int)>& passo)
{
    // Planned for its product type at every run: one type may hold most of the issues.
    return PianiPerValori(cn, [&] { return inventarioLeggi(cn, IDTipoProdotto, passo); });
}

bool GiacenzaTenuta(qint32 giacenza, const FiltroGiacenza& f)
{
    if (!f.Positiva && !f.Zero && !f.Negativa)
        return giacenza != 0;
    // With Positiva and Zero ticked, 5 and 0 are kept and -2 isn't.
    return (f.Positiva && giacenza > 0) || (f.Zero && giacenza == 0) || (f.Negativa && giacenza < 0);
}

TotaliInventario InventarioTotali(const QList<RigaInventario>& righe)
{
    TotaliInventario t;
    for (const RigaInventario& r : righe) {
        // A negative stock lowers the totals: -2 pieces at 3.50 take 7.00 off Lordo and 2 off
        // Pezzi.
        t.Lordo += r.PrezzoNetto * r.Giacenza;
        t.Acquisto += r.PrezzoSviluppo;
        t.Pezzi += r.Giacenza;
    }
    return t;
}

QString InventarioRigaTesto(const QStringList& celle)
{
    QString riga;
    // Cut first, then filled, since leftJustified doesn't shorten by default: 30 characters become
    // 25, and 3 get 22 blanks. With its bar a cell takes 26.
    for (const QString& c : celle)
        riga += QLatin1Char('|') + c.left(kLarghezzaCampo).leftJustified(kLarghezzaCampo, QLatin1Char(' '));
    return riga;
}

QByteArray InventarioBlocco(const QString& tipo, const QDateTime& quando, const QList<QStringList>& righe)
{
    QString testo = QStringLiteral("\r\n Inventario Tipologia Prodotti ") + tipo + QStringLiteral(" in data: ") +
                    quando.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Ore:") + quando.toString(QStringLiteral("HH:mm:ss")) +
                    QStringLiteral("\r\n\r\n");
    for (const QStringList& r : righe)
        testo += InventarioRigaTesto(r) + QStringLiteral("\r\n");
    return Cp1252::FromUnicode(testo);
}

void InventarioAccoda(const QString& file, const QByteArray& blocco)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw Fallimento(QStringLiteral("File non apribile: ") + file + QStringLiteral(" (") + f.errorString() + QLatin1Char(')'),
                         QStringLiteral("Command1_Click"));
    // One write: a block is in the file whole, or the failure is told.
    if (f.write(blocco) != blocco.size() || !f.flush())
        throw Fallimento(QStringLiteral("File non scritto: ") + file + QStringLiteral(" (") + f.errorString() + QLatin1Char(')'),
                         QStringLiteral("Command1_Click"));
}
