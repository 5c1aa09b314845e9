/*
 * Loads a distributor's catalogue file into the database in place of the catalogue stored for it.
 * Initialize comes first: it keeps the path and counts the lines by type, and the loads rely on
 * those counts. RouteFunctionsInitialize then picks the load from the first two lines. Each load
 * keeps its state in a Corsa, goes through preparazione, feeds lines to a CaricamentoCatalogo and
 * ends in completamento or fallimento. The loads that return a number give 0 when done, 1 on
 * failure and 2 when annulla_ stopped them.
 */
#include "inforiv/caricamento/CInfoRivInitialize.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/Comando.h"
#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "inforiv/InfoRivFormat.h"
#include "inforiv/InfoRivTracciati.h"
#include "inforiv/caricamento/CaricamentoCatalogo.h"
#include "inforiv/caricamento/CaricamentoIncompleto.h"
#include "inforiv/lookups/Anagrafiche.h"
#include "inforiv/lookups/Distributori.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"

using Esito = CaricamentoCatalogo::Esito;
using Giacenza = CaricamentoCatalogo::Giacenza;

void CInfoRivInitializeSink::Progress(qint32, qint32, const QString&, const QString&) {}
void CInfoRivInitializeSink::MsgAdd(const QString&) {}
void CInfoRivInitializeSink::Eventi() { QCoreApplication::processEvents(); }
void CInfoRivInitializeSink::LottoChiude(qint32) {}

namespace {

const QString kFS = QStringLiteral("FSInitialize");

QString ora() { return Clock::now().toString(QStringLiteral("HH:mm:ss")); }
QString dataOra() { return Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// The lines of a file as bytes, without their ends, NUL bytes made blanks.
class Righe {
public:
    explicit Righe(const QString& path) : f_(path)
    {
        // A reader exists only with its file open; the failure thrown here is caught by the
        // Procedura, prova or Confine around each use.
        if (!f_.open(QIODevice::ReadOnly))
            throw Fallimento(f_.errorString(), path);
    }
    bool leggi(QByteArray& out)
    {
        if (f_.atEnd())
            return false;
        out = f_.readLine();
        // The LF goes first, then the CR that stood before it. At most one of each is cut, so
        // blanks that pad a record to its length remain. NUL bytes are replaced, not removed, to
        // keep the field positions.
        if (out.endsWith('\n'))
            out.chop(1);
        if (out.endsWith('\r'))
            out.chop(1);
        out.replace('\0', ' ');
        return true;
    }
    bool fine() const { return f_.atEnd(); }

private:
    QFile f_;
};

QString tipoDi(const QByteArray& line) { return TipoRecordPrefixGet(QString::fromLatin1(line.left(3))); }

// The digits of a field, blanks ignored, up to the first other character.
qint64 cifre(const QByteArray& campo)
{
    // No digits give 0, and leading zeros do not matter: "0123" and "123" are equal as shop codes.
    qint64 v = 0;
    for (const char ch : campo) {
        if (ch == ' ')
            continue;
        if (ch < '0' || ch > '9')
            break;
        v = v * 10 + (ch - '0');
    }
    return v;
}

bool edicolaGiusta(const QByteArray& line, qint64 edicola)
{
    // Bytes 5 to 8, counted from 0, are positions 6 to 9, the CodiceEdicola of the head. Lines of
    // other types pass unchecked.
    return !line.startsWith("FS") || cifre(line.mid(5, 4)) == edicola;
}

// The longest line a distributor's file may carry: its longest record (a message). The work table
// takes any line up to it.
qsizetype rigaMassima()
{
    // The greatest lunghezzaMax of the layouts, here the 894 of MB; layouts with length 0 do not
    // raise it. The static keeps the result after the first call.
    static const qsizetype massima = [] {
        int n = 0;
        const InfoRivTracciato* t = InfoRivTracciati(&n);
        qsizetype m = 0;
        for (int i = 0; i < n; ++i)
            m = std::max<qsizetype>(m, t[i].lunghezzaMax);
        return m;
    }();
    return massima;
}

}  // namespace

// One run of a route: its connection, its loader and the record in hand.
struct CInfoRivInitialize::Corsa {
    Connection cn;
    qint32 IDDL = 0;
    // Null until preparazione has got past the deletion, and again after the end of the run.
    // Errors raised without it go straight to the log, with the line number taken from n.
    std::unique_ptr<CaricamentoCatalogo> cat;
    qint32 n = 0;
    qint32 lotti = 0;  // batches committed
    QString inizio;
    QByteArray line;
    QString tipo;
    Failure ultimo;  // the last failure, for the failure path's error record

    void riga(const QByteArray& l)
    {
        line = l;
        tipo = tipoDi(l);
        ++n;
        if (cat)
            cat->Riga(line, tipo, n);
    }
    // A failure handled here is kept in ultimo, and false tells the caller to take the failure
    // path.
    template <class F>
    bool prova(F&& f)
    {
        return Confine([&] {
            f();
            return true;
        }, [&](const Failure& fl) {
            ultimo = fl;
            return false;
        });
    }
    void errore(const QString& messaggio)
    {
        if (cat)
            cat->ErroreSubito(messaggio);
        else
            LogInfoRivError(IDDL, messaggio, tipo, Cp1252::ToUnicode(line), QStringLiteral("0"));
    }
    qint32 linea() const { return cat ? cat->Linea() : n; }
};

CInfoRivInitialize::CInfoRivInitialize(CInfoRivInitializeSink* sink) : sink_(sink) {}

void CInfoRivInitialize::eventi()
{
    if (sink_)
        sink_->Eventi();
}

void CInfoRivInitialize::progresso(const Corsa& c)
{
    if (!sink_)
        return;
    // A count of 0 lines gives 0 percent instead of a division by zero. nearbyint sends ties to
    // even in the default rounding mode: 50 of 400 lines is 12.5 and shows as 12.
    const qint32 pct = TotRow > 0 ? qint32(std::nearbyint(double(c.n) * 100.0 / double(TotRow))) : 0;
    sink_->Progress(pct, c.n, c.inizio, QString());
}

bool CInfoRivInitialize::Initialize(const QString& m_filepathname)
{
    path_ = m_filepathname;
    const bool ok = RowCount();
    // True when the first two lines have the same type, whichever it is, such as two AP lines. The
    // result of Initialize comes from the count alone.
    RecordOrderAPAP = FSInitializeRecordOrderIsFSFS();
    return ok;
}

bool CInfoRivInitialize::RowCount()
{
    TotRow = TotAP = TotFS = TotCorvalliAP = TotCorvalliFO = 0;
    return Procedura("RowCount", false, [&] {
        Righe r(path_);
        QByteArray line;
        while (r.leggi(line)) {
            const QString t = tipoDi(line);
            if (t == u"AP")
                ++TotAP;
            else if (t == u"FS")
                ++TotFS;
            else if (t == u"@FO")
                ++TotCorvalliFO;
            else if (t == u"@AP")
                ++TotCorvalliAP;
            ++TotRow;
            eventi();
        }
        return true;
    });
}

bool CInfoRivInitialize::FSInitializeRecordOrderIsFSFS()
{
    return Procedura("FSInitializeRecordOrderIsFSFS", false, [&] {
        Righe r(path_);
        QByteArray a, b;
        if (!r.leggi(a) || !r.leggi(b))
            throw Fallimento(QStringLiteral("Il file ha meno di due righe"), path_);
        return tipoDi(a) == tipoDi(b);
    });
}

qint32 CInfoRivInitialize::FSInitializeIDDLGet(Connection& cn, const QString& FilePathName)
{
    return Procedura("FSInitializeIDDLGet", 0, [&] {
        Righe r(FilePathName);
        QByteArray line;
        r.leggi(line);
        const QString t = tipoDi(line);
        QString codice;
        // The distributor code follows the type code, so it starts one byte later for the
        // three-character types.
        if (t == u"AP" || t == u"FS")
            codice = QString::fromLatin1(line.mid(2, 3));
        else if (t == u"@AP" || t == u"@FS")
            codice = QString::fromLatin1(line.mid(3, 3));
        const auto id = DLGetID(cn, codice);
        // An unknown distributor ends as the default 0, which preparazione and CopyFileInTable
        // take as the sign to stop.
        if (!id)
            throw Fallimento(QStringLiteral("DLGetID"), codice);
        return *id;
    });
}

qint32 CInfoRivInitialize::FSInitializeIDDLGetFromTable(Connection& cn)
{
    return Procedura("FSInitializeIDDLGetFromTable", 0, [&] {
        // The lowest Ordine stands for the first line copied. The text goes back to Cp1252 bytes
        // so that the offsets below count bytes, as in the file.
        const QByteArray line = Cp1252::FromUnicode(
            ColonnaTesto(ScalarOrThrow(cn, QStringLiteral("SELECT Buffer FROM Appoggio ORDER BY Ordine LIMIT 1"))));
        const QString t = tipoDi(line);
        const QString codice = (t == u"AP" || t == u"FS") ? QString::fromLatin1(line.mid(2, 3)) : QString();
        const auto id = DLGetID(cn, codice);
        if (!id)
            throw Fallimento(QStringLiteral("DLGetID"), codice);
        return *id;
    });
}

bool CInfoRivInitialize::FSInitializeCheck(const QString& FilePathName, const QString& CodiceFIEGEdicola)
{
    return Procedura("FSInitializeCheck", false, [&] {
        if (CodiceFIEGEdicola.trimmed().isEmpty()) {
            DebugLog(QStringLiteral("** Codice FIEG edicola non impostato"));
            return true;
        }
        const qint64 edicola = cifre(CodiceFIEGEdicola.toLatin1());
        Righe r(FilePathName);
        QByteArray line;
        while (r.leggi(line)) {
            // One FS line of another shop is enough to refuse the whole file.
            if (!edicolaGiusta(line, edicola))
                return false;
            eventi();
        }
        return true;
    });
}

bool CInfoRivInitialize::FSInitializeCheckFromTable(Connection& cn, const QString& CodiceFIEGEdicola)
{
    return Procedura("FSInitializeCheckFromTable", false, [&] {
        if (CodiceFIEGEdicola.trimmed().isEmpty()) {
            DebugLog(QStringLiteral("**Codice FIEG edicola non impostato"));
            return true;
        }
        const qint64 edicola = cifre(CodiceFIEGEdicola.toLatin1());
        Query q(cn, QStringLiteral("SELECT Buffer FROM Appoggio WHERE TipoRecord = 'FS' ORDER BY Ordine"));
        q.execOrThrow();
        while (q.next()) {
            if (!edicolaGiusta(Cp1252::FromUnicode(ColonnaTesto(q.value(0))), edicola))
                return false;
            eventi();
        }
        return true;
    });
}

// The load preparation: the distributor, the shop-code check, the deletion of its catalogue.
// The mark of a load under way is written in the deletion's transaction: a catalogue that a
// stopped load left partial is always marked, and the old one stays whole until then.
bool CInfoRivInitialize::preparazione(Corsa& c, bool daTabella, CaricamentoCatalogo::Opzioni opzioni)
{
    c.inizio = dataOra();
    return Confine([&] {
        // The checks that can refuse the file run before the transaction opens, so a refused file
        // leaves the stored catalogue untouched.
        c.cn.openOrThrow(DataConnectionString());
        c.IDDL = daTabella ? FSInitializeIDDLGetFromTable(c.cn) : FSInitializeIDDLGet(c.cn, path_);
        if (c.IDDL == 0) {
            InfoRivLogInfo(QStringLiteral("Il DL non esiste"));
            ErrorReport(QStringLiteral("Il DL non esiste"));
            return false;
        }
        const auto edicola = DLCodiceEdicolaGet(c.IDDL);
        if (!edicola)
            return false;
        if (!(daTabella ? FSInitializeCheckFromTable(c.cn, *edicola) : FSInitializeCheck(path_, *edicola))) {
            const QString testo = QStringLiteral("Il file non è dell'edicola: i record FS non portano il codice edicola ") + *edicola;
            InfoRivLogInfo(testo);
            ErrorReport(testo);
            return false;
        }
        c.cn.beginOrThrow();
        CaricamentoIncompletoSegna(c.cn, c.IDDL, path_);
        if (!DLProdottiUsciteClear(c.cn, c.IDDL)) {
            InfoRivLogInfo(QStringLiteral("Errore durante la cancellazione di Prodotti Uscite del DL ") + QString::number(c.IDDL));
            ErrorReport(QStringLiteral("Errore durante la cancellazione di Prodotti Uscite del DL ") + QString::number(c.IDDL));
            return false;
        }
        opzioni.lotto = lotto_;
        // The callback holds c by reference, so c must outlive the loader that receives it; the
        // loader is a member of c. The sink gets 0 for the first batch, as lotti rises only
        // afterwards.
        opzioni.primaDelCommit = [this, &c] {
            if (sink_)
                sink_->LottoChiude(c.lotti);
            ++c.lotti;
        };
        c.cat = std::make_unique<CaricamentoCatalogo>(c.cn, c.IDDL, std::move(opzioni));
        c.cat->TitoliLeggi();
        return true;
    }, [&](const Failure& f) {
        c.ultimo = f;
        ErrorReport(kFS, QString(), f);
        return false;
    });
}

// The failure path: the rows saved so far stay, the two error records are written. The title in
// hand is not saved (it may name what failed); its issues saved so far go with it, so that no
// issue names a title that is not stored.
qint32 CInfoRivInitialize::fallimento(Corsa& c, const QString& nome)
{
    if (c.cat) {
        // If this fails too, prova puts its failure in ultimo and the error record below names
        // that one. The removal after it uses Confine directly, so its failure goes only to
        // ErrorReport and ultimo stays.
        c.prova([&] { c.cat->Invia(); });
        Confine([&] {
            c.cat->UsciteSenzaTitoloTogli();
            return true;
        }, [&](const Failure& f) {
            ErrorReport(nome, QString(), f);
            return false;
        });
    }
    c.errore(ErroreTestoGet(kFS, c.ultimo) + QStringLiteral(" alla linea: ") + QString::number(c.linea()));
    ErrorReport(nome);
    // A rollback would lose the rows sent since the last committed batch.
    if (c.cn.inTransaction())
        c.cn.commit();
    c.cn.close();
    c.errore(QStringLiteral("Errore nel caricamento di Inforiv alla riga ") + QString::number(c.linea()) + QStringLiteral(" --  FSInitialize"));
    // cat goes last, because errore and linea still use it in the lines before.
    c.cat.reset();
    return 1;
}

// The load completion: the product row in hand saved, and the last batch committed, with the
// mark of the load taken away when the load ran to its end and is the last of the run. A route
// that another one follows over the same file leaves the catalogue marked and says no success.
bool CInfoRivInitialize::completamento(Corsa& c)
{
    // The mark is removed only after the last rows are sent, so a failure to store them leaves the
    // catalogue marked. On failure cat stays in place, as fallimento still needs it.
    if (!c.prova([&] {
            c.cat->SalvaProdotto();
            c.cat->Invia();
            if (!annulla_ && !altroPercorso_)
                CaricamentoIncompletoTogli(c.cn, c.IDDL);
            c.cat->Completa();
        }))
        return false;
    c.cat.reset();
    c.cn.close();
    if (annulla_)
        InfoRivLogInfo(QStringLiteral("Inizializzazione interrotta dall'utente"));
    else if (!altroPercorso_)
        InfoRivLogInfo(QStringLiteral("Inizializzazione effettuata con successo"));
    // A cancelled run also ends with true; the callers turn annulla_ into their own result.
    return true;
}

// Reads the file in groups: an AP line, its FS line, then an @FO line and an @AP line when the
// file has any of that type. Here most failures of an operation are recorded and the load goes on,
// while the other loads take the failure path at the first one.
qint32 CInfoRivInitialize::FSInitialize()
{
    Corsa c;
    CaricamentoCatalogo::Opzioni opzioni;
    opzioni.titoli = CaricamentoCatalogo::Titoli::Tutti;
    opzioni.suErrore = CaricamentoCatalogo::SuErrore::Prosegui;
    if (!preparazione(c, false, std::move(opzioni)))
        return fallimento(c, kFS);
    std::optional<Righe> file;
    if (!c.prova([&] { file.emplace(path_); }))
        return fallimento(c, kFS);
    // An unexpected failure of an operation is recorded and the group goes on with the next
    // operation; a master-data failure (or a lost connection) ends the run.
    bool finito = false;
    auto op = [&](auto&& f) {
        const std::optional<Failure> e = Confine([&] {
            f();
            return std::optional<Failure>();
        }, [](const Failure& fl) { return std::optional<Failure>(fl); });
        if (!e)
            return true;
        c.ultimo = *e;
        if (e->numero == QLatin1String(CaricamentoCatalogo::kAnagrafica)) {
            finito = true;
            return false;
        }
        c.cat->ErroreInatteso(*e);
        return false;
    };
    auto leggi = [&] {
        QByteArray l;
        // When the file ends inside a group, the failure is recorded and an empty line becomes the
        // line in hand. Its type matches nothing, so a missing FS ends the group and a missing
        // extension is skipped.
        if (!file->leggi(l))
            op([] { throw Fallimento(QStringLiteral("Input oltre la fine del file"), QStringLiteral("FSInitialize")); });
        c.riga(l);
    };
    auto inatteso = [&] {
        c.cat->Errore(QStringLiteral("Tipo record inatteso"));
        ErrorReport(QStringLiteral("Tipo record inatteso"));
    };
    QByteArray l;
    while (!annulla_ && file->leggi(l)) {
        c.riga(l);
        // A lambda, so that a return leaves only the current group; Passo and the progress still
        // follow unless the run has ended.
        [&] {
            if (c.tipo != u"AP")
                return inatteso();
            Esito esito = Esito::Scartato;
            // esito starts as Scartato, so an AP that fails ends the group. At the FS step it
            // still holds the AP result, so an FS that fails does not.
            op([&] { esito = c.cat->AP(); });
            if (finito || esito == Esito::Scartato)
                return;
            leggi();
            if (c.tipo != u"FS")
                return inatteso();
            op([&] { esito = c.cat->FS(Giacenza::ForniteMenoRese, true); });
            if (finito || esito == Esito::Scartato)
                return;
            // RowCount decides the shape of the groups: one @FO line anywhere in the file means
            // that a line is read here for each group that gets this far, whatever its type proves
            // to be.
            if (TotCorvalliFO > 0) {
                leggi();
                if (c.tipo == u"@FO")
                    op([&] { c.cat->FO(); });
                if (finito)
                    return;
            }
            if (TotCorvalliAP > 0) {
                leggi();
                if (c.tipo == u"@AP") {
                    esito = Esito::Fatto;
                    op([&] { esito = c.cat->APEstensione(); });
                    if (finito || esito == Esito::Scartato)
                        return;
                }
            }
            op([&] { c.cat->SalvaUscita(); });
        }();
        if (!finito)
            op([&] { c.cat->Passo(); });
        if (finito)
            return fallimento(c, kFS);
        progresso(c);
        eventi();
    }
    // Finished groups have saved their issue already; what a group cut short left in hand is
    // dropped.
    c.cat->ScartaUscita();
    if (!completamento(c))
        return fallimento(c, kFS);
    return annulla_ ? 2 : 0;
}

// Loads a file whose FS lines do not follow their AP lines. FS lines are applied only once all AP
// lines are stored; if some came too early, a second pass over the file applies them. With AP, AP,
// FS, AP, FS, FS the first FS arrives when 2 of 3 AP lines are stored and is passed over; the
// other two are applied, and as 2 is not 3 the second pass goes through the FS lines again.
qint32 CInfoRivInitialize::FSInitializeNoOrderRecords()
{
    const QString nome = QStringLiteral("FSInitializeNoOrderRecords");
    Corsa c;
    CaricamentoCatalogo::Opzioni opzioni;
    opzioni.usciteInMemoria = true;
    if (!preparazione(c, false, std::move(opzioni)))
        return fallimento(c, nome);
    std::optional<Righe> file;
    if (!c.prova([&] { file.emplace(path_); }))
        return fallimento(c, nome);
    bool seconda = false;
    qint32 apCaricati = 0, fsApplicati = 0;
    QByteArray l;
    for (;;) {
        // The end of the first pass is also the end of the load when every FS line was applied;
        // the end of the second always is. An empty file stops at once, with 0 of 0 applied.
        if (file->fine()) {
            if (annulla_ || fsApplicati == TotFS || seconda)
                break;
            file.reset();
            if (!c.prova([&] { file.emplace(path_); }))
                return fallimento(c, nome);
            c.n = 0;
            seconda = true;
            continue;
        }
        if (annulla_)
            break;
        file->leggi(l);
        c.riga(l);
        if (c.tipo == u"AP") {
            if (!seconda) {
                Esito esito = Esito::Scartato;
                // The issue is saved before the next line is read, since its FS line may come much
                // later.
                if (!c.prova([&] {
                        esito = c.cat->AP();
                        if (esito == Esito::Fatto)
                            c.cat->SalvaUscita();
                        c.cat->Passo();
                    }))
                    return fallimento(c, nome);
                if (esito == Esito::Fatto)
                    ++apCaricati;
            }
            eventi();
            continue;
        }
        if (apCaricati != TotAP) {
            eventi();
            continue;
        }
        if (c.tipo == u"FS") {
            // The length is checked here because the FS entry among the layouts gives none. A
            // wrong line is recorded and does not raise fsApplicati, so the first pass is then
            // followed by the second.
            if (l.size() != 185) {
                c.cat->Errore(QStringLiteral("FS Record lunghezza inesatta"));
                ErrorReport(QStringLiteral("FS Record lunghezza inesatta"));
            } else {
                bool trovata = false;
                if (!c.prova([&] {
                        trovata = c.cat->FSSuEsistente(Giacenza::Fornite);
                        c.cat->Passo();
                    }))
                    return fallimento(c, nome);
                if (trovata)
                    ++fsApplicati;
            }
        }
        progresso(c);
        eventi();
    }
    file.reset();
    if (!completamento(c))
        return fallimento(c, nome);
    return annulla_ ? 2 : 0;
}

// Copies the file to the work table Appoggio, has FSInitializeFromTable load it from there in
// product order, then empties the table.
qint32 CInfoRivInitialize::CopyFileInTable()
{
    auto msg = [&](const QString& t) {
        if (sink_)
            sink_->MsgAdd(t);
    };
    msg(QStringLiteral("Inizio Lettura Dati ") + ora());
    msg(QStringLiteral("Lettura Dati In Corso..."));
    Corsa c;
    // cat stays null in this run, so both errors go straight to the log and the second can follow
    // the close.
    const auto copiaFallita = [&](const Failure& f) {
        c.errore(ErroreTestoGet(kFS, f) + QStringLiteral(" alla linea: ") + QString::number(c.n));
        ErrorReport(QStringLiteral("CopyFileInTable alle ore ") + dataOra(), QString(), f);
        c.cn.close();
        c.errore(QStringLiteral("Errore nel caricamento di Inforiv alla riga ") + QString::number(c.n) + QStringLiteral(" --  FSInitialize"));
        return qint32(1);
    };
    const bool copiato = Confine([&] {
        c.cn.openOrThrow(DataConnectionString());
        c.IDDL = FSInitializeIDDLGet(c.cn, path_);
        if (c.IDDL == 0) {
            InfoRivLogInfo(QStringLiteral("Il DL non esiste"));
            ErrorReport(QStringLiteral("Il DL non esiste"));
            throw Fallimento(QStringLiteral("Il DL non esiste"), QStringLiteral("CopyFileInTable"));
        }
        Righe file(path_);
        // The deletion of the old rows and the copy share one transaction, so a failed copy
        // reaches the close without a commit.
        c.cn.beginOrThrow();
        ExecOrThrow(c.cn, QStringLiteral("DELETE FROM Appoggio"));
        // The lines go by COPY a block at a time, in file order: the server adds one block while
        // the next is read.
        Comando::Copia copia(c.cn, QStringLiteral("Appoggio"), {QStringLiteral("TipoRecord"), QStringLiteral("IDProdotto"), QStringLiteral("Buffer")});
        QList<QVariantList> blocco;
        QByteArray l;
        while (!annulla_ && file.leggi(l)) {
            c.riga(l);
            // Named here, as the line in hand of the copy's failure path, not by the server
            // somewhere in a block.
            if (l.size() > rigaMassima())
                throw Fallimento(QStringLiteral("Riga di %1 caratteri: nessun record ne ha più di %2").arg(l.size()).arg(rigaMassima()),
                                 QStringLiteral("CopyFileInTable"));
            // Ordine is not sent, so the table itself has to number the rows, and the reads
            // ordered by Ordine depend on that. Positions 10 to 27 are the IDProdotto of an AP
            // line.
            blocco.append({c.tipo, Cp1252::ToUnicode(l.mid(9, 18)), Cp1252::ToUnicode(l)});
            if (blocco.size() == 1000) {
                copia.invia(blocco);
                blocco.clear();
            }
            eventi();
        }
        if (!blocco.isEmpty())
            copia.invia(blocco);
        copia.raccogli();
        c.cn.commitOrThrow();
        return true;
    }, [&](const Failure& f) {
        copiaFallita(f);
        return false;
    });
    if (!copiato)
        return 1;
    msg(QStringLiteral("Lettura Dati Completata. Ore ") + ora());
    // The copy has to be committed by now, as this load opens a connection of its own. The table
    // is emptied afterwards whatever the load returned.
    FSInitializeFromTable();
    const bool svuotato = Confine([&] {
        ExecOrThrow(c.cn, QStringLiteral("DELETE FROM Appoggio"));
        return true;
    }, [&](const Failure& f) {
        copiaFallita(f);
        return false;
    });
    if (!svuotato)
        return 1;
    c.cn.close();
    if (annulla_) {
        InfoRivLogInfo(QStringLiteral("Inizializzazione interrotta dall'utente alle ore ") + dataOra());
        return 2;
    }
    if (!altroPercorso_)
        InfoRivLogInfo(QStringLiteral("Inizializzazione effettuata con successo alle ore ") + dataOra());
    return 0;
}

bool CInfoRivInitialize::FSInitializeFromTable()
{
    const QString nome = QStringLiteral("FSInitializeFromTable");
    if (sink_)
        sink_->MsgAdd(QStringLiteral("Inizio Elaborazione Dati. Ore ") + ora());
    Corsa c;
    if (!preparazione(c, true, {})) {
        fallimento(c, nome);
        return false;
    }
    QList<QByteArray> righe;
    if (!c.prova([&] {
            // Sorting by product and then by type brings an AP row before the FS row of the same
            // product. The rows are all read into memory first, so the query is finished before
            // the loader writes on the same connection.
            Query q(c.cn, QStringLiteral("SELECT Buffer FROM Appoggio ORDER BY IDProdotto, TipoRecord, Ordine"));
            q.execOrThrow();
            while (q.next())
                righe.append(Cp1252::FromUnicode(ColonnaTesto(q.value(0))));
        })) {
        fallimento(c, nome);
        return false;
    }
    const auto rifiuta = [&](const char* testo) {
        c.cat->Errore(QString::fromLatin1(testo));
        ErrorReport(QString::fromLatin1(testo));
    };
    for (qsizetype i = 0; i < righe.size(); ++i) {
        if (annulla_)
            break;
        c.riga(righe[i]);
        if (c.tipo != u"AP") {
            rifiuta("Tipo record inatteso");
        } else if (righe[i].size() != 156) {
            rifiuta("AP Record lunghezza inesatta");
        } else {
            if (!c.prova([&] { c.cat->AP(); })) {
                fallimento(c, nome);
                return false;
            }
            // The row after an AP is taken as its partner whatever its type; one that is not FS is
            // recorded as unexpected and does not start a pair of its own.
            if (++i >= righe.size()) {
                fallimento(c, nome);  // an AP row without a row after it
                return false;
            }
            c.riga(righe[i]);
            if (c.tipo != u"FS")
                rifiuta("Tipo record inatteso");
            else if (!c.prova([&] { c.cat->FS(Giacenza::ForniteMenoRese, false); })) {
                fallimento(c, nome);
                return false;
            }
        }
        if (!c.prova([&] { c.cat->Passo(); })) {
            fallimento(c, nome);
            return false;
        }
        progresso(c);
        eventi();
    }
    // The loop has no SalvaUscita of its own, so the issue still in hand is saved here, before the
    // completion.
    if (!c.prova([&] { c.cat->SalvaUscita(); }) || !completamento(c)) {
        fallimento(c, nome);
        return false;
    }
    if (sink_)
        sink_->MsgAdd(QStringLiteral("Elaborazione Completata. Ore ") + ora());
    return !annulla_;
}

qint32 CInfoRivInitialize::RouteFunctionsInitialize()
{
    percorsi_.clear();
    struct Testa {
        QByteArray chiave, tipo;
    };
    const auto teste = Procedura("RouteFunctionsInitialize", std::optional<std::pair<Testa, Testa>>(), [&] {
        Righe r(path_);
        QByteArray a, b;
        if (!r.leggi(a) || !r.leggi(b))
            throw Fallimento(QStringLiteral("Il file ha meno di due righe"), path_);
        // Positions 10 to 27 are where an AP line has its IDProdotto. The type is cut to two
        // characters, so an @AP line gives "@A" and takes the last branch below.
        return std::optional<std::pair<Testa, Testa>>({{a.mid(9, 18), a.left(2)}, {b.mid(9, 18), b.left(2)}});
    });
    if (!teste)
        return 1;
    const auto& [uno, due] = *teste;
    qint32 esito;
    if (uno.tipo == "AP" && due.tipo == "FS") {
        // AP and FS with the same key are taken as a file of pairs side by side; with different
        // keys, as one whose FS lines stand apart. Any other start, such as AP after AP, goes
        // through the work table first.
        if (uno.chiave == due.chiave) {
            percorsi_ << QStringLiteral("FSInitialize");
            esito = FSInitialize();
        } else {
            percorsi_ << QStringLiteral("FSInitializeNoOrderRecords");
            esito = FSInitializeNoOrderRecords();
        }
    } else {
        // One mark for the run: the table's load keeps it for the file's load that follows.
        percorsi_ << QStringLiteral("CopyFileInTable");
        altroPercorso_ = true;
        CopyFileInTable();
        altroPercorso_ = false;
        percorsi_ << QStringLiteral("FSInitializeNoOrderRecords");
        // The result returned is that of this second load; the one of CopyFileInTable is not kept.
        esito = FSInitializeNoOrderRecords();
    }
    return esito;
}
