/*
 * Brings sales recorded as text lines in a folder's files into the table VenditeTerminale, and
 * from there into a counter sale. The import parses each file, looks up an issue for each barcode
 * and stores the rows, then deletes the file. A stored row waits in the table, where it can be
 * listed, given another issue or deleted. Selling takes the rows whose IDUscita is not 0, removes
 * each from the table and writes it as a row of the given sale; the others stay until an issue is
 * set.
 */
#include "sales/VenditeTerminale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/Contatori.h"
#include "core/lookups/Lookups.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"
#include "sales/VenditaRegole.h"

namespace {

// An optional sign and digits with one comma or dot: "2,5", "5." and ".5" pass, "1.000,5" and
// "1e3" do not.
bool numerico(const QString& t)
{
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return numero.match(t.trimmed()).hasMatch();
}

// The forms are tried in order and the first that fits wins; an invalid date when none does.
QDate dataLeggi(const QString& t)
{
    for (const char* forma : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(t.trimmed(), QLatin1String(forma));
        if (d.isValid())
            return d;
    }
    return QDate();
}

}  // namespace

QString VenditaTerminaleCartella()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("VenditaTerminale"));
}

// Fills *r as it goes, so its content counts only when the result is true. The third field is
// never checked. "05/03/2024|10:15:30|x|977123|2,5|" gives Ora "10:15", BarCode "977123" and QTA
// "2.5".
bool RigaTerminaleLeggi(const QString& riga, RigaTerminale* r)
{
    // Five fields, each followed by "|"; what follows the fifth is not read.
    const QStringList campi = riga.split(QLatin1Char('|'));
    if (campi.size() < 2)
        return false;
    r->Data = dataLeggi(campi[0]);
    if (!r->Data.isValid() || campi.size() < 3 || campi[1].size() < 5 || campi.size() < 4)
        return false;
    r->Ora = campi[1].left(5);
    if (campi.size() < 5 || !numerico(campi[3]))
        return false;
    r->BarCode = campi[3].trimmed();
    // Five closed fields split into at least six pieces, so a line without the last "|" is
    // refused.
    if (campi.size() < 6 || !numerico(campi[4]))
        return false;
    // The insert casts this text to numeric, which takes a dot only.
    r->QTA = campi[4].trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    return true;
}

// Each file has its own transaction, so a failure leaves the files before it imported. A file with
// a bad line keeps the rows above that line, drops the rest and is named in FileErrati.
ImportTerminale VenditeTerminaleImporta(Connection& cn, const QString& cartella)
{
    QDir dir(cartella);
    if (!dir.exists() && !QDir().mkpath(cartella))
        throw Fallimento(QStringLiteral("Impossibile creare la cartella ") + cartella, QStringLiteral("AnalizzaFileVenditaTerminale"));
    ImportTerminale esito;
    // The files there now: one copied in meanwhile waits for the next time.
    const QStringList nomi = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& nome : nomi) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            throw Fallimento(QStringLiteral("Impossibile leggere il file ") + f.fileName(), QStringLiteral("AnalizzaFileVenditaTerminale"));
        QStringList linee = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
        f.close();
        // A final newline leaves an empty last piece, which would otherwise count as a bad line.
        // Blank lines elsewhere still do.
        if (!linee.isEmpty() && linee.last().isEmpty())
            linee.removeLast();
        QList<RigaTerminale> righe;
        for (QString linea : linee) {
            if (linea.endsWith(QLatin1Char('\r')))
                linea.chop(1);
            RigaTerminale r;
            if (!RigaTerminaleLeggi(linea, &r)) {
                esito.FileErrati.append(nome);
                break;
            }
            righe.append(r);
        }
        cn.beginOrThrow();
        for (const RigaTerminale& r : righe) {
            const int chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDVenditaTerminale"));
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO VenditeTerminale (IDVenditaTerminale, Data, Ora, BarCode, QTA, IDUscita) "
                                       "VALUES (?, ?, ?, ?, ?::numeric, ?)"),
                        {chiave, r.Data.startOfDay(), r.Ora, r.BarCode, r.QTA, getIDUscita(cn, r.BarCode)});
        }
        cn.commitOrThrow();
        esito.Righe += int(righe.size());
        // Its rows are stored: the file goes, faulty or not.
        if (!QFile::remove(f.fileName()))
            throw Fallimento(QStringLiteral("Impossibile cancellare il file ") + f.fileName(), QStringLiteral("CancellaFile"));
    }
    return esito;
}

// trim_scale drops trailing zeros, so 2.500 is listed as "2.5".
QList<VenditaTerminale> VenditeTerminaleLeggi(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT IDVenditaTerminale, Data, Ora, BarCode, trim_scale(QTA)::text, IDUscita FROM VenditeTerminale "
                               "ORDER BY IDVenditaTerminale"));
    q.execOrThrow();
    QList<VenditaTerminale> righe;
    while (q.next()) {
        VenditaTerminale v;
        v.IDVenditaTerminale = ColonnaIntero(q.value(0));
        v.Data = ColonnaData(q.value(1)).date();
        v.Ora = ColonnaTesto(q.value(2));
        v.BarCode = ColonnaTesto(q.value(3));
        v.QTA = ColonnaTesto(q.value(4));
        v.IDUscita = ColonnaIntero(q.value(5));
        righe.append(v);
    }
    // Descriptions are looked up once the query is read to its end; a row without an issue keeps
    // Uscita as it was constructed.
    for (VenditaTerminale& v : righe)
        if (v.IDUscita != 0)
            v.Uscita = getTestataDescrizione(cn, v.IDUscita);
    return righe;
}

// A value other than 0 makes the row one that VenditeTerminaleVendi will sell. False when the key
// is gone.
bool VenditaTerminaleUscitaSet(Connection& cn, int IDVenditaTerminale, int IDUscita)
{
    return ExecOrThrow(cn, QStringLiteral("UPDATE VenditeTerminale SET IDUscita = ? WHERE IDVenditaTerminale = ?"), {IDUscita, IDVenditaTerminale}) > 0;
}

bool VenditaTerminaleElimina(Connection& cn, int IDVenditaTerminale)
{
    return ExecOrThrow(cn, QStringLiteral("DELETE FROM VenditeTerminale WHERE IDVenditaTerminale = ?"), {IDVenditaTerminale}) > 0;
}

// Keys are gathered first, then each row is sold in its own transaction, so a failure keeps the
// rows already sold. The result counts rows actually sold.
int VenditeTerminaleVendi(Connection& cn, int IDDocumento, int IDOperatore)
{
    QList<int> chiavi;
    {
        Query q(cn, QStringLiteral("SELECT IDVenditaTerminale FROM VenditeTerminale WHERE IDUscita <> 0 ORDER BY IDVenditaTerminale"));
        q.execOrThrow();
        while (q.next())
            chiavi.append(q.value(0).toInt());
    }
    int vendute = 0;
    for (int chiave : chiavi) {
        cn.beginOrThrow();
        // Deleted in the transaction that sells it: sold once, by one workstation.
        Query q(cn, QStringLiteral("DELETE FROM VenditeTerminale WHERE IDVenditaTerminale = ? AND IDUscita <> 0 RETURNING IDUscita, QTA::text"),
                {chiave});
        q.execOrThrow();
        // The row was removed or lost its issue after the keys were read; the empty transaction is
        // closed before the next begins.
        if (!q.next()) {
            cn.commitOrThrow();
            continue;
        }
        RigaVendita r;
        r.IDDocumento = IDDocumento;
        r.IDUscita = ColonnaIntero(q.value(0));
        r.IDOperatore = IDOperatore;
        // Rounds half to even: 2.5 sells 2 copies, 3.5 sells 4. A failure here comes before the
        // commit, so the deletion is not made final.
        if (!QuantitaRiga(ColonnaTesto(q.value(1)), &r.Qta))
            throw Fallimento(QStringLiteral("Quantità non valida: ") + ColonnaTesto(q.value(1)), QStringLiteral("ScaricaVenditaTerminale"));
        // The price is the one found at the time of selling, as the stored row holds none.
        r.LblEuro = UscitaPrezzoCopertinaGet(cn, r.IDUscita);
        DocumentoRigaInsert(cn, r);
        cn.commitOrThrow();
        ++vendute;
    }
    return vendute;
}
