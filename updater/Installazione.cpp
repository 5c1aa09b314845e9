/*
 * Carries out an update of the installation, from the folders waiting below "Aggiornamenti" to the
 * final check of the databases. StatoIniziale or StatoEseguibileImposta fixes the paths, then
 * InstallazioneEsegui does the run: it sorts the folders, loads the database list, takes the lock
 * against restores, brings lagging databases up to date, copies the installation and works through
 * the folders one at a time. One CPatch serves the whole run, so its flags and database selection
 * are set again for each folder installed. A marker file in "BackUp" carries the duty of the final
 * database backups over to a later run.
 */
#include "updater/Installazione.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/ConnectionStrings.h"
#include "core/Impostazioni.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "updater/CartelleAggiornamento.h"

StatoAggiornamento StatoIniziale(const QString& rigaComando)
{
    StatoAggiornamento stato;
    stato.riga_comando = rigaComando;
    // cleanPath drops a trailing slash from the setting, so appending "/Nevari" gives a path with
    // single separators.
    const QString cartella = QDir::cleanPath(ImpostazioneGet(QStringLiteral("Aggiornamenti/Installazione"), ProgramFolder()));
    StatoEseguibileImposta(stato, cartella + QStringLiteral("/Nevari"));
    return stato;
}

// The three paths are set together because the rest of the run derives everything from them. With
// /opt/nevari/Nevari the installation is /opt/nevari and the backup /opt/NEVARI_TEMP: beside the
// installation and not inside it, so that copying the folder never meets its own copy.
void StatoEseguibileImposta(StatoAggiornamento& stato, const QString& eseguibile)
{
    const QFileInfo fi(eseguibile);
    stato.eseguibile = fi.absoluteFilePath();
    stato.cartellaInstallazione = fi.absolutePath();
    stato.cartellaBackup = QFileInfo(stato.cartellaInstallazione).absolutePath() + QStringLiteral("/NEVARI_TEMP");
}

void UpdaterErrorReport(const QString&, const QString& line, const QString& detail, const Failure* failure)
{
    // Without a failure the line is the detail alone, even when that is empty.
    LogAppWrite(failure ? line : QStringLiteral("ERROR:\t") + detail);
    MsgBox(failure ? failure->descrizione : QString(), vbCritical, QStringLiteral("Error"));
}

namespace {

// Asks whether the package fits the installed version before loading its elements, so a package
// made for another version is turned away with nothing loaded. On false the caller ends the run
// through interrompi. The databases are selected last, after LoadElements.
bool GetEseguibile(StatoAggiornamento& stato, CPatch& patch, FinestraAggiornamento& w, const QString& installata)
{
    return Procedura("GetEseguibile", false, [&] {
        patch.EXEFilePathName(stato.eseguibile);
        if (!patch.PatchIsApplicable(installata)) {
            w.MsgAdd(QStringLiteral("Aggiornamento %1 per la versione %2 non applicabile alla versione installata %3")
                         .arg(patch.Version(), patch.ApplicableVersion(), installata.isEmpty() ? QStringLiteral("(sconosciuta)") : installata));
            return false;
        }
        if (!patch.LoadElements(stato)) {
            MsgBox(QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Caricamento elementi Patch"));
            return false;
        }
        for (CDataBaseItem& db : patch.DataBases)
            db.Selected = true;
        return true;
    });
}

void interrompi(FinestraAggiornamento& w, const QStringList& cartelle, qsizetype i)
{
    w.MsgAdd(QStringLiteral("Aggiornamento ") + cartelle.at(i) + QStringLiteral(" non applicato: installazione interrotta"));
    if (i + 1 < cartelle.size())
        w.MsgAdd(QStringLiteral("Aggiornamenti non installati: ") + cartelle.mid(i + 1).join(QStringLiteral(", ")));
}

// What a folder below "Aggiornamenti" holds.
enum class Contenuto { Pacchetto, Programma, Altro };

// The package description is looked for first, so a folder holding both it and a "Nevari" file
// counts as a package. A directory with either name does not count, because isFile wants a file.
Contenuto contenuto(const QString& cartella)
{
    if (QFileInfo(cartella + QStringLiteral("/DATA/NevariPATCH.XML")).isFile())
        return Contenuto::Pacchetto;
    if (QFileInfo(cartella + QStringLiteral("/Nevari")).isFile())
        return Contenuto::Programma;
    return Contenuto::Altro;
}

// Left by a run that applied a package and has not yet made the databases' "Updated" backups: the
// next run makes them, whatever else it finds.
QString finaliDaFare(const StatoAggiornamento& stato)
{
    // Only the existence of this file matters; it is created empty before the first folder is
    // worked on and removed once BackUpSelezionati has succeeded.
    return stato.cartellaInstallazione + QStringLiteral("/BackUp/.Updated.da_fare");
}

ConnectionParams versoDatabase(const CPatch& patch, const CDataBaseItem& db)
{
    // The connection is made with the administrator's account and to nomeReale; DBName is the name
    // used in the messages.
    ConnectionParams params = ConnectionStringGet(patch.DBServerName, patch.DBAdminUserName, patch.DBAdminPassword);
    params.database = db.nomeReale;
    return params;
}

// The databases that lack packages the installation keeps (restored from an older backup) get
// them, in order, before anything new reaches them. How many packages were applied; -1 when one
// failed.
int DatabaseRecupera(FinestraAggiornamento& w, const CPatch& patch, const CatenaAggiornamenti& catena)
{
    int applicati = 0;
    for (const CDataBaseItem& db : patch.DataBases) {
        if (!db.Selected)
            continue;
        QStringList fatti;
        QString mancanza;
        // fatti and mancanza live outside the guarded body, so after a failure the packages
        // applied before it are still listed.
        const bool riuscito = Confine(
            [&] {
                AggiornamentiRecupera(versoDatabase(patch, db), db.DBName, catena, patch.DBUserName, fatti, mancanza);
                return true;
            },
            [&](const Failure& f) {
                w.MsgAdd(QStringLiteral("DATABASE %1: aggiornamento conservato non applicato: %2").arg(db.DBName, f.descrizione));
                return false;
            });
        for (const QString& v : fatti)
            w.MsgAdd(QStringLiteral("DATABASE %1: applicato l'aggiornamento conservato %2").arg(db.DBName, v));
        if (!mancanza.isEmpty())
            w.MsgAdd(mancanza);
        // The first database that fails ends the recovery, and those after it are not touched.
        if (!riuscito)
            return -1;
        // Counts applications, not distinct packages: two databases lacking 3 and 1 packages give
        // 4.
        applicati += int(fatti.size());
    }
    return applicati;
}

// What every database of the run still lacks of the packages up to the installed version.
QStringList DatabaseIndietro(const CPatch& patch, const CatenaAggiornamenti& catena)
{
    QStringList mancanze;
    // With an empty chain there is nothing to compare against, so no connection is opened.
    if (catena.vuota())
        return mancanze;
    for (const CDataBaseItem& db : patch.DataBases) {
        if (!db.Selected)
            continue;
        Connection cn;
        cn.openOrThrow(versoDatabase(patch, db));
        if (const QString m = AggiornamentiMancanti(cn, db.DBName, catena); !m.isEmpty())
            mancanze << m;
    }
    return mancanze;
}

}  // namespace

EsitoInstallazione InstallazioneEsegui(StatoAggiornamento& stato, CPatch& patch, FinestraAggiornamento& w)
{
    return Procedura("cmdInstalla_Click", EsitoInstallazione::Interrotta, [&] {
        w.MsgAdd(QStringLiteral("Rilevamento aggiornamenti in corso..."));
        stato.radice = stato.cartellaInstallazione + QStringLiteral("/Aggiornamenti");
        QStringList trovate = QDir(stato.radice).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // entryList orders by name, which would put 1.29.10 before 1.29.9; the packages have to be
        // applied in version order.
        std::sort(trovate.begin(), trovate.end(), VersioneMinore);
        // A folder that is neither a package nor a program stays where it is, said by name.
        QStringList cartelle;
        bool pacchetti = false;
        for (const QString& nome : trovate) {
            const Contenuto c = contenuto(stato.radice + QLatin1Char('/') + nome);
            if (c == Contenuto::Altro) {
                w.MsgAdd(QStringLiteral("Cartella %1 non applicata: non contiene un aggiornamento né il programma").arg(nome));
                continue;
            }
            pacchetti = pacchetti || c == Contenuto::Pacchetto;
            cartelle << nome;
        }
        // Read before this run writes its own marker further down, so true means that an earlier
        // run left the backups undone.
        const bool finaliSospesi = QFileInfo::exists(finaliDaFare(stato));
        const CatenaAggiornamenti catena = CatenaLeggi(stato.cartellaInstallazione, VersioneInstallataGet(stato.cartellaInstallazione));
        // Ends as Interrotta, not Completata, so the window neither announces success nor enables
        // its button again.
        const auto nienteDaInstallare = [&] {
            MsgBox(QStringLiteral("Non ci sono aggiornamenti Installabili !"), vbExclamation, QStringLiteral("Attenzione"));
            return EsitoInstallazione::Interrotta;
        };
        // This first test needs no server. When the chain has entries, only the databases can tell
        // whether something is missing, so the question is put again after the recovery.
        if (cartelle.isEmpty() && !finaliSospesi && catena.vuota())
            return nienteDaInstallare();

        // The server's databases, and the lock that keeps restores off them for the whole run.
        patch.EXEFilePathName(stato.eseguibile);
        if (!patch.ConfigLoad(patch.BasePath + QStringLiteral("/Nevari.XML"))) {
            w.MsgAdd(QStringLiteral("Configurazione dei database non caricata: installazione interrotta"));
            return EsitoInstallazione::Interrotta;
        }
        for (CDataBaseItem& db : patch.DataBases)
            db.Selected = true;
        // blocco is declared here, in the body of the run, so that the connection holding the lock
        // stays open until the run returns.
        Connection blocco;
        blocco.openOrThrow(ConnectionStringMasterGet(patch.DBServerName, patch.DBAdminUserName, patch.DBAdminPassword));
        if (!BloccoAggiornamentiPrendi(blocco, true)) {
            w.MsgAdd(QStringLiteral("Ripristino di un database in corso sul server: installazione interrotta"));
            MsgBox(QStringLiteral("È in corso il ripristino di un database sul server.\r\nRiprovare l'installazione al suo termine."),
                   vbExclamation, QStringLiteral("Attenzione"));
            return EsitoInstallazione::Interrotta;
        }
        // The recovery comes before the new folders because a package expects the databases to be
        // at the version before it.
        const int recuperati = DatabaseRecupera(w, patch, catena);
        if (recuperati < 0)
            return EsitoInstallazione::Interrotta;
        if (cartelle.isEmpty() && !finaliSospesi && recuperati == 0)
            return nienteDaInstallare();

        const qsizetype n = cartelle.size();
        // What a stopped run wrote and never put in place.
        FileTemporaneiRimuovi(stato.cartellaInstallazione);
        if (n > 0) {
            w.MsgAdd(QStringLiteral("Backup Cartella Nevari in corso..."));
            // Made after the leftover temporary files are gone, so they do not end up in the copy.
            // A run that only has final backups to make changes no program files and skips it.
            CartellaCopia(stato.cartellaInstallazione, stato.cartellaBackup);
            w.MsgAdd(QStringLiteral("Backup Cartella Nevari Completata"));
        }
        if (pacchetti) {
            QDir().mkpath(stato.cartellaInstallazione + QStringLiteral("/BackUp"));
            // Written before the first package is applied: if the run stops anywhere after that,
            // the next one finds the marker and makes the backups even with no folder left to
            // install.
            QFile(finaliDaFare(stato)).open(QIODevice::WriteOnly);
        }
        stato.applicato = false;
        w.Totale(0, int(n), QStringLiteral("Installazione aggiornamenti 1/%1").arg(n));
        // A folder done with: it goes.
        auto fatto = [&](qsizetype i) {
            // A folder that cannot be removed ends the run. Found again by the next run, an
            // installed one no longer has a version above the installed one, so it is not applied
            // twice.
            if (!QDir(stato.radice + QLatin1Char('/') + cartelle.at(i)).removeRecursively())
                throw Fallimento(QStringLiteral("Impossibile eliminare la cartella ") + cartelle.at(i), QStringLiteral("cmdInstalla_Click"));
            w.Totale(int(i + 1), int(n), QStringLiteral("Installazione aggiornamenti %1/%2").arg(i + 1).arg(n));
        };
        for (qsizetype i = 0; i < n; ++i) {
            const QString& nome = cartelle.at(i);
            const QString cartella = stato.radice + QLatin1Char('/') + nome;
            // Read again for each folder, since the one before may have raised it: after 1.29.19
            // goes in, 1.29.20 is compared with 1.29.19 and not with the version at the start.
            const QString installata = VersioneInstallataGet(stato.cartellaInstallazione);
            if (contenuto(cartella) == Contenuto::Programma) {
                // The program alone (the update from the server's share, an archive that holds
                // only it): the version it carries is checked as a package's.
                const QString versione = ProgrammaVersione(cartella + QStringLiteral("/Nevari"));
                // Without both versions there is no comparison to make. The folder is left in
                // place and the run goes on with the next.
                if (versione.isEmpty() || installata.isEmpty()) {
                    w.MsgAdd(QStringLiteral("Cartella %1 non applicata: la versione del programma %2 non è leggibile")
                                 .arg(nome, versione.isEmpty() ? QStringLiteral("che contiene") : QStringLiteral("installato")));
                    continue;
                }
                // An equal version is refused too: with 1.29.18 installed, both 0.5.0 and 1.29.18
                // are reported and their folders removed.
                if (!VersionePrecede(installata, versione)) {
                    w.MsgAdd(QStringLiteral("Programma %1 della cartella %2 non installato: la versione installata %3 non è precedente")
                                 .arg(versione, nome, installata));
                    fatto(i);
                    continue;
                }
                patch.ProgrammaPrepara(cartella, versione, installata, &w);
                patch.EXEFilePathName(stato.eseguibile);
                if (!patch.ConfigLoad(patch.BasePath + QStringLiteral("/Nevari.XML"))) {
                    interrompi(w, cartelle, i);
                    return EsitoInstallazione::Interrotta;
                }
                // ConfigLoad has just run again, so the selection made at the start of the run is
                // repeated.
                for (CDataBaseItem& db : patch.DataBases)
                    db.Selected = true;
                stato.help = false;
                // A program alone goes in without the database backup that a package asks for.
                patch.flgDataBaseBackUp = false;
                patch.flgFiles = patch.flgSQLScripts = true;
                if (!patch.Execute(stato)) {
                    interrompi(w, cartelle, i);
                    return EsitoInstallazione::Interrotta;
                }
                w.MsgAdd(QStringLiteral("Programma %1 installato").arg(versione));
                fatto(i);
                continue;
            }
            if (!patch.Initialize(stato.riga_comando, cartella + QStringLiteral("/DATA/NevariPATCH.XML"), &w)) {
                interrompi(w, cartelle, i);
                return EsitoInstallazione::Interrotta;
            }
            // A package the installation already has, or an older one (an archive signed long
            // ago, offered again): nothing of it runs, and its folder goes.
            if (!installata.isEmpty() && !patch.PatchIsNewer(installata)) {
                w.MsgAdd(QStringLiteral("Aggiornamento %1 non applicato: la versione installata %2 non è precedente").arg(patch.Version(), installata));
                fatto(i);
                continue;
            }
            // All three are set again because a program folder earlier in the loop turns the
            // database backup off on the same patch object.
            patch.flgDataBaseBackUp = patch.flgFiles = patch.flgSQLScripts = true;
            if (!GetEseguibile(stato, patch, w, installata) || !patch.Execute(stato)) {
                interrompi(w, cartelle, i);
                return EsitoInstallazione::Interrotta;
            }
            stato.applicato = true;
            fatto(i);
        }
        // Packages found now, backups owed by an earlier run and recovered databases each call for
        // fresh backups; a run that installed only a program does not. If the backups fail, the
        // marker stays for the next run.
        if (pacchetti || finaliSospesi || recuperati > 0) {
            if (!patch.BackUpSelezionati(w, stato.cartellaInstallazione, QStringLiteral("_Updated.BAK")))
                return EsitoInstallazione::Interrotta;
            QFile::remove(finaliDaFare(stato));
        }
        w.MsgAdd(QStringLiteral("Aggiornamenti applicati"));
        // Every database of the run at the installed version, or said which is not.
        const QStringList indietro =
            DatabaseIndietro(patch, CatenaLeggi(stato.cartellaInstallazione, VersioneInstallataGet(stato.cartellaInstallazione)));
        for (const QString& m : indietro)
            w.MsgAdd(m);
        // Lagging databases are a warning only, and the run still ends as Completata.
        if (!indietro.isEmpty())
            MsgBox(indietro.join(QStringLiteral("\r\n")), vbExclamation, QStringLiteral("Attenzione"));
        w.MsgAdd(QStringLiteral("Eliminazione cartelle di backup in Corso..."));
        // Reached only by a run that got through; one that stopped earlier leaves the copy of the
        // installation in place.
        QDir(stato.cartellaBackup).removeRecursively();
        w.MsgAdd(QStringLiteral("Eliminazione cartelle di backup Completato"));
        w.MsgAdd(QStringLiteral("Procedura Completata Correttamente"));
        return EsitoInstallazione::Completata;
    });
}
