#include "catalogue/CTitolo.h"

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Connection.h"

namespace {

QString testo(const Query& q, const QString& colonna)
{
    const QVariant v = q.value(colonna);
    return v.isNull() ? QString() : v.toString();
}

// A number column shown in a text box: as stored, without padding; empty when empty.
QString numero(const Query& q, const QString& colonna)
{
    return NumeroTestoRegionale(q.value(colonna));
}

TitoloLista lista(const Query& q, const QString& colonna)
{
    const QVariant v = q.value(colonna);
    TitoloLista l;
    l.memorizzato = v.isNull() ? 0 : v.toInt();
    return l;
}

Failure nonNumerico(const QString& colonna, const QString& testo)
{
    return Failure(QStringLiteral("22P02"), QStringLiteral("Valore non numerico per %1: \"%2\"").arg(colonna, testo),
                   QStringLiteral("TitoloSave"));
}

// A code box: the text, or "0" when the box is empty (a blank is not empty).
QString codice(const QString& box)
{
    return box.isEmpty() ? QStringLiteral("0") : box;
}

// A number box into a whole-number column: 0 when empty; a text that is not a number fails the save.
int intero(const QString& box, const QString& colonna)
{
    if (box.isEmpty())
        return 0;
    QString sql;
    int n = 0;
    if (!NumeroLocaleLeggi(box, &sql) || !DecimaleArrotondaIntero(sql, &n))
        throw nonNumerico(colonna, box);
    return n;
}

QString decimale(const QString& box, const QString& colonna)
{
    if (box.isEmpty())
        return QStringLiteral("0");
    QString sql;
    if (!NumeroLocaleLeggi(box, &sql))
        throw nonNumerico(colonna, box);
    return sql;
}

}  // namespace

bool CTitolo::TitoloLoad()
{
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vProdotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        q.execOrThrow();
        Esiste = q.next();
        if (!Esiste) {
            IDEditore = 0;
            InfoRiv = false;
            IDSottoEditore = IDSegmentoMercato = IDPeriodicita = IDTipoProdotto = IDDL = TitoloLista();
            return true;
        }
        InfoRiv = !q.value(QStringLiteral("InfoRiv")).isNull() && q.value(QStringLiteral("InfoRiv")).toBool();
        Testata = testo(q, QStringLiteral("Testata"));
        Sottotitolo = testo(q, QStringLiteral("Sottotitolo"));
        BarcodeTitolo = testo(q, QStringLiteral("BarcodeTitolo"));
        CodiceTestata = testo(q, QStringLiteral("CodiceTestata"));
        CodiceInfoRete = testo(q, QStringLiteral("CodiceInfoRete"));
        CodiceCollezione = numero(q, QStringLiteral("CodiceCollezione"));
        CodiceBandedAssociato = testo(q, QStringLiteral("CodiceBandedAssociato"));
        CodiceMultiedizione = testo(q, QStringLiteral("CodiceMultiedizione"));
        GiorniScadenzaResa = numero(q, QStringLiteral("GiorniScadenzaResa"));
        NumeroUsciteTotali = numero(q, QStringLiteral("NumeroUsciteTotali"));
        Scortaminima = numero(q, QStringLiteral("Scortaminima"));
        const QString p50 = testo(q, QStringLiteral("Pubblicazione50"));
        Pubblicazione50 = p50 == QLatin1String("N") ? QStringLiteral("No") : p50 == QLatin1String("S") ? QStringLiteral("Si") : QString();
        LocazioneScaffale = testo(q, QStringLiteral("LocazioneScaffale"));
        DescrizioneAggEdicola = testo(q, QStringLiteral("DescrizioneAggEdicola"));
        const QVariant editore = q.value(QStringLiteral("IDEditore"));
        IDEditore = editore.isNull() ? 0 : editore.toInt();
        IDSottoEditore = lista(q, QStringLiteral("IDSottoEditore"));
        IDSegmentoMercato = lista(q, QStringLiteral("IDSegmentoMercato"));
        IDPeriodicita = lista(q, QStringLiteral("IDPeriodicita"));
        IDTipoProdotto = lista(q, QStringLiteral("IDTipoProdotto"));
        IDDL = lista(q, QStringLiteral("IDDL"));
        q.raw().finish();  // the row is read: the connection is free for the publisher's name
        Editore = EditoreGet(cn, IDEditore);
        return true;
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TitoloLoad"), QString(), Failure::from(e));
        return false;
    }
}

bool CTitolo::TitoloSave()
{
    int chiave = IDProd;
    try {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM Prodotti WHERE IDProd = ? FOR UPDATE"), {IDProd});
        if (esiste.isNull()) {
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDProd"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd) VALUES (?)"), {chiave});
        }
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Prodotti SET Testata = ?, BarcodeTitolo = ?, LocazioneScaffale = ?, InfoRiv = false, "
                                   "GiorniScadenzaResa = ?, Scortaminima = ?, Sottotitolo = ?, NumeroUsciteTotali = ?, "
                                   "CodiceBandedAssociato = ?, CodiceCollezione = ?, CodiceInfoRete = ?, CodiceMultiedizione = ?, "
                                   "CodiceTestata = ?, DescrizioneAggEdicola = ?, IDEditore = ?, IDSottoEditore = ?, "
                                   "IDSegmentoMercato = ?, IDPeriodicita = ?, IDTipoProdotto = ?, IDDL = ? WHERE IDProd = ?"),
                    {Testata, BarcodeTitolo, LocazioneScaffale, intero(GiorniScadenzaResa, QStringLiteral("GiorniScadenzaResa")),
                     decimale(Scortaminima, QStringLiteral("Scortaminima")), Sottotitolo,
                     intero(NumeroUsciteTotali, QStringLiteral("NumeroUsciteTotali")), codice(CodiceBandedAssociato),
                     intero(CodiceCollezione, QStringLiteral("CodiceCollezione")), codice(CodiceInfoRete), codice(CodiceMultiedizione),
                     codice(CodiceTestata), DescrizioneAggEdicola, IDEditore, IDSottoEditore.daSalvare(), IDSegmentoMercato.daSalvare(),
                     IDPeriodicita.daSalvare(), IDTipoProdotto.daSalvare(), IDDL.daSalvare(), chiave});
        cn.commitOrThrow();
    } catch (const std::exception& e) {
        ErrorReport(QStringLiteral("TitoloSave"), QString(), Failure::from(e));
        return false;
    }
    // Logged once the title is stored: a save that does not commit leaves no entry.
    IDProd = chiave;
    InfoRiv = false;
    OperazioneLogAdd(QStringLiteral("PROD_UPD"), QStringLiteral("Aggiornamento Titolo IDTitolo=") + QString::number(chiave));
    return true;
}
