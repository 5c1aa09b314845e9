#include "updater/Installazione.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/Impostazioni.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "platform/Failure.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "updater/CartelleAggiornamento.h"

StatoAggiornamento StatoIniziale(const QString& rigaComando)
{
    StatoAggiornamento stato;
    stato.riga_comando = rigaComando;
    const QString cartella = QDir::cleanPath(ImpostazioneGet(QStringLiteral("Aggiornamenti/Installazione"), ProgramFolder()));
    StatoEseguibileImposta(stato, cartella + QStringLiteral("/Nevari"));
    return stato;
}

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

}  // namespace

EsitoInstallazione InstallazioneEsegui(StatoAggiornamento& stato, CPatch& patch, FinestraAggiornamento& w)
{
    return Procedura("cmdInstalla_Click", EsitoInstallazione::Interrotta, [&] {
        w.MsgAdd(QStringLiteral("Rilevamento aggiornamenti in corso..."));
        stato.radice = stato.cartellaInstallazione + QStringLiteral("/Aggiornamenti");
        QStringList cartelle = QDir(stato.radice).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (cartelle.isEmpty()) {
            MsgBox(QStringLiteral("Non ci sono aggiornamenti Installabili !"), vbExclamation, QStringLiteral("Attenzione"));
            return EsitoInstallazione::Interrotta;
        }
        std::sort(cartelle.begin(), cartelle.end(), VersioneMinore);
        // The update from the server's share: a folder holding only the new program.
        const QString nuovo = stato.radice + QLatin1Char('/') + cartelle.last() + QStringLiteral("/Nevari");
        if (QFileInfo(nuovo).isFile()) {
            FileSostituisci(nuovo, stato.eseguibile);
            // That folder is named after the program's version.
            if (const QString versione = VersioneNormale(cartelle.last()); !versione.isEmpty())
                VersioneInstallataSet(stato.cartellaInstallazione, versione);
            w.MsgAdd(QStringLiteral("Procedura Completata Correttamente"));
            return EsitoInstallazione::Completata;
        }
        const qsizetype n = cartelle.size();
        // What a stopped run wrote and never put in place.
        FileTemporaneiRimuovi(stato.cartellaInstallazione);
        w.MsgAdd(QStringLiteral("Backup Cartella Nevari in corso..."));
        CartellaCopia(stato.cartellaInstallazione, stato.cartellaBackup);
        w.MsgAdd(QStringLiteral("Backup Cartella Nevari Completata"));
        stato.applicato = false;
        w.Totale(0, int(n), QStringLiteral("Installazione aggiornamenti 1/%1").arg(n));
        // A package done with: its folder goes.
        auto fatto = [&](qsizetype i) {
            if (!QDir(stato.radice + QLatin1Char('/') + cartelle.at(i)).removeRecursively())
                throw Fallimento(QStringLiteral("Impossibile eliminare la cartella ") + cartelle.at(i), QStringLiteral("cmdInstalla_Click"));
            w.Totale(int(i + 1), int(n), QStringLiteral("Installazione aggiornamenti %1/%2").arg(i + 1).arg(n));
        };
        for (qsizetype i = 0; i < n; ++i) {
            const QString& nome = cartelle.at(i);
            if (!patch.Initialize(stato.riga_comando, stato.radice + QLatin1Char('/') + nome + QStringLiteral("/DATA/NevariPATCH.XML"), &w)) {
                interrompi(w, cartelle, i);
                return EsitoInstallazione::Interrotta;
            }
            // A package the installation already has, or an older one (an archive signed long
            // ago, offered again): nothing of it runs, and its folder goes.
            const QString installata = VersioneInstallataGet(stato.cartellaInstallazione);
            if (!installata.isEmpty() && !patch.PatchIsNewer(installata)) {
                w.MsgAdd(QStringLiteral("Aggiornamento %1 non applicato: la versione installata %2 non è precedente").arg(patch.Version(), installata));
                fatto(i);
                continue;
            }
            patch.flgDataBaseBackUp = patch.flgFiles = patch.flgSQLScripts = true;
            if (!GetEseguibile(stato, patch, w, installata) || !patch.Execute(stato)) {
                interrompi(w, cartelle, i);
                return EsitoInstallazione::Interrotta;
            }
            stato.applicato = true;
            fatto(i);
        }
        if (!patch.BackUpSelezionati(w, stato.cartellaInstallazione, QStringLiteral("_Updated.BAK")))
            return EsitoInstallazione::Interrotta;
        w.MsgAdd(QStringLiteral("Aggiornamenti applicati"));
        w.MsgAdd(QStringLiteral("Eliminazione cartelle di backup in Corso..."));
        QDir(stato.cartellaBackup).removeRecursively();
        w.MsgAdd(QStringLiteral("Eliminazione cartelle di backup Completato"));
        w.MsgAdd(QStringLiteral("Procedura Completata Correttamente"));
        return EsitoInstallazione::Completata;
    });
}
