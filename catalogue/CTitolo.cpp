/*
 * Loads one title from vProdotti into box-style text fields and writes those fields back to
 * Prodotti. Numbers are held as text in the workstation's format, so a save first checks that they
 * can be read and then converts them for SQL. The load works on the key in IDProd and reports
 * through Esiste whether a row was found. The save updates that row or creates one under a new
 * key, in a single transaction, and changes the object's key and writes the log entry only after
 * the commit.
 */
#include "catalogue/CTitolo.h"

#include "core/CampiControllo.h"
#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"

namespace {

// Fills only memorizzato, the key as the row holds it; whatever else the list value carries stays
// at its default.
TitoloLista lista(const Query& q, const QString& colonna)
{
    TitoloLista l;
    l.memorizzato = ColonnaIntero(q, colonna);
    return l;
}

// 22P02 is PostgreSQL's own code for text that cannot be read as the column's type, so a box
// refused here carries the same code as a value refused by the server.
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
    // Two steps, and either can refuse: the local text becomes an SQL decimal, then that decimal
    // is rounded to an int.
    if (!NumeroLocaleLeggi(box, &sql) || !DecimaleArrotondaIntero(sql, &n))
        throw nonNumerico(colonna, box);
    return n;
}

// A number box into a decimal column: "0" when empty. The number stays text and is not rounded, so
// its decimals reach the statement as typed.
QString decimale(const QString& box, const QString& colonna)
{
    if (box.isEmpty())
        return QStringLiteral("0");
    QString sql;
    if (!NumeroLocaleLeggi(box, &sql))
        throw nonNumerico(colonna, box);
    return sql;
}

// A box of a whole number: empty, or a number in the workstation's format that rounds to one.
bool interoLeggibile(const QString& box)
{
    QString sql;
    int n = 0;
    return box.isEmpty() || (NumeroLocaleLeggi(box, &sql) && DecimaleArrotondaIntero(sql, &n));
}

}  // namespace

// Returns the first box that fails, as a pointer to member with its message, so the caller can
// tell which one it was; a null campo means that all passed. Empty boxes pass, since the save
// stores them as 0.
CTitolo::Controllo CTitolo::Controlla() const
{
    const std::pair<QString CTitolo::*, const char*> interi[] = {
        {&CTitolo::GiorniScadenzaResa, "Giorni Scadenza Resa"},
        {&CTitolo::NumeroUsciteTotali, "Uscite Totali"},
    };
    for (const auto& [campo, nome] : interi)
        if (!interoLeggibile(this->*campo))
            return {campo, CampoNonNumerico(QString::fromUtf8(nome))};
    const QString scorta = QStringLiteral("Scorta Minima");
    QString sql;
    if (!Scortaminima.isEmpty() && !NumeroLocaleLeggi(Scortaminima, &sql))
        return {&CTitolo::Scortaminima, CampoNonNumerico(scorta)};
    // A minimum stock below zero would keep the title off every under-stock list.
    if (!Scortaminima.isEmpty() && Currency::fromString(sql) < Currency())
        return {&CTitolo::Scortaminima, CampoNegativo(scorta)};
    return {};
}

// A missing title is not a failure: the result is still true and Esiste is false, so callers need
// to look at both.
bool CTitolo::TitoloLoad()
{
    return Procedura("TitoloLoad", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT * FROM vProdotti WHERE IDProd = ? ORDER BY IDProd LIMIT 1"), {IDProd});
        q.execOrThrow();
        Esiste = q.next();
        if (!Esiste) {
            IDEditore = 0;
            InfoRiv = false;
            // Without this the lists would keep the choices of a title loaded earlier into the
            // same object. The text fields are not touched here.
            IDSottoEditore = IDSegmentoMercato = IDPeriodicita = IDTipoProdotto = IDDL = TitoloLista();
            return true;
        }
        InfoRiv = ColonnaFlag(q, QStringLiteral("InfoRiv"));
        Testata = ColonnaTesto(q, QStringLiteral("Testata"));
        Sottotitolo = ColonnaTesto(q, QStringLiteral("Sottotitolo"));
        BarcodeTitolo = ColonnaTesto(q, QStringLiteral("BarcodeTitolo"));
        CodiceTestata = ColonnaTesto(q, QStringLiteral("CodiceTestata"));
        CodiceInfoRete = ColonnaTesto(q, QStringLiteral("CodiceInfoRete"));
        CodiceCollezione = ColonnaTesto(q, QStringLiteral("CodiceCollezione"));
        CodiceBandedAssociato = ColonnaTesto(q, QStringLiteral("CodiceBandedAssociato"));
        CodiceMultiedizione = ColonnaTesto(q, QStringLiteral("CodiceMultiedizione"));
        GiorniScadenzaResa = NumeroTestoRegionale(q.value(QStringLiteral("GiorniScadenzaResa")));
        NumeroUsciteTotali = NumeroTestoRegionale(q.value(QStringLiteral("NumeroUsciteTotali")));
        Scortaminima = NumeroTestoRegionale(q.value(QStringLiteral("Scortaminima")));
        const QString p50 = ColonnaTesto(q, QStringLiteral("Pubblicazione50"));
        // "N" becomes "No" and "S" becomes "Si"; any other value, an empty one included, gives an
        // empty text. TitoloSave does not write this field back.
        Pubblicazione50 = p50 == QLatin1String("N") ? QStringLiteral("No") : p50 == QLatin1String("S") ? QStringLiteral("Si") : QString();
        LocazioneScaffale = ColonnaTesto(q, QStringLiteral("LocazioneScaffale"));
        DescrizioneAggEdicola = ColonnaTesto(q, QStringLiteral("DescrizioneAggEdicola"));
        IDEditore = ColonnaIntero(q, QStringLiteral("IDEditore"));
        IDSottoEditore = lista(q, QStringLiteral("IDSottoEditore"));
        IDSegmentoMercato = lista(q, QStringLiteral("IDSegmentoMercato"));
        IDPeriodicita = lista(q, QStringLiteral("IDPeriodicita"));
        IDTipoProdotto = lista(q, QStringLiteral("IDTipoProdotto"));
        IDDL = lista(q, QStringLiteral("IDDL"));
        q.raw().finish();  // the row is read: the connection is free for the publisher's name
        Editore = EditoreGet(cn, IDEditore);
        return true;
    });
}

// Returns false when the check or a statement fails, and IDProd and InfoRiv then keep the values
// they had.
bool CTitolo::TitoloSave()
{
    // The key is worked out in a local copy: a new one must not reach IDProd before its row is
    // committed.
    int chiave = IDProd;
    if (!Procedura("TitoloSave", false, [&] {
        // Checked before the connection opens, so an unreadable box never starts a transaction.
        if (const Controllo c = Controlla(); c.campo)
            throw Fallimento(c.messaggio, QStringLiteral("TitoloSave"));
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        // FOR UPDATE holds an existing row until the transaction ends, so two saves of the same
        // title follow one another. A null result means there is no such row.
        const QVariant esiste = ScalarOrThrow(cn, QStringLiteral("SELECT IDProd FROM Prodotti WHERE IDProd = ? FOR UPDATE"), {IDProd});
        if (esiste.isNull()) {
            // The new key comes from the counter even when IDProd held a number: a key not found
            // in the table is not reused.
            chiave = ContatoreNextOrThrow(cn, QStringLiteral("IDProd"));
            ExecOrThrow(cn, QStringLiteral("INSERT INTO Prodotti (IDProd) VALUES (?)"), {chiave});
        }
        // The inserted row has only its key, so this one statement fills new and existing titles
        // alike. intero and decimale run while the values are gathered and can still throw, which
        // leaves the insert uncommitted.
        ExecOrThrow(cn,
                    QStringLiteral("UPDATE Prodotti SET Testata = ?, BarcodeTitolo = ?, LocazioneScaffale = ?, InfoRiv = false, "
                                   "GiorniScadenzaResa = ?, Scortaminima = ?, Sottotitolo = ?, NumeroUsciteTotali = ?, "
                                   "CodiceBandedAssociato = ?, CodiceCollezione = ?, CodiceInfoRete = ?, CodiceMultiedizione = ?, "
                                   "CodiceTestata = ?, DescrizioneAggEdicola = ?, IDEditore = ?, IDSottoEditore = ?, "
                                   "IDSegmentoMercato = ?, IDPeriodicita = ?, IDTipoProdotto = ?, IDDL = ? WHERE IDProd = ?"),
                    {Testata, BarcodeTitolo, LocazioneScaffale, intero(GiorniScadenzaResa, QStringLiteral("GiorniScadenzaResa")),
                     decimale(Scortaminima, QStringLiteral("Scortaminima")), Sottotitolo,
                     intero(NumeroUsciteTotali, QStringLiteral("NumeroUsciteTotali")), codice(CodiceBandedAssociato),
                     codice(CodiceCollezione), codice(CodiceInfoRete), codice(CodiceMultiedizione),
                     codice(CodiceTestata), DescrizioneAggEdicola, IDEditore, IDSottoEditore.daSalvare(), IDSegmentoMercato.daSalvare(),
                     IDPeriodicita.daSalvare(), IDTipoProdotto.daSalvare(), IDDL.daSalvare(), chiave});
        cn.commitOrThrow();
        return true;
    }))
        return false;
    // Logged once the title is stored: a save that does not commit leaves no entry.
    IDProd = chiave;
    // Brings the object into line with the row, where the UPDATE has just set the flag to false.
    InfoRiv = false;
    OperazioneLogAdd(QStringLiteral("PROD_UPD"), QStringLiteral("Aggiornamento Titolo IDTitolo=") + QString::number(chiave));
    return true;
}
