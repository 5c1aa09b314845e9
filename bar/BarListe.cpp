/*
 * Keeps the tables behind the bar's product buttons: the lists, their positioned buttons and the
 * list each block shows. Writers that pick a new key or move positions call tabellaBlocca inside
 * their transaction and only then read the numbers they build on. A button is addressed by IDLista
 * and IDPosizione together, so adding, removing and swapping have to keep positions unique within
 * a list.
 */
#include "bar/BarListe.h"

#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

// Holds, with gBarDescrizione, the last product that ListaProdottiAggiungi inserted; a run that
// inserts none leaves both as they were.
int gBarIDProdotto = 0;
QString gBarDescrizione;
bool gBarSalva = false;

namespace {

// A parking place for ListaProdottoSposta, far above the positions of a list of at most 50
// buttons.
constexpr int kPosizioneAppoggio = 9999;

int colore(const QVariant& v, int seVuoto)
{
    bool ok = false;
    const int c = ColonnaIntero(v, &ok);
    // Only a null or unreadable value takes the default; a stored 0 is a colour and is kept.
    return v.isNull() || !ok ? seVuoto : c;
}

// Readers go on; a second writer of the table waits here until this one has committed.
void tabellaBlocca(Connection& cn, const char* tabella)
{
    // This mode also holds back plain inserts, updates and deletes, and lasts until the
    // transaction ends, so it must be taken inside one. A table name cannot be a bound parameter
    // and goes into the text: pass fixed names only.
    ExecOrThrow(cn, QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(QLatin1String(tabella)));
}

}  // namespace

QList<ListaBar> ListeLeggi(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT IDLista, Descreizione FROM BarListe ORDER BY IDLista"));
    q.execOrThrow();
    QList<ListaBar> liste;
    while (q.next())
        liste.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1))});
    return liste;
}

int ListaCrea(Connection& cn, const QString& nome)
{
    return InTransazione(cn, [&] {
        tabellaBlocca(cn, "BarListe");
        // Gaps are not filled: keys 0, 1 and 4 give 5. MAX over an empty table is null, which
        // COALESCE turns into 0.
        const int chiave = ColonnaIntero(ScalarOrThrow(cn, QStringLiteral("SELECT COALESCE(MAX(IDLista) + 1, 0) FROM BarListe")));
        ExecOrThrow(cn, QStringLiteral("INSERT INTO BarListe (IDLista, Descreizione, IDCategoriaProd, sfondo) VALUES (?, ?, 1, 1)"),
                    {chiave, nome});
        return chiave;
    });
}

void ListaElimina(Connection& cn, int IDLista)
{
    InTransazione(cn, [&] {
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarListeRighe WHERE IDLista = ?"), {IDLista});
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarListe WHERE IDLista = ?"), {IDLista});
    });
}

QList<RigaLista> ListaRigheLeggi(Connection& cn, int IDLista)
{
    Query q(cn, QStringLiteral("SELECT IDPosizione, IDProdotto, Descrizione, ColoreRiga, Sfondoriga FROM BarListeRighe WHERE IDLista = ? "
                               "ORDER BY IDPosizione"),
            {IDLista});
    q.execOrThrow();
    QList<RigaLista> righe;
    while (q.next()) {
        RigaLista r;
        r.IDPosizione = ColonnaIntero(q.value(0));
        r.IDProdotto = ColonnaIntero(q.value(1));
        r.Descrizione = ColonnaTesto(q.value(2));
        r.ColoreRiga = colore(q.value(3), kColoreTestoLista);
        r.Sfondoriga = colore(q.value(4), kColoreSfondoLista);
        righe.append(r);
    }
    return righe;
}

QList<ProdottoOfferto> ProdottiOffertiLeggi(Connection& cn, int IDTipoProdotto, int IDLista)
{
    // The price is a subquery and not a join, so a product without issues still appears, and one
    // with several appears once. The latest issue is the one with the highest key.
    Query q(cn,
            QStringLiteral("SELECT p.IDProd, p.Testata, (SELECT u.PrezzoCopertinaEuroDistributore FROM Uscite u WHERE u.IDProd = p.IDProd "
                           " ORDER BY u.IDUscita DESC LIMIT 1) FROM Prodotti p WHERE p.IDTipoProdotto = ? "
                           "AND NOT EXISTS (SELECT 1 FROM BarListeRighe r WHERE r.IDLista = ? AND r.IDProdotto = p.IDProd) "
                           "ORDER BY p.Testata, p.IDProd"),
            {IDTipoProdotto, IDLista});
    q.execOrThrow();
    QList<ProdottoOfferto> prodotti;
    while (q.next())
        prodotti.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1)), q.value(2)});
    return prodotti;
}

QString DescrizionePulsante(const QString& testata)
{
    return testata.trimmed().left(20).leftJustified(20, QLatin1Char(' '));
}

ProdottiAggiunti ListaProdottiAggiungi(Connection& cn, int IDLista, const QList<ProdottoOfferto>& prodotti)
{
    ProdottiAggiunti esito;
    // One product, one transaction: those added before the limit stay.
    for (const ProdottoOfferto& p : prodotti) {
        const bool aggiunto = InTransazione(cn, [&] {
            // Taken again for each product, since the previous commit released it. Another
            // workstation may have added buttons in between, so count and position are read
            // afresh.
            tabellaBlocca(cn, "BarListeRighe");
            Query q(cn, QStringLiteral("SELECT count(*), COALESCE(MAX(IDPosizione) + 1, 0) FROM BarListeRighe WHERE IDLista = ?"), {IDLista});
            q.execOrThrow();
            q.next();
            // With 49 buttons and three products the first goes in and the second finds 50 and
            // ends the run: aggiunti is 1 and pieno is true.
            if (ColonnaIntero(q.value(0)) >= kMaxProdottiLista)
                return false;
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO BarListeRighe (IDLista, IDPosizione, IDProdotto, Descrizione, ColoreRiga, Sfondoriga) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {IDLista, ColonnaIntero(q.value(1)), p.IDProd, DescrizionePulsante(p.Testata), kColoreTestoLista, kColoreSfondoLista});
            gBarIDProdotto = p.IDProd;
            gBarDescrizione = p.Testata;
            return true;
        });
        if (!aggiunto) {
            esito.pieno = true;
            break;
        }
        ++esito.aggiunti;
    }
    return esito;
}

void ListaProdottoRimuovi(Connection& cn, int IDLista, int IDPosizione)
{
    InTransazione(cn, [&] {
        tabellaBlocca(cn, "BarListeRighe");
        ExecOrThrow(cn, QStringLiteral("DELETE FROM BarListeRighe WHERE IDLista = ? AND IDPosizione = ?"), {IDLista, IDPosizione});
        // One button at a time, upwards: no two buttons ever share a position.
        QList<int> dopo;
        Query q(cn, QStringLiteral("SELECT IDPosizione FROM BarListeRighe WHERE IDLista = ? AND IDPosizione > ? ORDER BY IDPosizione"),
                {IDLista, IDPosizione});
        q.execOrThrow();
        while (q.next())
            dopo << ColonnaIntero(q.value(0));
        int nuova = IDPosizione;
        // Removing position 2 from 0 to 4 moves 3 to 2 and then 4 to 3. Each button goes to a
        // place already freed, which holds only while dopo is in rising order.
        for (const int p : dopo)
            ExecOrThrow(cn, QStringLiteral("UPDATE BarListeRighe SET IDPosizione = ? WHERE IDLista = ? AND IDPosizione = ?"), {nuova++, IDLista, p});
    });
}

bool ListaProdottoSposta(Connection& cn, int IDLista, int da, int a)
{
    return InTransazione(cn, [&] {
        tabellaBlocca(cn, "BarListeRighe");
        if (ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM BarListeRighe WHERE IDLista = ? AND IDPosizione = ?"), {IDLista, a}).isNull())
            return false;
        const QString sposta = QStringLiteral("UPDATE BarListeRighe SET IDPosizione = ? WHERE IDLista = ? AND IDPosizione = ?");
        // For da 3 and a 2, the button at 2 is parked, the one at 3 goes to 2 and the parked one
        // to 3. Without the parking both would share a position and the next update would move
        // both.
        ExecOrThrow(cn, sposta, {kPosizioneAppoggio, IDLista, a});
        ExecOrThrow(cn, sposta, {a, IDLista, da});
        ExecOrThrow(cn, sposta, {da, IDLista, kPosizioneAppoggio});
        return true;
    });
}

void BloccoListaAssegna(Connection& cn, int IdBlocco, int IdLista)
{
    // A single statement, so no lock is taken. When the block has a row already, only IdLista
    // changes and its IDMENU stays.
    ExecOrThrow(cn,
                QStringLiteral("INSERT INTO BarBlocchi (IdBlocco, IdLista, IDMENU) VALUES (?, ?, 1) "
                               "ON CONFLICT (IdBlocco) DO UPDATE SET IdLista = EXCLUDED.IdLista"),
                {IdBlocco, IdLista});
}

void BloccoListaTogli(Connection& cn, int IdBlocco)
{
    ExecOrThrow(cn, QStringLiteral("DELETE FROM BarBlocchi WHERE IdBlocco = ?"), {IdBlocco});
}

bool ColoriPulsanteSalva(Connection& cn, int IDLista, int IDPosizione, int ColoreRiga, int Sfondoriga)
{
    Query q(cn, QStringLiteral("UPDATE BarListeRighe SET ColoreRiga = ?, Sfondoriga = ? WHERE IDLista = ? AND IDPosizione = ?"),
            {ColoreRiga, Sfondoriga, IDLista, IDPosizione});
    q.execOrThrow();
    // PostgreSQL counts the rows matched, so saving the colours a button already has also returns
    // true.
    return q.rowsAffected() > 0;
}

void ColoriPulsantiSalva(Connection& cn, int IDLista, const QList<int>& posizioni, int ColoreRiga, int Sfondoriga)
{
    InTransazione(cn, [&] {
        // A position without a button is passed over: the false result is ignored, and only a
        // thrown failure undoes the others.
        for (const int p : posizioni)
            ColoriPulsanteSalva(cn, IDLista, p, ColoreRiga, Sfondoriga);
    });
}
