/*
 * Applies update packages (an XML description with SQL scripts) to PostgreSQL databases and works
 * out which ones a database still lacks. Each database records its applied versions in a table,
 * while the installation folder keeps copies of the packages. CatenaLeggi links those copies into
 * a chain from the first version to the installed one, and posizione compares a database's records
 * with it. AggiornamentiRecupera then applies what the chain can give, one transaction per
 * package, and reports the gap that remains. Versions are compared as three numbers, and brought
 * to one normal form so that equal ones are also equal as text.
 */
#include "maintenance/AggiornamentiApplicati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <tuple>

#include "core/DbScripts.h"
#include "core/Logs.h"
#include "core/Versione.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

using Numeri = std::tuple<qint32, qint32, qint32>;

// Three whole numbers joined by "."; further parts are ignored.
std::optional<Numeri> versioneNumeri(const QString& testo)
{
    const QStringList parti = testo.split(QLatin1Char('.'));
    if (parti.size() < 3)
        return std::nullopt;
    qint32 v[3] = {};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parti.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return Numeri{v[0], v[1], v[2]};
}

// What each database keeps: the same table as the program's script 0067, made here for a
// database that has not had that script.
const QString kTabella = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS AggiornamentiApplicati ("
    "Versione text PRIMARY KEY CONSTRAINT AggiornamentiApplicati_Versione_larghezza CHECK (char_length(Versione) <= 40), "
    "VersionePrecedente text NOT NULL, Pacchetto text NOT NULL, "
    "DataApplicazione timestamp NOT NULL DEFAULT now())");

// These are appended to a folder without a separator, so each must keep its leading slash. The
// first two are relative to a package, kInizio to the folder of the kept packages.
const QString kDescrizione = QStringLiteral("/DATA/NevariPATCH.XML");
const QString kScript = QStringLiteral("/DATA/SQLSCRIPTS/");
const QString kInizio = QStringLiteral("/INIZIALE");

// The one lock of the updater and the restores, on the maintenance database.
constexpr qint64 kChiaveAggiornamenti = 0x4e65766172695550LL;

QString testoLetto(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Fallimento(QStringLiteral("Impossibile leggere il file ") + path, QStringLiteral("SQL"));
    return QString::fromUtf8(f.readAll());
}

void testoScritto(const QString& path, const QByteArray& dati)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failure
    // leaves the earlier content as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        throw Fallimento(QStringLiteral("Impossibile scrivere il file ") + path, QStringLiteral("Execute"));
}

void fileCopiato(const QString& da, const QString& a)
{
    // QFile::copy does not overwrite: the destination must not exist yet. PacchettoConserva
    // ensures this by emptying its working folder first.
    if (!QDir().mkpath(QFileInfo(a).path()) || !QFile::copy(da, a))
        throw Fallimento(QStringLiteral("Impossibile copiare il file %1 in %2").arg(da, a), QStringLiteral("Execute"));
}

QStringList registrate(Connection& cn)
{
    QStringList versioni;
    // A database without the table has recorded nothing. Asking to_regclass avoids the error a
    // plain SELECT would raise, which would also abort a transaction already open on the
    // connection.
    if (!ScalarOrThrow(cn, QStringLiteral("SELECT to_regclass('aggiornamentiapplicati') IS NOT NULL")).toBool())
        return versioni;
    Query q(cn, QStringLiteral("SELECT Versione FROM AggiornamentiApplicati ORDER BY 1"));
    q.execOrThrow();
    // Versions that are not three numbers are skipped. The query sorts them as text, so the last
    // one is not necessarily the newest.
    while (q.next())
        if (const QString v = VersioneNormale(q.value(0).toString()); !v.isEmpty())
            versioni << v;
    return versioni;
}

QStringList versioniDi(const QList<PacchettoSql>& pacchetti)
{
    QStringList v;
    for (const PacchettoSql& p : pacchetti)
        v << p.versione;
    return v;
}

// Where a database stands in the chain: the packages it still lacks that the chain can give, and
// the missing link it then stops at (empty da when there is none).
struct Posizione {
    QList<PacchettoSql> daApplicare;
    QString da, a;  // the versions of the missing link
};

// Finds the database's newest version, then the chain package that starts from it. With a chain
// 1.0.0 to 1.1.0 to 1.2.0, 1.2.0 installed and 1.1.0 recorded, daApplicare holds just the package
// 1.2.0 and there is no missing link. With no package starting from the database's version,
// nothing can be applied and the missing link begins there.
Posizione posizione(const QStringList& registrate, const CatenaAggiornamenti& c)
{
    Posizione p;
    if (c.vuota() || c.installata.isEmpty())
        return p;
    // The newest package the database records, or the chain's start when it records none.
    QString versione = c.inizio;
    // Only the newest record counts; older versions absent from the table are not looked for.
    if (!registrate.isEmpty())
        versione = *std::max_element(registrate.begin(), registrate.end(), VersionePrecede);
    // A database level with the installation, or ahead of it, lacks nothing. An empty starting
    // version also ends here, because VersionePrecede is false for it.
    if (!VersionePrecede(versione, c.installata))
        return p;
    QString raggiunta = versione;
    for (qsizetype i = 0; i < c.pacchetti.size(); ++i) {
        if (c.pacchetti.at(i).applicabile == versione) {
            // The chain is contiguous, so every package from this one on can follow in order, up
            // to the chain's last version.
            p.daApplicare = c.pacchetti.mid(i);
            raggiunta = c.pacchetti.last().versione;
            break;
        }
    }
    if (!VersionePrecede(raggiunta, c.installata))
        return p;
    p.da = raggiunta;
    p.a = c.installata;
    // The gap ends at the nearest later package, if one is kept, rather than at the installed
    // version. Reached 1.2.0, installed 1.5.0, and later packages starting from 1.3.0 and 1.4.0:
    // p.a becomes 1.3.0.
    for (const PacchettoSql& oltre : c.oltre)
        if (VersionePrecede(raggiunta, oltre.applicabile) && VersionePrecede(oltre.applicabile, p.a))
            p.a = oltre.applicabile;
    return p;
}

}  // namespace

QString VersioneNormale(const QString& testo)
{
    const std::optional<Numeri> v = versioneNumeri(testo);
    return v ? QStringLiteral("%1.%2.%3").arg(std::get<0>(*v)).arg(std::get<1>(*v)).arg(std::get<2>(*v)) : QString();
}

// False also when either text is not a version, so a false result means "b is not later than a"
// only for two valid versions.
bool VersionePrecede(const QString& a, const QString& b)
{
    const std::optional<Numeri> va = versioneNumeri(a), vb = versioneNumeri(b);
    return va && vb && *va < *vb;
}

// Without a VERSIONE file the running program's own version stands for the installed one. A file
// that cannot be opened, or holds no valid version, gives an empty string instead, and CatenaLeggi
// then returns an empty chain.
QString VersioneInstallataGet(const QString& cartellaInstallazione)
{
    QFile f(cartellaInstallazione + QStringLiteral("/VERSIONE"));
    if (!f.exists())
        return VersioneGet();
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return VersioneNormale(QString::fromUtf8(f.readLine(100)).trimmed());
}

void VersioneInstallataSet(const QString& cartellaInstallazione, const QString& versione)
{
    testoScritto(cartellaInstallazione + QStringLiteral("/VERSIONE"), (versione + QLatin1Char('\n')).toUtf8());
}

// Splits a script at each CR LF followed by GO: "A\r\nGO\r\nB" gives "A" and "\r\nB". The match
// needs the CR, so a script with bare LF ends stays one piece. Empty pieces are kept, which keeps
// each index equal to the position in the file.
QStringList SqlPezzi(const QString& testo)
{
    return testo.trimmed().split(QStringLiteral("\r\nGO"), Qt::KeepEmptyParts, Qt::CaseSensitive);
}

// Accepts only paths relative to the package: "sub/a.sql" passes, while "/a.sql", "C:a.sql" and
// "sub/../a.sql" throw. ".." is refused only as a whole part of the path, so "a..b.sql" passes.
QString PercorsoDelPacchetto(const QString& testo, const char* attributo)
{
    const QString t = testo.trimmed();
    const bool fuori = t.startsWith(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) || t.contains(QLatin1Char(':')) ||
                       t.contains(QStringLiteral("$WINDIR$"), Qt::CaseInsensitive) ||
                       t.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (fuori)
        throw Fallimento(QStringLiteral("Percorso non ammesso in \"%1\": %2").arg(QString::fromLatin1(attributo), t),
                         QStringLiteral("Load"));
    return t;
}

// Reads the description only: script paths are put together in document order, the order they will
// run in, without checking that the files exist. A description without sqlScripts is a valid
// package with nothing to run.
PacchettoSql PacchettoSqlLeggi(const QString& cartella)
{
    const QString fonte = QStringLiteral("Load");
    pugi::xml_document doc;
    const QString descrizione = cartella + kDescrizione;
    if (!doc.load_file(QFile::encodeName(descrizione).constData()) || !doc.child("NevariPatch"))
        throw Fallimento(QStringLiteral("Descrizione dell'aggiornamento illeggibile: ") + descrizione, fonte);
    const pugi::xml_node radice = doc.child("NevariPatch");
    PacchettoSql p;
    p.cartella = cartella;
    p.nome = QFileInfo(cartella).fileName();
    // A missing attribute reads as an empty string in pugixml, so it fails the same check as a
    // malformed version.
    p.versione = VersioneNormale(QString::fromUtf8(radice.attribute("newVersion").value()));
    p.applicabile = VersioneNormale(QString::fromUtf8(radice.attribute("applicableOn").value()));
    if (p.versione.isEmpty() || p.applicabile.isEmpty())
        throw Fallimento(QStringLiteral("Versioni mancanti o non valide in ") + descrizione, fonte);
    for (const pugi::xml_node& n : radice.child("sqlScripts").children()) {
        if (n.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute src = n.attribute("src");
        if (!src)
            throw Fallimento(QStringLiteral("Attributo \"src\" mancante in <%1>").arg(QString::fromUtf8(n.name())), fonte);
        p.script << cartella + kScript + PercorsoDelPacchetto(QString::fromUtf8(src.value()), "src");
    }
    return p;
}

// Both sides are in normal form, so "1.02.3" finds a record of 1.2.3.
bool PacchettoRegistrato(Connection& cn, const QString& versione)
{
    return registrate(cn).contains(VersioneNormale(versione));
}

// Runs inside a transaction the caller has begun and must end: commit on true, roll back on false
// (version already recorded) or on an exception. That way the scripts, the grants and the record
// take effect together or not at all.
bool PacchettoApplica(Connection& cn, const PacchettoSql& p, const QString& nomeDatabase, const QString& ruoloDati,
                      const OsservatorePacchetto& o, const std::function<QString(const QString&)>& testo)
{
    const QString owner = ScalarOrThrow(cn, QStringLiteral("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database "
                                                           "WHERE datname = current_database()"))
                              .toString();
    // The database's owner runs the scripts, so the owner also owns what they create. LOCAL limits
    // the role to the current transaction, and either ending restores the earlier one.
    ExecOrThrow(cn, QStringLiteral("SET LOCAL ROLE ") + QuoteIdentifier(owner));
    // Must come before the SELECT below, which would fail on a database without the table.
    ExecOrThrow(cn, kTabella);
    if (!ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM AggiornamentiApplicati WHERE Versione = ?"), {p.versione}).isNull())
        return false;
    const int totale = int(p.script.size());
    for (int i = 0; i < totale; ++i) {
        const QString& src = p.script.at(i);
        if (o.scriptInizio)
            o.scriptInizio(i + 1, totale, src);
        // A caller that passes testo supplies the script's content itself; otherwise it is read
        // from disk as UTF-8.
        const QStringList pezzi = SqlPezzi(testo ? testo(src) : testoLetto(src));
        if (o.pezziContati)
            o.pezziContati(int(pezzi.size()));
        for (int k = 0; k < pezzi.size(); ++k) {
            const QString& pezzo = pezzi.at(k);
            // Blank pieces are not run, yet k still advances, so the observer may see gaps in the
            // numbers but never beyond the count it was given.
            if (pezzo.trimmed().isEmpty())
                continue;
            // One-line form for the observer only; the query runs the piece with its line ends.
            const QString riga = QString(pezzo).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            if (o.pezzo)
                o.pezzo(k, riga, false);
            Query q(cn, pezzo);
            if (!q.exec()) {
                // The database and the script are put in front of the message, since the server's
                // error names neither.
                Failure f = q.failure();
                f.descrizione = nomeDatabase + QStringLiteral(", ") + src + QStringLiteral(": ") + f.descrizione;
                throw f;
            }
            if (o.pezzo)
                o.pezzo(k, riga, true);
        }
        if (o.scriptFine)
            o.scriptFine(src);
    }
    // What the scripts made is the program's too, and the backups' (made with the data account).
    DataRolesRegrant(cn, ruoloDati);
    // Recorded last and in the same transaction, so a version appears in the table only if all its
    // scripts ran.
    ExecOrThrow(cn, QStringLiteral("INSERT INTO AggiornamentiApplicati (Versione, VersionePrecedente, Pacchetto) VALUES (?, ?, ?)"),
                {p.versione, p.applicabile, p.nome});
    return true;
}

QString ConservatiCartella(const QString& cartellaInstallazione)
{
    return cartellaInstallazione + QStringLiteral("/AggiornamentiApplicati");
}

// Copies the package to a hidden-style working folder, then renames that to the version's name,
// where CatenaLeggi looks for it.
void PacchettoConserva(const QString& cartellaInstallazione, const PacchettoSql& p)
{
    const QString radice = ConservatiCartella(cartellaInstallazione);
    if (!QDir().mkpath(radice))
        throw Fallimento(QStringLiteral("Impossibile creare la cartella ") + radice, QStringLiteral("Execute"));
    // Written only once, by the first package kept: it fixes the version the chain starts from,
    // and later packages must not move it.
    if (!QFileInfo::exists(radice + kInizio))
        testoScritto(radice + kInizio, (p.applicabile + QLatin1Char('\n')).toUtf8());
    // Made beside its place and put there in one step: a kept package is whole or absent.
    const QString nuova = radice + QStringLiteral("/.") + p.versione + QStringLiteral(".nuovo");
    // Clears what an interrupted run may have left, which would otherwise make the copies below
    // fail.
    QDir(nuova).removeRecursively();
    if (QFileInfo::exists(p.cartella + kDescrizione)) {
        fileCopiato(p.cartella + kDescrizione, nuova + kDescrizione);
    } else {
        // A program that came alone: a package of its versions, with nothing to run.
        if (!QDir().mkpath(nuova + QStringLiteral("/DATA")))
            throw Fallimento(QStringLiteral("Impossibile creare la cartella ") + nuova, QStringLiteral("Execute"));
        testoScritto(nuova + kDescrizione, QStringLiteral("<NevariPatch newVersion=\"%1\" applicableOn=\"%2\"/>\n")
                                                .arg(p.versione, p.applicabile)
                                                .toUtf8());
    }
    const QString script = p.cartella + kScript;
    for (const QString& s : p.script) {
        // The path below SQLSCRIPTS is preserved: DATA/SQLSCRIPTS/sub/a.sql is copied to the same
        // place in the new folder, where the src in the description still finds it.
        const QString copia = nuova + kScript + QDir(script).relativeFilePath(s);
        // A script the databases got as empty (it could not be read) is kept so.
        if (QFileInfo::exists(s))
            fileCopiato(s, copia);
        else if (QDir().mkpath(QFileInfo(copia).path()))
            testoScritto(copia, QByteArray());
    }
    const QString posto = radice + QLatin1Char('/') + p.versione;
    // A rename does not replace a folder that has content, so an earlier copy of the same version
    // goes first.
    QDir(posto).removeRecursively();
    if (!QDir().rename(nuova, posto))
        throw Fallimento(QStringLiteral("Impossibile scrivere la cartella ") + posto, QStringLiteral("Execute"));
}

// Links the packages whose starting version equals the version reached so far. From 1.0.0, with
// kept packages 1.0.0 to 1.1.0, 1.1.0 to 1.2.0 and 1.3.0 to 1.4.0, pacchetti gets the first two
// and oltre the third, because nothing leads from 1.2.0 to 1.3.0.
CatenaAggiornamenti CatenaLeggi(const QString& cartellaInstallazione, const QString& installata)
{
    CatenaAggiornamenti c;
    c.installata = VersioneNormale(installata);
    const QString radice = ConservatiCartella(cartellaInstallazione);
    if (c.installata.isEmpty() || !QFileInfo(radice).isDir())
        return c;
    QList<PacchettoSql> tenuti;
    for (const QString& nome : QDir(radice).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString cartella = radice + QLatin1Char('/') + nome;
        // A kept package that cannot be read is a missing one: the chain tells where.
        Confine([&] { tenuti << PacchettoSqlLeggi(cartella); },
                [&](const Failure& f) { LogAppWrite(QStringLiteral("Aggiornamento conservato illeggibile: ") + f.descrizione); });
    }
    // Numeric order matters twice below: first() must be the oldest package, and of two packages
    // starting from the same version the search takes the one with the lower version.
    std::sort(tenuti.begin(), tenuti.end(), [](const PacchettoSql& a, const PacchettoSql& b) { return VersionePrecede(a.versione, b.versione); });
    // Packages later than the installed version are left out, so no database is brought beyond the
    // program.
    tenuti.erase(std::remove_if(tenuti.begin(), tenuti.end(), [&](const PacchettoSql& p) { return VersionePrecede(c.installata, p.versione); }),
                 tenuti.end());
    QFile inizio(radice + kInizio);
    if (inizio.open(QIODevice::ReadOnly))
        c.inizio = VersioneNormale(QString::fromUtf8(inizio.readLine(100)).trimmed());
    // Without a readable start, the oldest kept package gives it.
    if (c.inizio.isEmpty() && !tenuti.isEmpty())
        c.inizio = tenuti.first().applicabile;
    QString raggiunta = c.inizio;
    for (bool avanti = true; avanti;) {
        avanti = false;
        for (const PacchettoSql& p : tenuti) {
            // Demanding a later version makes every step go up, so a package that leads back or to
            // itself cannot keep the loop running.
            if (p.applicabile == raggiunta && VersionePrecede(raggiunta, p.versione)) {
                c.pacchetti << p;
                raggiunta = p.versione;
                avanti = true;
                break;
            }
        }
    }
    // A package that starts below the version reached but was not linked ends up in neither list.
    for (const PacchettoSql& p : tenuti)
        if (VersionePrecede(raggiunta, p.applicabile))
            c.oltre << p;
    return c;
}

// Gives up to two sentences, one for packages that can still be applied and one for the missing
// link; empty when the database lacks nothing.
QString AggiornamentiMancanti(Connection& cn, const QString& nomeDatabase, const CatenaAggiornamenti& catena)
{
    const Posizione p = posizione(registrate(cn), catena);
    QStringList testi;
    if (!p.daApplicare.isEmpty())
        testi << QStringLiteral("Al database %1 mancano gli aggiornamenti %2.").arg(nomeDatabase, versioniDi(p.daApplicare).join(QStringLiteral(", ")));
    if (!p.da.isEmpty()) {
        QStringList dopo;
        // Packages from the end of the gap onwards cannot be applied either, so they are named
        // too. For a gap from 1.2.0 to 1.3.0, the package 1.3.0 to 1.4.0 is listed as 1.4.0.
        for (const PacchettoSql& oltre : catena.oltre)
            if (!VersionePrecede(oltre.applicabile, p.a))
                dopo << oltre.versione;
        testi << QStringLiteral("Al database %1 manca l'aggiornamento dalla versione %2 alla versione %3, che l'installazione non conserva%4.")
                     .arg(nomeDatabase, p.da, p.a,
                          dopo.isEmpty() ? QString() : QStringLiteral(": non sono applicati neppure ") + dopo.join(QStringLiteral(", ")));
    }
    return testi.join(QLatin1Char(' '));
}

// Each package has its own transaction: if one fails, the exception leaves the earlier ones
// committed and already listed in applicati, while mancanza stays empty.
void AggiornamentiRecupera(const ConnectionParams& database, const QString& nomeDatabase, const CatenaAggiornamenti& catena,
                           const QString& ruoloDati, QStringList& applicati, QString& mancanza, const OsservatorePacchetto& osservatore)
{
    applicati.clear();
    mancanza.clear();
    if (catena.vuota())
        return;
    Connection cn;
    cn.openOrThrow(database);
    for (const PacchettoSql& p : posizione(registrate(cn), catena).daApplicare) {
        cn.beginOrThrow();
        if (PacchettoApplica(cn, p, nomeDatabase, ruoloDati, osservatore)) {
            cn.commitOrThrow();
            applicati << p.versione;
        } else {
            // The version was recorded after the list was made. The rollback also ends the owner's
            // role before the next package.
            cn.rollback();
        }
    }
    // The records are read again, so the text describes the database after the packages just
    // applied.
    mancanza = AggiornamentiMancanti(cn, nomeDatabase, catena);
}

bool DatabaseAggiornato(const QString& nome)
{
    return nome.toUpper().startsWith(QLatin1String("NEV"));
}

// Does not wait: false means another session holds the lock in a conflicting way. Several sessions
// can share it, but soloPerSe needs it alone. The lock belongs to the session and outlives
// transactions, so the connection must stay open as long as it is needed. Advisory locks are
// separate for each database, so all who take it must connect to the same one.
bool BloccoAggiornamentiPrendi(Connection& master, bool soloPerSe)
{
    master.markUnclean();
    return ScalarOrThrow(master, soloPerSe ? QStringLiteral("SELECT pg_try_advisory_lock(?::bigint)")
                                           : QStringLiteral("SELECT pg_try_advisory_lock_shared(?::bigint)"),
                         {kChiaveAggiornamenti})
        .toBool();
}
