/*
 * Carries one exchange through as a Corsa object that lives for a single run. The phases hand work
 * on through files: what Generazione leaves in the outgoing folder is taken up by Compressione and
 * Trasmissione, and what Ricezione brings in goes through Decompressione, Controlli and
 * Importazione. Their order matters, because each looks for its files by the extension the one
 * before leaves. Failures are gathered by distributor in esiti and read by Riepilogo, while
 * inLinea and chiamata carry the state of the connection from InLinea to Ripristino.
 */
#include "exchange/inviaricevi/InviaRicevi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "exchange/flussi/ControlliFlussi.h"
#include "exchange/flussi/FlussiInfoRiv.h"
#include "exchange/inviaricevi/Trasferimenti.h"
#include "exchange/transport/CWinInetConnection.h"
#include "exchange/transport/cUnzip.h"
#include "exchange/transport/cZip.h"
#include "inforiv/export/CInfoRivWriter.h"
#include "inforiv/lookups/Distributori.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

namespace {

const QString kRigaUguale = QString(70, QLatin1Char('='));
const QString kRigaStella = QString(70, QLatin1Char('*'));
const QString kTratteggio = QStringLiteral("** ---------------------------------------");

// Lets the window repaint and answer between steps. Clicks are handled here too, so another run
// can be asked for in the middle of this one; inCorso in InfoRivSendReceive turns it down.
void Eventi()
{
    QCoreApplication::processEvents();
}

void Debug(std::initializer_list<QString> righe)
{
    for (const QString& r : righe)
        DebugLog(r);
}

// The sides of a distributor that failed in this run.
struct Esito {
    bool FlgSend = true;
    bool FlgRecive = true;
};

// An unexpected failure inside a step skips that step only.
template <class F>
void Passo(const char* nome, F&& f)
{
    Procedura(nome, std::forward<F>(f));
}

// The state of a single run. The window and the connection are held by reference and have to
// outlive it; the rest starts afresh with each object, so no failure carries over to the next run.
class Corsa {
public:
    Corsa(InviaRiceviFinestra& w, bool compressione, CWinInetConnection& rete) : w(w), compressione(compressione), rete(rete) {}

    void Esegui()
    {
        Eventi();
        Debug({QString(), kRigaUguale, kRigaUguale, QString(), kRigaStella,
               QStringLiteral("**                    INIZIO  INFORIV INVIO/RIVEVI                  **"),
               QStringLiteral("**") + QString(66, QLatin1Char(' ')) + QStringLiteral("**")});
        w.MsgAdd(QStringLiteral("Elaborazione su tutti i DL"));
        // The extension the download and the upload look for. Compressione, Controlli and
        // Importazione start from .DAT flows, so the archives exist just for the journey.
        ext = compressione ? kFlussoZip : kFlussoDat;
        Debug({QStringLiteral("** Invio dati compressi: ") + (compressione ? QStringLiteral("Vero") : QStringLiteral("Falso")),
               QStringLiteral("** Estensione Utilizzata per scambio Dati: ") + ext});
        // The progress of the run, phase by phase: full at its end, however it ends.
        const int passi = compressione ? 9 : 7;
        // The count goes up before it is shown: the first finished phase reads 1 of 9 with
        // compression, 1 of 7 without. The end is set outright to passi of passi, so it does not
        // depend on this count.
        int passo = 0;
        const auto avanti = [&] { w.Avanzamento(++passo, passi); };
        w.Avanzamento(0, passi);
        Generazione();
        avanti();
        if (compressione) {
            Compressione();
            avanti();
        }
        InLinea();
        avanti();
        // Ricezione returns false for a compromised file alone. A download that simply failed is
        // marked in esiti and the run goes on to the send.
        const bool compromesso = !Ricezione();
        avanti();
        // When the send is skipped the outgoing flows stay in their folder, where the upload of a
        // later run with the same extension lists them again.
        if (!compromesso)
            Trasmissione();
        avanti();
        // The state of the connection is given back before anything else, also after a stop.
        Ripristino();
        if (compromesso) {
            w.Avanzamento(passi, passi);
            w.MsgAdd(QStringLiteral("Ripetere l'operazione di Invio\\Ricezione dei dati"));
            MsgBox(QStringLiteral("Ripetere la funzione di Invio\\Ricezione dati\r\nTrovato un file compromesso"), vbExclamation,
                   QStringLiteral("Attenzione!"));
            return;
        }
        if (compressione) {
            Decompressione();
            avanti();
        }
        // Comes after the extraction, because the checks list .DAT files and would miss a flow
        // still inside its archive, and before the import, so that a file set aside here is not
        // imported.
        Controlli();
        avanti();
        const bool importato = Importazione();
        w.Avanzamento(passi, passi);
        if (!importato)
            return;
        Riepilogo();
    }

private:
    QString Nome(int i) const { return w.DLNome(i); }
    // The operator[] enters a distributor at its first failure, with both sides good, and one side
    // is then lowered. An id is therefore in esiti only when something failed, which is what
    // Riepilogo tests with isEmpty.
    void FallitoInvio(qint32 id) { esiti[id].FlgSend = false; }
    void FallitaRicezione(qint32 id) { esiti[id].FlgRecive = false; }
    QString Fieg(qint32 id) const { return DLCodiceFIEGGet(id); }

    // Writes the outgoing flow of each distributor that takes part. A failure marks the send side
    // and nothing more: the distributor still goes through the later phases, which work on
    // whatever files its folder holds.
    void Generazione()
    {
        w.MsgAdd(QStringLiteral("Generazione flussi PV->DL"));
        Debug({kTratteggio, QStringLiteral("** INIZIO GENERAZIONE FLUSSI DA INVIARE AL DL"), kTratteggio});
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            DebugLog(QStringLiteral("** Inizio Generazione Flussi per DL: %1 ").arg(id));
            if (w.DLSelezionato(i)) {
                const QString nome = Nome(i);
                w.MsgAdd(QStringLiteral("Generazione flusso InfoRiv PV->") + nome);
                if (DLInfoRivFlussoWrite(writer, id)) {
                    w.MsgAdd(QStringLiteral("Generazione flusso InfoRiv PV->") + nome + QStringLiteral(" completata"));
                    DebugLog(QStringLiteral("** Completata Generazione Flussi per DL: %1 ").arg(id));
                } else {
                    w.MsgAdd(QStringLiteral("Generazione flusso InfoRiv PV->") + nome + QStringLiteral(" fallita"));
                    DebugLog(QStringLiteral("** Fallita Generazione Flussi per DL: %1 ").arg(id));
                    FallitoInvio(id);
                }
                w.MsgAdd(QStringLiteral("Generazione flusso InfoRiv PV->") + nome + QStringLiteral(" conclusa"));
                w.DLSeleziona(i);
            }
            DebugLog(QStringLiteral("---- Generazione Flussi per IDDL: %1 <Fine> ----").arg(id));
            Eventi();
        }
        Debug({kTratteggio, QStringLiteral("** FINE GENERAZIONE FLUSSI "), kTratteggio});
        w.MsgAdd(QStringLiteral("Generazione flussi PV->DL conclusa"));
    }

    // Replaces each outgoing .DAT with an archive of its own in the same folder. The files of one
    // distributor share a single Passo, so an unexpected failure drops those still to do but not
    // the other distributors.
    void Compressione()
    {
        w.MsgAdd(QStringLiteral("Compressione flussi PV->DL"));
        Debug({kTratteggio, QStringLiteral("** INIZIO COMRESSIONE FLUSSI"), kTratteggio});
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            DebugLog(QStringLiteral("** Inizio Compressione Flussi per DL: %1").arg(id));
            if (w.DLSelezionato(i)) {
                const QString nome = Nome(i);
                w.MsgAdd(QStringLiteral("Compressione flussi InfoRiv PV->") + nome);
                Passo("InfoRivSendReceive", [&] {
                    const QString fieg = Fieg(id);
                    const QString cartella = DLInfoRivPathOutputGet(fieg);
                    const std::optional<ElencoFlussi> flussi = DLInfoRivFlussiGet(id, false, kFlussoDat);
                    for (const FlussoInfoRiv& f : flussi.value_or(ElencoFlussi())) {
                        cZip zip;
                        zip.setBasePath(cartella);
                        DebugLog(QStringLiteral("** Directory di lettura dei file zip: ") + cartella);
                        const QString sorgente = f.Path + QLatin1Char('/') + f.Name;
                        DebugLog(QStringLiteral("** File in lavorazione [localfilepathname]:  ") + sorgente);
                        // The name is checked against the folder at this moment, so two files of
                        // the same second get different names once the first archive is on disk. A
                        // missing CodiceEdicola becomes an empty text, and the name then begins
                        // with the underscore.
                        const QString archivio = ArchivioNome(f.Path, DLCodiceEdicolaGet(id).value_or(QString()), fieg, Clock::now());
                        DebugLog(QStringLiteral("** Nome File Zippato: ") + archivio);
                        const QString percorso = f.Path + QLatin1Char('/') + archivio;
                        DebugLog(QStringLiteral("** Path File Zippato: ") + percorso);
                        DebugLog(QStringLiteral("** Inizio Parametri di Zip "));
                        zip.setEncrypt(false);
                        zip.setStoreFolderNames(false);
                        zip.setRecurseSubDirs(false);
                        zip.ClearFileSpecs();
                        zip.AddFileSpec(sorgente);
                        zip.setZipFile(percorso);
                        zip.Zip();
                        Debug({QStringLiteral("** ZIP success: ") + (zip.Success() ? QStringLiteral("Vero") : QStringLiteral("Falso")),
                               QStringLiteral("** Fine Parametri ZIP")});
                        if (zip.Success()) {
                            w.MsgAdd(QStringLiteral("Compressione flusso InfoRiv PV->") + nome + QStringLiteral(" completata"));
                            DebugLog(QStringLiteral("** Compressione flusso completata"));
                            // The source goes only after a successful Zip. After a failure it
                            // stays as .DAT: this run's upload, which looks for archives, passes
                            // it by, and the next Compressione can take it up again.
                            QFile::remove(sorgente);
                        } else {
                            w.MsgAdd(QStringLiteral("Compressione flusso InfoRiv PV->") + nome + QStringLiteral(" fallita"));
                            DebugLog(QStringLiteral("** Compressione flusso fallita"));
                            FallitoInvio(id);
                        }
                    }
                });
                w.MsgAdd(QStringLiteral("Compressione flussi InfoRiv PV->") + nome + QStringLiteral(" conclusa"));
            }
            Eventi();
            DebugLog(QStringLiteral("** Fino Compressione Flussi per DL: %1").arg(id));
        }
        w.MsgAdd(QStringLiteral("Compressione flussi PV->DL conclusa"));
        Debug({kTratteggio, QStringLiteral("** FINE COMPRESSIONE FLUSSI"), kTratteggio});
    }

    // Prepares the connection and records what was done, so that Ripristino can undo that much. If
    // the preparation fails inside Passo both flags stay false, and the run still goes on to the
    // transfers.
    void InLinea()
    {
        Passo("InfoRivSendReceive", [&] {
            const ConnessionePreparata fatto = ConnessioneInternetPrepara(rete, [this](const QString& t) { w.MsgAdd(t); });
            inLinea = fatto.inLinea;
            chiamata = fatto.chiamata;
        });
    }

    // False at a compromised file: nothing more is received.
    bool Ricezione()
    {
        w.MsgAdd(QStringLiteral("Ricezione flussi PV<-DL"));
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            if (w.DLSelezionato(i)) {
                const QString nome = Nome(i);
                w.MsgAdd(QStringLiteral("Ricezione flussi PV<-") + nome);
                const AttivitaFn msg = [this](const QString& t) { w.MsgAdd(t); };
                // A distributor with the code 999 has its own download, which leaves the server's
                // files as they are and remembers in the database what was taken.
                const bool ok = DLFittizio(Fieg(id)) ? DLInfoRivFlussiInputDownload_Fittizio(id, ext, msg, w.FileCompromesso)
                                                     : DLInfoRivFlussiInputDownload(id, ext, msg, w.FileCompromesso);
                if (ok) {
                    w.MsgAdd(QStringLiteral("Ricezione flussi PV<-") + nome + QStringLiteral(" completata"));
                } else {
                    w.MsgAdd(QStringLiteral("Ricezione flussi PV<-") + nome + QStringLiteral(" fallita"));
                    FallitaRicezione(id);
                    // Each download clears the mark at its start, so a mark found here belongs to
                    // this distributor. Returning at once leaves the remaining distributors
                    // uncontacted.
                    if (w.FileCompromesso)
                        return false;
                }
                w.MsgAdd(QStringLiteral("Ricezione flussi PV<-") + nome + QStringLiteral(" conclusa"));
                w.DLSeleziona(i);
            }
            Eventi();
        }
        w.MsgAdd(QStringLiteral("Ricezione flussi PV<-DL conclusa"));
        return true;
    }

    // Sends what the outgoing folder holds under ext, so flows left by an earlier failed send go
    // out together with the new ones. A distributor already marked by Generazione or Compressione
    // is not passed over.
    void Trasmissione()
    {
        w.MsgAdd(QStringLiteral("Trasmissione flussi PV->DL"));
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            if (w.DLSelezionato(i)) {
                const QString nome = Nome(i);
                w.MsgAdd(QStringLiteral("Trasmissione flussi PV->") + nome);
                // One outcome for the step: a failed transmission is never followed by "completata".
                if (DLInfoRivFlussiInputUpload(id, ext, [this](const QString& t) { w.MsgAdd(t); })) {
                    w.MsgAdd(QStringLiteral("Trasmissione flussi PV->") + nome + QStringLiteral(" completata"));
                } else {
                    w.MsgAdd(QStringLiteral("Trasmissione flussi PV->") + nome + QStringLiteral(" fallita"));
                    FallitoInvio(id);
                }
                w.MsgAdd(QStringLiteral("Trasmissione flussi PV->") + nome + QStringLiteral(" conclusa"));
                w.DLSeleziona(i);
            }
            Eventi();
        }
        w.MsgAdd(QStringLiteral("Trasmissione flussi PV->DL conclusa"));
    }

    // Undoes what InLinea recorded: the line is hung up if a modem is in use and chiamata is set,
    // then the global state goes to offline if inLinea is set. Thanks to Passo, a failure here
    // does not keep the received files from being handled.
    void Ripristino()
    {
        Passo("InfoRivSendReceive", [&] {
            if (rete.UseModem() && chiamata)
                rete.HangUp();
            if (inLinea) {
                w.MsgAdd(QStringLiteral("Impostazione connessione offline"));
                rete.SetGlobalOffline();
            }
        });
    }

    // Extracts the archives into the INPUT folder they lie in, where Controlli and Importazione
    // then find the .DAT flows. The list is taken beforehand, so the loop can delete or rename
    // archives as it goes.
    void Decompressione()
    {
        Debug({kTratteggio, QStringLiteral("** INIZIO DECOMPRESSIONE FLUSSI"), kTratteggio});
        w.MsgAdd(QStringLiteral("Decompressione flussi PV<-DL"));
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            if (w.DLSelezionato(i)) {
                const QString nome = Nome(i);
                w.MsgAdd(QStringLiteral("Decompressione flussi InfoRiv PV<-") + nome);
                DebugLog(QStringLiteral("** Inizio Decompressione flussi per DL: %1").arg(id));
                Passo("InfoRivSendReceive", [&] {
                    const MsgAddFn msg = [this](const QString& t) { w.MsgAdd(t); };
                    const QString cartella = DLInfoRivPathInputGet(Fieg(id));
                    const std::optional<ElencoFlussi> archivi = DLInfoRivFlussiGet(id, true, kFlussoZip);
                    for (const FlussoInfoRiv& f : archivi.value_or(ElencoFlussi())) {
                        w.MsgAdd(QStringLiteral("Decompressione flusso InfoRiv PV<-") + nome + QStringLiteral(" in corso..."));
                        const QString archivio = cartella + QLatin1Char('/') + f.Name;
                        Debug({QStringLiteral("** Path file da decomprimere [ZipLocalFilePathName]:  ") + archivio,
                               QStringLiteral("** Inizio parametri Unzip ")});
                        // Every entry is extracted; the archive goes only once all of them are written.
                        cUnzip unzip;
                        unzip.setZipFile(archivio);
                        const bool elencato = unzip.Directory() == 0;
                        unzip.setUnzipFolder(cartella);
                        DebugLog(QStringLiteral("** <-- Posizione --> Unzip.UnzipFolder: ") + unzip.UnzipFolder());
                        // The order of the tests matters: without a listing (Directory returned 0
                        // when there is one) neither the count nor the extraction is tried. An
                        // archive with 0 entries counts as a failure and is set aside as "archivio
                        // vuoto" unless the unzip gives a reason of its own.
                        if (elencato && unzip.FileCount() > 0 && unzip.Unzip()) {
                            DebugLog(QStringLiteral("** Decompressione Flusso Completata"));
                            w.MsgAdd(QStringLiteral("Decompressione flusso InfoRiv PV<-") + nome + QStringLiteral(" completata"));
                            DebugLog(QStringLiteral("** Eliminazione flusso locale in corso"));
                            QFile::remove(archivio);
                            DebugLog(QStringLiteral("** Eliminazione flusso locale completata"));
                        } else {
                            w.MsgAdd(QStringLiteral("Decompressione flusso InfoRiv PV<-") + nome + QStringLiteral(" fallita"));
                            FallitaRicezione(id);
                            // Left under its name it would fail every later run, good archives or not.
                            QString motivo = unzip.Motivo();
                            if (motivo.isEmpty())
                                motivo = elencato && unzip.FileCount() == 0 ? QStringLiteral("archivio vuoto") : QStringLiteral("decompressione non riuscita");
                            FlussoMettiDaParte(archivio, motivo, QStringLiteral("InfoRivSendReceive"), msg);
                        }
                    }
                });
                w.MsgAdd(QStringLiteral("Decompressione flussi InfoRiv PV<-") + nome + QStringLiteral(" conclusa"));
            }
            Eventi();
            DebugLog(QStringLiteral("** Fine Decompressione flussi per IDDL: %1").arg(id));
        }
        w.MsgAdd(QStringLiteral("Decompressione flussi PV<-DL conclusa"));
        Debug({kTratteggio, QStringLiteral("** FINE DECOMPRESSIONE FLUSSI"), kTratteggio});
    }

    // The received ".DAT" files of a distributor's INPUT folder, as the file system lists them.
    static QStringList Ricevuti(const QString& cartella)
    {
        // The names are collected before any file is touched, so the callers can rename or move
        // files while they loop. Case does not matter in the last three characters: x.DAT and
        // x.dat are both taken.
        QStringList r;
        for (const QString& n : QDir(cartella).entryList(QDir::Files, QDir::Unsorted))
            if (n.right(3).compare(kFlussoDat, Qt::CaseInsensitive) == 0)
                r << n;
        return r;
    }

    // Makes two passes over the whole list of distributors, whether they take part or not. The
    // second lists the folders again and so works on what the first left in them. Each file has
    // its own Passo: a check that breaks off on one does not stop the others.
    void Controlli()
    {
        w.MsgAdd(QStringLiteral("Elaborazione flussi PV<-DL"));
        Debug({kTratteggio, QStringLiteral("** INIZIO ELABORAZIONE FILE"), kTratteggio});
        w.MsgAdd(QStringLiteral("Controllo bolle   PV<-DL"));
        const MsgAddFn msg = [this](const QString& t) { w.MsgAdd(t); };
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            const QString cartella = DLInfoRivPathInputGet(Fieg(id));
            for (const QString& n : Ricevuti(cartella)) {
                Passo("FlussoCodiceFIEGCheck", [&] {
                    // True here counts as a failed reception. FlussoCaratteriCheck in the second
                    // pass has the opposite sense: there true lets the file through.
                    if (FlussoCodiceFIEGCheck(id, cartella + QLatin1Char('/') + n, n, msg, [this] { w.InputRefresh(); }))
                        FallitaRicezione(id);
                });
                Eventi();
            }
        }
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            const QString cartella = DLInfoRivPathInputGet(Fieg(id));
            for (const QString& n : Ricevuti(cartella)) {
                Passo("FlussoCaratteriCheck", [&] {
                    const QString path = cartella + QLatin1Char('/') + n;
                    QString perche;
                    if (FlussoCaratteriCheck(path, &perche))
                        return;
                    FallitaRicezione(id);
                    FlussoMettiDaParte(path, QStringLiteral("non è un flusso InfoRiv, ") + perche, QStringLiteral("FlussoCaratteriCheck"), msg);
                });
                Eventi();
            }
        }
    }

    static bool EliminaBollaDoppiaAttiva()
    {
        // The false is the result when the query fails: without the parameter the duplicates are
        // left alone and the import goes on.
        return Procedura("InfoRivSendReceive", false, [] {
            Connection cn;
            cn.openOrThrow(DataConnectionString());
            // The row is found by its number or by its description; if several match, the lowest
            // IdParametro wins.
            const QVariant v = ScalarOrThrow(cn, QStringLiteral("SELECT Valore FROM Parametri WHERE IdParametro = 14 OR Descrizione = "
                                                                "'EliminaBollaDoppia' ORDER BY IdParametro LIMIT 1"));
            return ColonnaTesto(v) == QLatin1String("true");
        });
    }

    // A file whose import failed: ".ERR" in its folder, unless the import already set it aside.
    // While the shop database cannot be reached the fault is not the file's: it stays for the
    // next run, which imports it once the server is back.
    static void MettiDaParteImportato(const FlussoInfoRiv& f, const MsgAddFn& msg)
    {
        const QString path = f.Path + QLatin1Char('/') + f.Name;
        const QString perche = QStringLiteral("importazione non riuscita");
        // The connection is opened just as a test. It comes before the file is touched, since a
        // flow renamed to .ERR would no longer be listed by the next import.
        if (Connection cn; !cn.open(DataConnectionString())) {
            msg(QStringLiteral("Database non raggiungibile: il flusso ") + f.Name + QStringLiteral(" resta per la prossima esecuzione"));
            return;
        }
        // A file still under its name is set aside and reported. If the import has already renamed
        // it, only the report is left to do: A1.DAT loses its last three characters and is looked
        // for as A1.ERR. With neither on disk nothing is said.
        if (QFileInfo::exists(path)) {
            FlussoMettiDaParte(path, perche, QStringLiteral("InfoRivSendReceive"), msg);
        } else if (QFileInfo::exists(path.left(path.size() - 3) + kFlussoErr)) {
            FlussoMessoDaParteSegnala(path, perche, QStringLiteral("InfoRivSendReceive"), msg);
        }
    }

    // False when the user stopped an import: the run ends there.
    bool Importazione()
    {
        const MsgAddFn msg = [this](const QString& t) { w.MsgAdd(t); };
        for (int i = 0; i < w.DLCount(); ++i) {
            const qint32 id = w.DLChiave(i);
            if (w.DLSelezionato(i)) {
                const QString nome = Nome(i);
                const QString fieg = Fieg(id);
                const QString cartella = DLInfoRivPathInputGet(fieg);
                w.MsgAdd(QStringLiteral("Elaborazione flussi PV<-") + nome);
                // Comes before the flows are listed, so that the list below shows the folder as
                // this step leaves it.
                if (EliminaBollaDoppiaAttiva())
                    EliminaBollaDoppia(id, cartella, kFlussoDat, msg);
                const std::optional<ElencoFlussi> flussi = DLInfoRivFlussiGet(id, true, kFlussoDat);
                for (const FlussoInfoRiv& f : flussi.value_or(ElencoFlussi())) {
                    const QString testa = QStringLiteral("Elaborazione flusso PV<-") + nome + QLatin1Char(' ') + f.Name;
                    w.MsgAdd(testa);
                    // The result is 0 for an imported flow, 1 for a stop by the user and any other
                    // value for a failure.
                    const qint32 esito = InfoRivFlussoImport(w.Lettore(), id, f.Path, f.Name);
                    if (esito == 1) {
                        w.MsgAdd(testa + QStringLiteral(" interrotta dall'utente"));
                        w.MsgAdd(QStringLiteral("Elaborazione interrotta dall'utente"));
                        MsgBox(QStringLiteral("Elaborazione interrotta dall'utente"), vbExclamation, QStringLiteral("Invia/Ricevi"));
                        // Ends the import for the remaining distributors too, and Esegui then
                        // skips the summary. The stopped flow and those after it are not archived
                        // by this loop.
                        return false;
                    }
                    if (esito != 0) {
                        // Set aside, so that it does not fail every later run; the others go on.
                        w.MsgAdd(testa + QStringLiteral(" fallita"));
                        // Marked whether or not the file is then set aside: with the database out
                        // of reach the flow stays in place for the next run, but the summary still
                        // gives the reception as failed.
                        FallitaRicezione(id);
                        MettiDaParteImportato(f, msg);
                        w.DLSeleziona(i);
                        Eventi();
                        continue;
                    }
                    // The messages speak of a deletion, but the flow is moved, with the extension
                    // kFlussoOld, and that only after a successful import. A move that fails is
                    // told in the activity list and does not enter esiti.
                    const QString elimina = QStringLiteral("Eliminazione flusso PV<-") + nome + QLatin1Char(' ') + f.Name;
                    w.MsgAdd(testa + QStringLiteral(" completata"));
                    w.MsgAdd(elimina + QStringLiteral(" in corso..."));
                    if (InfoRivFlussoMove(fieg, f.Path, f.Name, kFlussoOld, cartella))
                        w.MsgAdd(elimina + QStringLiteral(" completata"));
                    else
                        w.MsgAdd(elimina + QStringLiteral(" in fallita"));
                    w.DLSeleziona(i);
                    Eventi();
                }
                w.MsgAdd(QStringLiteral("Elaborazione flussi PV<-") + nome + QStringLiteral(" conclusa"));
                w.DLSeleziona(i);
            }
            Eventi();
        }
        w.MsgAdd(QStringLiteral("Elaborazione flussi PV<-DL conclusa"));
        Debug({kTratteggio, QStringLiteral("** FINE ELABORAZIONE"), kTratteggio});
        return true;
    }

    void Riepilogo()
    {
        w.MsgAdd(QStringLiteral("Elaborazione su tutti i DL conclusa"));
        const QString a = QStringLiteral("\r\n");
        const QString coda = QStringLiteral("Controllare i messaggi in 'Elenco delle attività'") + a +
                             QStringLiteral("Per maggiori dettagli consultare le informazioni di log.");
        if (esiti.isEmpty()) {
            MsgBox(QStringLiteral("Operazione Completata Correttamente") + a + coda, vbInformation, QStringLiteral("Invia/Ricevi"));
        } else {
            QString t = QStringLiteral("Operazione Fallita !") + a + a;
            for (int i = 0; i < w.DLCount(); ++i) {
                // For a distributor without an entry value() gives the default, both sides good,
                // and unlike operator[] it adds nothing to esiti. One marked by FallitaRicezione
                // alone reads as sent correctly and failed in reception.
                const Esito e = esiti.value(w.DLChiave(i));
                t += QStringLiteral("Distributore: ") + Nome(i) + a +
                     (e.FlgSend ? QStringLiteral("  -  Invio dati completato correttamente") : QStringLiteral("  -  Invio dati fallito")) + a +
                     (e.FlgRecive ? QStringLiteral("  -  Ricezione dati completata correttamente") : QStringLiteral("  -  Ricezione dati fallita")) +
                     a;
            }
            MsgBox(t + a + coda, vbExclamation, QStringLiteral("Invia/Ricevi"));
        }
        Debug({QStringLiteral("**") + QString(66, QLatin1Char(' ')) + QStringLiteral("**"),
               QStringLiteral("**                    INIZIO  INFORIVSENDRECIVE                     **"), kRigaStella, QString(), kRigaUguale,
               kRigaUguale, QString()});
    }

    InviaRiceviFinestra& w;
    bool compressione;
    CWinInetConnection& rete;
    CInfoRivWriter writer;
    QString ext;
    QHash<qint32, Esito> esiti;
    // Both stay false until InLinea has succeeded, so Ripristino undoes nothing that was not done.
    bool inLinea = false;
    bool chiamata = false;
};

}  // namespace

QString ArchivioNome(const QString& cartella, const QString& CodiceEdicola, const QString& CodiceFIEG, const QDateTime& momento)
{
    // Two files compressed within one second would share a name: the next free second is taken.
    for (QDateTime t = momento;; t = t.addSecs(1)) {
        // With the codes 12 and 34 and a moment at 10:15:07 the name is 12_34_, the date in six
        // digits, then _101507.ZIP. If that is taken, the next turn tries _101508.ZIP.
        const QString nome = CodiceEdicola + QLatin1Char('_') + CodiceFIEG + QLatin1Char('_') + t.toString(QStringLiteral("yyMMdd_HHmmss")) +
                             QStringLiteral(".ZIP");
        // Only files already on disk count as taken: the name is not reserved, so the caller has
        // to write the archive before asking for the next one.
        if (!QFileInfo::exists(cartella + QLatin1Char('/') + nome))
            return nome;
    }
}

void InfoRivSendReceive(InviaRiceviFinestra& w, bool compressione, CWinInetConnection& rete)
{
    // One run at a time: a run asked for while one goes on does nothing.
    static bool inCorso = false;
    // The way back in is Eventi, which handles clicks while a run is going on. A plain bool is
    // enough for that, as long as the calls come from one thread.
    if (inCorso)
        return;
    // Clears the flag on every way out, an exception included; otherwise a broken run would block
    // all later ones. It is declared after the early return, so a refused call does not clear the
    // flag of the run in progress.
    struct Guardia {
        ~Guardia() { inCorso = false; }
    } guardia;
    inCorso = true;
    Corsa(w, compressione, rete).Esegui();
}
