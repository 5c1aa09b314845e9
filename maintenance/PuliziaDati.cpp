/*
 * Deletes old rows or files for one clean-up area at a time, chosen by its index in kAree.
 * PuliziaAreaEsegui looks the area up and, inside Procedura, hands its days to the function for
 * that area; a thrown failure comes back as false. Database deletions go through InArea, which
 * gives them a connection and a transaction, and areas with dependent rows remove those in batches
 * before the parents. File areas go through FileCartellaDelete and cannot be rolled back. Progress
 * reaches the window through the callbacks of PuliziaOsservatore, each tested before it is called.
 */
#include "maintenance/PuliziaDati.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

#include "core/Comando.h"
#include "core/ConnectionStrings.h"
#include "core/Globals.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiPulizia.h"
#include "maintenance/FileElimina.h"
#include "parties/InfoRivCartelle.h"
#include "platform/ChiaviArray.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace {

// The switch in PuliziaAreaEsegui uses the same index numbers, so a new area needs a row here and
// a case there: without the case the call would delete nothing and still return true.
const QList<AreaPulizia> kAree = {
    {0, "&Operazioni Log", 30, "OperazioniLogDelete", "Eliminazione OperazioniLog in corso...",
     "Eliminazione OperazioniLog completata", "Eliminazione OperazioniLog fallita"},
    {2, "Log &Applicazione", 30, "LogApplicazioneDelete", "Eliminazione Log Applicazione in corso...",
     "Eliminazione Log Applicazione completata", "Eliminazione Log Applicazione fallita"},
    {3, "Log Invio/Ricezione &InfoRiv", 30, "LogInfoRivDelete", "Eliminazione Log InfoRiv in corso...",
     "Eliminazione Log InfoRivLog InfoRiv completata", "Eliminazione Log InfoRiv fallita"},
    {4, "&Bolle Consegna/Resa ", 180, "DocumentiDelete", "Eliminazione Bolle...", "Eliminazione Documenti completata",
     "Eliminazione Documenti fallita"},
    {5, "&Flussi InfoRiv", 30, "FlussiInfoRivDelete", "Eliminazione Flussi InfoRiv in corso...",
     "Eliminazione Flussi InfoRiv completata", "Eliminazione Flussi InfoRiv fallita"},
    {6, "&Messaggi", 180, "MessaggiDelete", "Eliminazione Messaggi in corso...", "Eliminazione Messaggi completata",
     "Eliminazione Messaggi fallita"},
    {7, "&Prenotazioni", 180, "PrenotazioniDelete", "Eliminazione Prenotazioni in corso...",
     "Eliminazione Prenotazioni completata", "Eliminazione Prenotazioni fallita"},
    {8, "&Rilevamenti", 180, "RilevamentiDelete", "Eliminazione Rilevamenti in corso...",
     "Eliminazione Rilevamenti completata", "Eliminazione Rilevamenti fallita"},
    {9, "&Variazioni Servizio", 180, "VariazioniServizioDelete", "Eliminazione Variazioni di Servizio in corso...",
     "Eliminazione Variazioni di Servizio completata", "Eliminazione Variazioni di Servizio fallita"},
    {10, "Estratti conto", 0, "EstrattiContoDelete", "Eliminazione Estratti Conto in corso...",
     "Eliminazione Estratti Conto completata", "Eliminazione Estratti Conto fallita"},
    {11, "Rifornimenti", 180, "RifornimentiDelete", "Eliminazione Rifornimenti in corso...",
     "Eliminazione Rifornimenti completata", "Eliminazione Rifornimenti fallita"},
    {12, "Mancanze/Eccedenze", 30, "MancanzeEccedenzeDelete", "Eliminazione MancanzeEccedenze in corso...",
     "Eliminazione MancanzeEccedenze completata", "Eliminazione MancanzeEccedenze fallita"},
    {13, "Uscite", 0, "UsciteDelete", "Eliminazione Uscite in corso...", "Eliminazione Uscite completata",
     "Eliminazione Uscite fallita"},
    {14, "Vendite", 0, "VenditeDelete", "Eliminazione Vendite...", "Eliminazione vendite completato",
     "Eliminazione vendite fallito"},
};

// How many parents one statement takes, and between two looks at the window.
constexpr int kPasso = 100;

// valori() gives the two ends in the order the "?" of a BETWEEN take them; a statement with two
// ranges binds it twice.
struct Intervallo {
    QDateTime dal;
    QDateTime al;
    QVariantList valori() const { return {dal, al}; }
};

// The progress bar of a row-by-row area: shown from its start, hidden when the area ends,
// also after a failure.
class Avanzamento {
public:
    // Keeps a reference to the observer, which must outlive this object. The bar starts at 0 of 1,
    // so it has a range before the number of parents is known.
    explicit Avanzamento(const PuliziaOsservatore& o) : o_(o)
    {
        if (o_.avanzamento)
            o_.avanzamento(true);
        massimo(1);
        posizione(0);
    }
    // The object lives inside the InArea body, so the bar is hidden when that body is left, before
    // InTransazione ends the transaction.
    ~Avanzamento()
    {
        if (o_.avanzamento)
            o_.avanzamento(false);
    }
    Avanzamento(const Avanzamento&) = delete;
    Avanzamento& operator=(const Avanzamento&) = delete;
    void massimo(int n) const
    {
        if (o_.massimo)
            o_.massimo(n);
    }
    void posizione(int n) const
    {
        if (o_.posizione)
            o_.posizione(n);
    }
    void eventi() const
    {
        if (o_.eventi)
            o_.eventi();
    }
    // After the parents are selected: the bar runs to their number plus one.
    void fatti(int n) const
    {
        // The position is set first, so the events run next can already paint it. They run while
        // the area's transaction is still open.
        posizione(n);
        eventi();
    }

private:
    const PuliziaOsservatore& o_;
};

// Reads the first column of the whole result before returning, so the query is finished when the
// deletes start on the same connection. No rows give an empty list, for which PerGenitore runs no
// statement.
QList<int> Chiavi(Connection& cn, const QString& sql, const QVariantList& valori)
{
    QList<int> chiavi;
    Query q(cn, sql, valori);
    q.execOrThrow();
    while (q.next())
        chiavi.append(q.value(0).toInt());
    return chiavi;
}

// The dependent rows of the parents, kPasso parents a statement (its "?" all take the batch's
// keys as one array).
void PerGenitore(Connection& cn, const QList<int>& genitori, const QString& sql, int segnaposto, const Avanzamento& a)
{
    // With 250 parents the maximum is 251 and the loop reports 100, 200 and 250; the step left
    // over is for the parents' own DELETE, which the caller runs afterwards.
    a.massimo(int(genitori.size()) + 1);
    Comando dipendenti(cn, sql);
    for (qsizetype da = 0; da < genitori.size(); da += kPasso) {
        const QList<int> gruppo = genitori.mid(da, kPasso);
        const QString elenco = ChiaviArray(gruppo);
        QVariantList valori;
        // segnaposto must equal the number of "?" in sql, since each one is bound to the same
        // array text.
        for (int i = 0; i < segnaposto; ++i)
            valori.append(elenco);
        dipendenti.esegui(valori);
        a.fatti(int(da + gruppo.size()));
    }
}

// Each database area on a connection of its own, in one transaction.
template <class F>
void InArea(F&& corpo)
{
    // corpo must work on the cn it receives: a statement on another connection would stand outside
    // this transaction.
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    InTransazione(cn, [&] { corpo(cn); });
}

void OperazioniLogDelete(const Intervallo& r, const PuliziaOsservatore& o)
{
    InArea([&](Connection& cn) {
        const Avanzamento a(o);
        // One condition text serves the key query and the final DELETE, so the parents are picked
        // by the same rule both times. Their Errori rows go first, so that none is left pointing
        // to a deleted log row.
        const QString condizione = QStringLiteral(" FROM OperazioniLog WHERE DataOra BETWEEN ? AND ?");
        PerGenitore(cn, Chiavi(cn, QStringLiteral("SELECT IDOperazioneLog") + condizione + QStringLiteral(" ORDER BY IDOperazioneLog"), r.valori()),
                    QStringLiteral("DELETE FROM Errori WHERE IDOperazioneLog = ANY(CAST(? AS integer[]))"), 1, a);
        ExecOrThrow(cn, QStringLiteral("DELETE") + condizione, r.valori());
    });
}

void MessaggiDelete(const Intervallo& r)
{
    // Messages about a delivery note ("B") or a statement ("E") go only with it.
    InArea([&](Connection& cn) {
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Messaggi WHERE Riferito IN ('N', 'P') AND Data BETWEEN ? AND ?"), r.valori());
    });
}

void PrenotazioniDelete(const Intervallo& r)
{
    InArea([&](Connection& cn) {
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Prenotazioni WHERE DataOrdine BETWEEN ? AND ?"), r.valori());
        ExecOrThrow(cn, QStringLiteral("DELETE FROM PrenotazioniUscite WHERE Data BETWEEN ? AND ?"), r.valori());
    });
}

void TabellaDelete(const QString& tabella, const QString& colonna, const Intervallo& r)
{
    // Table and column names cannot be bound to a "?", so they are joined into the SQL text: pass
    // fixed names only, as PuliziaAreaEsegui does.
    InArea([&](Connection& cn) {
        ExecOrThrow(cn, QStringLiteral("DELETE FROM ") + tabella + QStringLiteral(" WHERE ") + colonna + QStringLiteral(" BETWEEN ? AND ?"),
                    r.valori());
    });
}

void EstrattiContoDelete(const Intervallo& r)
{
    InArea([&](Connection& cn) {
        // This area moves no bar, but PerGenitore needs an Avanzamento, so it gets an observer
        // without callbacks. nessuno must be declared before a, which refers to it until
        // destroyed.
        const PuliziaOsservatore nessuno;
        const Avanzamento a(nessuno);
        const QString condizione = QStringLiteral(" FROM EstrattiConto WHERE Data BETWEEN ? AND ?");
        // PostgreSQL runs the DELETEs of the WITH part to completion although the main statement
        // reads nothing from them, so one statement clears three tables, with one "?" each.
        PerGenitore(cn, Chiavi(cn, QStringLiteral("SELECT IDEstrattoConto") + condizione + QStringLiteral(" ORDER BY IDEstrattoConto"), r.valori()),
                    QStringLiteral("WITH righe AS (DELETE FROM EstrattiContoRighe WHERE IDEstrattoConto = ANY(CAST(? AS integer[]))), "
                                   "pagamenti AS (DELETE FROM Pagamenti WHERE IDEstrattoConto = ANY(CAST(? AS integer[]))) "
                                   "DELETE FROM Messaggi WHERE Riferito = 'E' AND IDEstrattoConto = ANY(CAST(? AS integer[]))"),
                    3, a);
        ExecOrThrow(cn, QStringLiteral("DELETE") + condizione, r.valori());
    });
}

// The answer columns hold the empty date (1900-01-01) while there is no answer: that is no
// answer in range.
void RifornimentiDelete(const Intervallo& r)
{
    InArea([&](Connection& cn) {
        // Either date in the range is enough; the four "?" take dal, al, dal, al. Without the test
        // on 1900-01-01, a start day that early would match unanswered rows through their empty
        // date.
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Rifornimenti WHERE DataRichiesta BETWEEN ? AND ? "
                                       "OR (DataRisposta > '1900-01-01' AND DataRisposta BETWEEN ? AND ?)"),
                    r.valori() + r.valori());
    });
}

void MancanzeEccedenzeDelete(const Intervallo& r)
{
    // Unanswered claims stay, however old.
    InArea([&](Connection& cn) {
        // The brackets matter: without them AND would bind first and the second range would escape
        // the test for an answer. An answered claim requested before dal but answered within the
        // range goes.
        ExecOrThrow(cn, QStringLiteral("DELETE FROM MancanzeEccedenze WHERE DataRisposta > '1900-01-01' "
                                       "AND (DataRichiesta BETWEEN ? AND ? OR DataRisposta BETWEEN ? AND ?)"),
                    r.valori() + r.valori());
    });
}

void UsciteDelete(const Intervallo& r, const PuliziaOsservatore& o)
{
    InArea([&](Connection& cn) {
        const Avanzamento a(o);
        const QString condizione = QStringLiteral(" FROM Uscite WHERE IDIva <= 1 AND DataUscita BETWEEN ? AND ?");
        // Rows with IDIva above 1 keep their dependents too, because the keys are chosen by the
        // same condition as the final DELETE.
        PerGenitore(cn, Chiavi(cn, QStringLiteral("SELECT IDUscita") + condizione + QStringLiteral(" ORDER BY IDUscita"), r.valori()),
                    QStringLiteral("WITH mancanze AS (DELETE FROM MancanzeEccedenze WHERE IDUscita = ANY(CAST(? AS integer[]))), "
                                   "rifornimenti AS (DELETE FROM Rifornimenti WHERE IDUscita = ANY(CAST(? AS integer[]))) "
                                   "DELETE FROM Messaggi WHERE Riferito = 'P' AND IDUscita = ANY(CAST(? AS integer[]))"),
                    3, a);
        ExecOrThrow(cn, QStringLiteral("DELETE") + condizione, r.valori());
    });
}

void DocumentiTipoDelete(const DocumentiVecchi& filtro, const PuliziaOsservatore& o)
{
    InArea([&](Connection& cn) {
        const Avanzamento a(o);
        // The list and the last step take the same filtro, so the documents deleted are chosen by
        // the same limits as those whose dependents went before.
        const QList<int> documenti = DocumentiVecchiElenco(cn, filtro);
        a.massimo(int(documenti.size()) + 1);
        DocumentiVecchiDipendentiElimina(cn, documenti, kPasso, [&](int fatti) { a.fatti(fatti); });
        DocumentiVecchiElimina(cn, filtro);
    });
}

void DocumentiDelete(const Intervallo& r, const QString& tipo, const PuliziaOsservatore& o)
{
    // Case and outer blanks are dropped for the comparison, so " bc " passes as "BC". An unknown
    // word throws before a connection is opened.
    const QString parola = tipo.trimmed().toUpper();
    if (!parola.isEmpty() && parola != QLatin1String("BC") && parola != QLatin1String("RR"))
        throw Fallimento(QStringLiteral("Tipo documento non previsto: ") + tipo, QStringLiteral("DocumentiDelete"));
    DocumentiTipoDelete({201, std::numeric_limits<int>::max(), r.dal, r.al}, o);
}

// ---- file areas ----

bool FinisceCon(const QString& nome, const char* coda) { return nome.right(3).compare(QLatin1String(coda), Qt::CaseInsensitive) == 0; }

void FileCartellaDelete(const QString& cartella, const std::function<bool(const QString&)>& scelto, const QDate& dal,
                        const QDate& al, const PuliziaOsservatore& o)
{
    const QDir dir(cartella);
    // The empty name needs its own test: QDir takes it as the current folder, which would pass the
    // other two.
    if (cartella.isEmpty() || !dir.exists() || !dir.isReadable())
        throw Fallimento(QStringLiteral("Cartella non trovata: ") + cartella, QStringLiteral("FileCartellaDelete"));
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // Both days count in full: with al 31 May, a file last changed on 31 May at 18:00 goes and
        // one changed on 1 June stays.
        const QDate giorno = f.lastModified().date();
        if (!scelto(f.fileName()) || giorno < dal || giorno > al)
            continue;
        if (o.riga)
            o.riga(QStringLiteral("Eliminazione File ") + f.fileName() + QStringLiteral(" in corso..."));
        // Read-only files go too.
        QString motivo;
        // The first file that cannot be deleted ends the area; those deleted before it stay
        // deleted.
        if (!FileElimina(f.absoluteFilePath(), &motivo))
            throw Fallimento(QStringLiteral("Impossibile eliminare il file ") + f.absoluteFilePath() + QStringLiteral(": ") + motivo,
                             QStringLiteral("FileCartellaDelete"));
        if (o.riga)
            o.riga(QStringLiteral("Eliminazione File completata"));
        if (o.eventi)
            o.eventi();
    }
}

void LogApplicazioneDelete(const QDate& dal, const QDate& al, const PuliziaOsservatore& o)
{
    const QString titolo = ProgramTitle();
    // Only the last three characters are compared, without the dot and in any case, so the title
    // followed by "_1.log" is taken.
    FileCartellaDelete(LogFolderGet(), [&](const QString& n) { return n.startsWith(titolo, Qt::CaseInsensitive) && FinisceCon(n, "LOG"); },
                       dal, al, o);
}

void LogInfoRivDelete(const QDate& dal, const QDate& al, const PuliziaOsservatore& o)
{
    FileCartellaDelete(LogFolderGet(),
                       [](const QString& n) { return n.startsWith(QLatin1String("InfoRiv"), Qt::CaseInsensitive) && FinisceCon(n, "LOG"); },
                       dal, al, o);
}

void FlussiInfoRivDelete(const QDate& dal, const QDate& al, const PuliziaOsservatore& o)
{
    QStringList codici;
    {
        // The codes are collected in a block of their own, so the connection is gone before the
        // first file is touched. A code listed twice does no harm: the second visit finds its old
        // files already deleted.
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        Query q(cn, QStringLiteral("SELECT CodiceFIEG FROM vDL ORDER BY CodiceFIEG, IDSoggetto"));
        q.execOrThrow();
        while (q.next())
            codici.append(ColonnaTesto(q.value(0)));
    }
    const auto vecchio = [](const QString& n) { return FinisceCon(n, "OLD"); };
    for (const QString& codice : codici) {
        // A code that is not a plain folder name gives no folder (DLInfoRivPathGet says why).
        const QString input = DLInfoRivPathInputGet(codice);
        const QString output = DLInfoRivPathOutputGet(codice);
        if (input.isEmpty() || output.isEmpty())
            throw Fallimento(QStringLiteral("Cartella InfoRiv non valida per il distributore ") + codice, QStringLiteral("FlussiInfoRivDelete"));
        FileCartellaDelete(input, vecchio, dal, al, o);
        FileCartellaDelete(output, vecchio, dal, al, o);
    }
}

}  // namespace

const QList<AreaPulizia>& AreePulizia() { return kAree; }

// The pointer leads into kAree, which lives as long as the program, so it may be kept. An index
// without an entry gives nullptr.
const AreaPulizia* AreaPuliziaDi(int indice)
{
    for (const AreaPulizia& a : kAree)
        if (a.indice == indice)
            return &a;
    return nullptr;
}

// With 30 days, 31 March gives 1 March.
QDate PuliziaDataLimite(const AreaPulizia& area, const QDate& riferimento)
{
    // QDate::addYears gives 28 February for 29 February in a year without it.
    return area.giorni > 0 ? riferimento.addDays(-area.giorni) : riferimento.addYears(-2);
}

bool PuliziaAreaEsegui(int indice, const QDate& dal, const QDate& al, const QString& tipo, const PuliziaOsservatore& o)
{
    // An unknown index gives false without a report, since Procedura is not entered.
    const AreaPulizia* area = AreaPuliziaDi(indice);
    if (!area)
        return false;
    return Procedura(area->operazione, false, [&] {
        // Both ends are midnights: with al 31 May, a row stamped 31 May 00:00:00 goes and one
        // stamped 08:00 stays. The file areas get the plain days instead.
        const Intervallo r{QDateTime(dal, QTime(0, 0)), QDateTime(al, QTime(0, 0))};
        switch (indice) {
        case 0: OperazioniLogDelete(r, o); break;
        case 2: LogApplicazioneDelete(dal, al, o); break;
        case 3: LogInfoRivDelete(dal, al, o); break;
        case 4: DocumentiDelete(r, tipo, o); break;
        case 5: FlussiInfoRivDelete(dal, al, o); break;
        case 6: MessaggiDelete(r); break;
        case 7: PrenotazioniDelete(r); break;
        case 8: TabellaDelete(QStringLiteral("Rilevamenti"), QStringLiteral("DataCreazione"), r); break;
        case 9: TabellaDelete(QStringLiteral("VariazioniServizio"), QStringLiteral("DataCreazione"), r); break;
        case 10: EstrattiContoDelete(r); break;
        case 11: RifornimentiDelete(r); break;
        case 12: MancanzeEccedenzeDelete(r); break;
        case 13: UsciteDelete(r, o); break;
        case 14: DocumentiTipoDelete({7, 7, r.dal, r.al}, o); break;
        }
        return true;
    });
}
