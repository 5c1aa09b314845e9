#include "inforiv/import/CInfoRivReader.h"

#include <QHash>
#include <QSet>
#include <optional>
#include <utility>

#include "core/CNevari.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "documents/engine/DocumentiMotore.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/MsgBox.h"

using namespace InfoRivBolle;

bool gBollaDifettosa = false;

namespace {

const QString kFOLoad = QStringLiteral("FO_Load");

const QString kSqlTitoliPrenotati =
    QStringLiteral("SELECT DISTINCT IDProd FROM Prenotazioni WHERE NumeroUscite > 0 AND IDUscita = 0");

// 1 Sunday to 7 Saturday.
int giornoSettimana(const QDate& d)
{
    return d.dayOfWeek() % 7 + 1;
}

bool dataVuota(const QVariant& v)
{
    const QDateTime d = ColonnaData(v);
    return !d.isValid() || d.date() <= QDate(1900, 1, 1);
}

}  // namespace

// Prepared once per call of FO_Load: the lines then go many to a round trip.
struct CInfoRivReader::StatoFO {
    StatoFO(Connection& cn, const CInfoRivLimiti& limiti)
        : carico(cn, limiti.uscite, limiti.titoli), numeriMassimi(qMax<qsizetype>(1, limiti.numeriRiga))
    {
    }
    CaricoBolla carico;
    // The lines sent whose answers are still to be read, as a failure names them.
    struct InAttesa {
        qint32 record;
        QString buffer;
        QString idProdotto;
        QString dataTesto;
    };
    QList<InAttesa> inAttesa;
    // The row numbers each note read so far has: a line number found again applies nothing, so
    // stock never rises without a row behind it. Read from the database once a note, and not at
    // all for a note this run created: a read costs as much as the rows table is large.
    QHash<qint32, QSet<qint64>> righe;
    // They stay within a bound whatever the file's size: past it the notes met so far are
    // forgotten, and one met again reads its rows from the database, this run's among them.
    qsizetype numeriMassimi;
    qsizetype numeriTenuti = 0;
    QSet<qint32> dimenticate;
    // The titles that have open reservations of coming issues: only their deliveries look
    // reservations up.
    bool prenotatiNoti = false;
    QSet<qint32> prenotati;
};

qint32 CInfoRivReader::FO_Load(Connection& cn, qint32 IDDL)
{
    qint32 record = 1;
    DebugLog(QStringLiteral("** ---> INIZIO SMISTAMENTO FO (FORNITO)"));
    qint32 saltati = 0;
    qint32 nonImportate = 0;  // set aside or passed over because their note is missing
    qint32 applicate = 0;     // lines that became rows of their note: what the closing entry counts
    bool rispostaCrea = false;
    bool rispostaUnisci = false;

    CInfoRivTable* fo = OpenTable(QStringLiteral("FO"));
    CInfoRivTable* tabella = fo ? fo : Table(QStringLiteral("FO"));
    // A defective file (a line refused, a note type or an issue missing) is renamed and
    // reported to the distributor; a database failure leaves the file as it came, for the next run.
    bool difettosa = false;
    bool controllo = false;  // the failure is one of the loader's own checks: no error text

    struct Pulizia {
        CInfoRivReader* r;
        ~Pulizia() { r->mStatoFO.reset(); }
    } pulizia{this};

    // The line a failure belongs to, when it is a line sent before the current one.
    std::optional<StatoFO::InAttesa> fallita;
    auto fallisce = [&](const Failure* errore) -> qint32 {
        mStatoFO.reset();  // lines still queued are dropped: the connection serves the error record
        const bool pendente = errore && !controllo;
        const QString riga = fallita ? fallita->buffer : tabella->TableBuffer();
        const qint32 numero = fallita ? fallita->record : record;
        LogInfoRivError(IDDL, pendente ? ErroreTestoGet(kFOLoad, *errore) : QString(), tabella->Key(), riga, QStringLiteral("0"));
        const QString testo = QStringLiteral("Errore nel caricamento alla riga  ") + QString::number(numero + 1) + QLatin1Char(' ') + riga;
        if (pendente)
            ErrorReport(kFOLoad, testo, *errore);
        else
            ErrorReport(kFOLoad, testo);
        DebugLog(QStringLiteral("**ERR.Description ") + (pendente ? errore->descrizione : QString()));
        tabella->TableClose();
        if (difettosa) {
            if (InfoRivFlussoRename(mFilePathName))
                Avvisa(domande_, QStringLiteral("Bolla difettosa Rinominata in .ERR"), vbOKOnly, QString());
            else
                Avvisa(domande_, QStringLiteral("Impossibile completare l'operazione"), vbExclamation, QStringLiteral("Elimina flusso"));
            gBollaDifettosa = true;
        }
        return 2;
    };
    auto verifica = [&](const QString& messaggio) {
        controllo = true;
        difettosa = true;
        throw Fallimento(messaggio, kFOLoad);
    };

    // The answers of the lines sent, in their order; before anything else is read, asked, told
    // or written, so that whatever happens comes after the earlier lines as when each went alone.
    // The first line that failed (no issue of its code, or refused by the server) fails the file
    // under its own line number and text.
    auto svuota = [&] {
        StatoFO& stato = *mStatoFO;
        if (stato.inAttesa.isEmpty())
            return;
        const CaricoBolla::Esiti e = stato.carico.esiti();
        const QList<StatoFO::InAttesa> attese = std::exchange(stato.inAttesa, {});
        for (qsizetype i = 0; i < e.righe.size(); ++i) {
            if (e.righe.at(i).Uscita)
                continue;
            fallita = attese.at(i);
            Avvisa(domande_,
                   QStringLiteral("Il Fornito (FO) non può essere smistato,non è presente l'anagrafica del prodotto (AP). "
                                  "Il file verrà eliminato,Farsi rispedire la bolla"),
                   vbOKOnly, QString());
            ErrorReport(kFOLoad, QStringLiteral("Uscita non presente ") + fallita->idProdotto);
            verifica(QStringLiteral("Uscita non presente ") + fallita->idProdotto);
        }
        if (e.errore) {
            fallita = attese.at(e.righe.size());
            throw *e.errore;
        }
        for (qsizetype i = 0; i < e.righe.size(); ++i) {
            const RigaBollaCaricata& u = e.righe.at(i);
            ++applicate;
            PrenotazioniFornitoCreate(cn, u.IDProd, u.IDUscita, u.DataUscita.isValid() ? TestoData(u.DataUscita.date()) : QString(),
                                      attese.at(i).dataTesto);
        }
    };

    // The note of the lines being read: its type and key stay the same from line to line.
    struct {
        bool nota = false;
        QString tipoBolla;
        qint64 numero = 0;
        QDate data;
        qint32 idTipo = 0;
        qint32 idBolla = 0;
    } corrente;

    // A result before the end (interrupted, failed) is the load's own.
    const std::optional<qint32> esito = Confine([&]() -> std::optional<qint32> {
        if (!fo) {
            difettosa = true;
            throw Fallimento(QStringLiteral("Impossibile aprire la tabella FO"), kFOLoad);
        }
        mStatoFO = std::make_shared<StatoFO>(cn, mLimiti);
        {
            Query q(cn, kSqlTitoliPrenotati);
            q.execOrThrow();
            while (q.next())
                mStatoFO->prenotati.insert(q.value(0).toInt());
            mStatoFO->prenotatiNoti = true;
        }

        while (!fo->TableEOF()) {
            // A line that goes as it is needs nothing else on the connection: it waits for its
            // batch. Anything else first reads the answers of the lines before it.
            if (mCancel || !fo->RecordValido() || mErroreTestata || mErroreRiga)
                svuota();
            if (mCancel) {
                InfoRivLogInfo(QStringLiteral("Operazione interrotta dall'utente"));
                fo->TableClose();
                return 1;
            }
            // A line the table refused has no values: neither its own nor the previous line's apply.
            if (!fo->RecordValido()) {
                difettosa = true;
                throw Fallimento(QStringLiteral("Record FO non valido"), kFOLoad);
            }
            const CInfoRivRecord& r = fo->Fields();
            const QString tipoBolla = r[u"TipoBolla"].toString();
            const qint64 numero = r[u"NumeroBolla"].toLongLong();
            const QDate data = r[u"DataBolla"].toDate();
            const QString numeroTesto = QString::number(numero);
            const QString numeroRiga = QString::number(r[u"NumeroRiga"].toLongLong());
            const QString dataTesto = TestoData(data);

            if (!corrente.nota || corrente.tipoBolla != tipoBolla || corrente.numero != numero || corrente.data != data) {
                svuota();
                corrente.idTipo = ImportTrovato(TipoDocumentoGetID(cn, tipoBolla, QStringLiteral("BC"), IDDL, *fo),
                                                QStringLiteral("TipoDocumentoGetID"));
                corrente.idBolla = corrente.idTipo == 0
                                       ? 0
                                       : ImportTrovato(BollaGetID(cn, IDDL, corrente.idTipo, numero, data), QStringLiteral("BollaGetID"));
                corrente.nota = true;
                corrente.tipoBolla = tipoBolla;
                corrente.numero = numero;
                corrente.data = data;
            }

            bool applica = true;
            if (mErroreTestata && SkipRecord(dataTesto, tipoBolla, numeroTesto, QStringLiteral("FO"), corrente.idBolla, cn)) {
                ErrorReport(kFOLoad, QStringLiteral("Riga bolla già esistente: Bolla:  ") + numeroTesto + QStringLiteral(" Riga:  ") + numeroRiga);
                DebugLog(QStringLiteral("**Record Saltato: FO Data Bolla: ") + dataTesto + QStringLiteral(" Tipo bolla:") + tipoBolla +
                         QStringLiteral(" Numero bolla") + numeroTesto);
                applica = false;
            }
            if (applica && mErroreRiga) {
                if (SkipRecord(dataTesto, tipoBolla, numeroTesto, QStringLiteral("FO"), corrente.idBolla, cn)) {
                    ++saltati;
                    ++nonImportate;
                    InfoRivLogInfo(QStringLiteral("FO non importato: Bolla non presente ") + tipoBolla + QLatin1Char(' ') + numeroTesto +
                                   QLatin1Char(' ') + dataTesto + QStringLiteral(" Riga: ") + numeroRiga);
                    applica = false;
                } else {
                    mErroreRiga = false;
                }
            }
            if (applica && (corrente.idTipo == 0 || corrente.idBolla == 0))
                svuota();
            if (applica && corrente.idTipo == 0) {
                Avvisa(domande_, QStringLiteral("Tipo Documento ' ") + tipoBolla + QStringLiteral(" ' non è presente"), vbOKOnly, QString());
                ErrorReport(kFOLoad, QStringLiteral("Tipo Documento non presente ") + tipoBolla);
                verifica(QStringLiteral("Tipo Documento non presente ") + tipoBolla);
            }
            if (applica && corrente.idBolla == 0) {
                if (!rispostaCrea && !rispostaUnisci) {
                    const QString bolla = QStringLiteral("La Bolla tipo '") + tipoBolla + QStringLiteral("' N°") + numeroTesto +
                                          QStringLiteral(" in data ") + dataTesto;
                    if (Chiedi(domande_, bolla + QStringLiteral(" non è presente.Vuoi Crearla?"), QStringLiteral("Bolle"))) {
                        rispostaCrea = true;
                        creaBCMancante(cn, IDDL, corrente.idTipo, numero, dataTesto, tipoBolla, *fo);
                        // The same line again, from the start: it now finds its note.
                        corrente.nota = false;
                        continue;
                    }
                    if (Chiedi(domande_, bolla + QStringLiteral(" non è presente.Vuoi Unirla a quella della bolla successiva?"),
                               QStringLiteral("Bolle")))
                        rispostaUnisci = true;
                }
                const QString messaggio = QStringLiteral("Bolla non presente ") + tipoBolla + QLatin1Char(' ') + numeroTesto +
                                          QLatin1Char(' ') + dataTesto;
                ImportDataError(messaggio, dataTesto, numeroTesto, tipoBolla, fo->TableBuffer(), false);
                ++nonImportate;
                InfoRivLogInfo(QStringLiteral("FO non importato: ") + messaggio + QStringLiteral(" Riga: ") + numeroRiga);
                applica = false;
            }
            if (applica) {
                StatoFO& stato = *mStatoFO;
                auto nota = stato.righe.find(corrente.idBolla);
                if (nota == stato.righe.end()) {
                    if (stato.numeriTenuti >= stato.numeriMassimi) {
                        for (auto n = stato.righe.cbegin(); n != stato.righe.cend(); ++n)
                            stato.dimenticate.insert(n.key());
                        stato.righe.clear();
                        stato.numeriTenuti = 0;
                    }
                    nota = stato.righe.insert(corrente.idBolla, {});
                    if (!mBolleCreate.contains(corrente.idBolla) || stato.dimenticate.contains(corrente.idBolla)) {
                        // The rows of the lines sent are written before they are read.
                        svuota();
                        Query q(cn, QStringLiteral("SELECT NumeroRiga FROM DocumentiRighe WHERE IDDocumento = ?"), {corrente.idBolla});
                        q.execOrThrow();
                        while (q.next()) {
                            nota->insert(q.value(0).toLongLong());
                            ++stato.numeriTenuti;
                        }
                    }
                }
                const qint64 numeroRigaBolla = r[u"NumeroRiga"].toLongLong();
                if (nota->contains(numeroRigaBolla)) {
                    svuota();
                    ErrorReport(kFOLoad, QStringLiteral("Riga bolla già esistente: Bolla:  ") + numeroTesto + QStringLiteral(" Riga:  ") +
                                             numeroRiga);
                } else {
                    RigaBolla riga;
                    riga.IDDocumento = corrente.idBolla;
                    riga.IDDL = IDDL;
                    // Trailing blanks of a fixed-width code do not count: the codes are stored without them.
                    riga.IDProdotto = SenzaBlankFinali(r[u"IDProdotto"].toString());
                    riga.NumeroRiga = numeroRigaBolla;
                    riga.Fornito = r[u"Fornito"].toDecimal();
                    riga.Copie = r[u"Fornito"].toLongLong();
                    riga.NumeroDistribuzione = r[u"NDistribuzione"].toLongLong();
                    riga.IDAssociazione = r[u"CodiceAssociazione"].toString();
                    riga.DataConsegna = r[u"DataConsegna"].toDate();
                    riga.PrezzoCopertina = r[u"PrezzoCopertina"].toDecimal();
                    riga.PrezzoNetto = r[u"PrezzoNetto"].toDecimal();
                    riga.PrezzoCessione = r[u"PrezzoCessione"].toDecimal();
                    riga.Sconto = r[u"ScontoPV"].toDecimal();
                    riga.ContoDeposito = r[u"ContoDeposito"].toString();
                    riga.DataAddebitoCD = r[u"DataAddebitoCD"].toDate();
                    riga.NumeroUscitaPerArretrato = r[u"NumeroUscitaPerArretrato"].toLongLong();
                    riga.MaggiorazioneArretrati = r[u"MaggiorazioneArretrati"].toDecimal();
                    riga.CompensoCompiegamento = r[u"CompensoCompiegamento"].toDecimal();
                    riga.SviluppoNetto = r[u"SviluppoNettoFornitura"].toDecimal();
                    riga.Buono = r[u"FlagPrezzoZero"].toString();
                    riga.Note = r[u"Note"].toString();
                    riga.TipoRecord = r[u"TipoRecord"].toString();
                    riga.IDOperatore = IDUtenteCollegato();
                    if (stato.carico.pieno())
                        svuota();
                    stato.carico.accoda(riga);
                    stato.inAttesa.append({record, fo->TableBuffer(), r[u"IDProdotto"].toString(), dataTesto});
                    nota->insert(numeroRigaBolla);
                    ++stato.numeriTenuti;
                }
            }

            Eventi();
            emit Progress(fo->RecordCount(), record, fo->Key());
            ++record;
            const qint32 prima = fo->Position();
            if (!fo->TableMoveNext()) {
                svuota();
                ErrorReport(kFOLoad, QStringLiteral("MoveNext fallita"));
                // A table that cannot move on would give the same record for ever.
                if (!fo->TableEOF() && fo->Position() == prima)
                    throw Fallimento(QStringLiteral("MoveNext fallita"), kFOLoad);
            }
        }
        svuota();
        return std::nullopt;
    }, [&](const Failure& f) -> std::optional<qint32> { return fallisce(&f); });
    if (esito)
        return *esito;

    fo->TableClose();
    mStatoFO.reset();
    if (saltati > 0) {
        mErroreRiga = false;
        DebugLog(QStringLiteral("** FO non importati per bolla non trovata [FOSkipped]: ") + QString::number(saltati));
    }
    DebugLog(QStringLiteral("** ---> FINE FO LOAD "));
    InfoRivLogInfo(QStringLiteral("Records ") + fo->Key() + QStringLiteral(" importati ") + QString::number(applicate) +
                   QStringLiteral(" di ") + QString::number(fo->RecordCount()));
    if (nonImportate > 0)
        Avvisa(domande_,
               nonImportate == 1 ? QStringLiteral("1 riga FO non importata: bolla non presente")
                                 : QString::number(nonImportate) + QStringLiteral(" righe FO non importate: bolla non presente"),
               vbExclamation, QStringLiteral("Bolle"));
    return 0;
}

void CInfoRivReader::PrenotazioniFornitoCreate(Connection& cn, qint32 IDProd, qint32 IDUscita, const QString& DataUscita,
                                               const QString& DataBolla)
{
    StatoFO* stato = mStatoFO.get();
    if (stato && stato->prenotatiNoti && !stato->prenotati.contains(IDProd))
        return;
    const QDate dataBolla = DataDaTesto(DataBolla);
    if (!dataBolla.isValid())
        throw Failure(QStringLiteral("13"), QStringLiteral("Data della bolla non valida: ") + DataBolla, QStringLiteral("PrenotazioniFornitoCreate"));
    // An issue without a date has the empty date.
    const QDate dataUscita = DataUscita.isEmpty() ? QDate(1900, 1, 1) : DataDaTesto(DataUscita);
    if (!dataUscita.isValid())
        throw Failure(QStringLiteral("13"), QStringLiteral("Data dell'uscita non valida: ") + DataUscita, QStringLiteral("PrenotazioniFornitoCreate"));

    struct Prenotazione {
        qint32 IDPrenotazione, IDCliente, CopiePrenotate, GiornoSettimana;
        bool Sospesa;
        QVariant SospesaDa, SospesaA, Note;
    };
    QList<Prenotazione> prenotazioni;
    {
        Query q(cn,
                QStringLiteral("SELECT IDPrenotazione, IDCliente, CopiePrenotate, GiornoSettimana, Sospesa, SospesaDa, SospesaA, Note "
                               "FROM Prenotazioni WHERE IDProd = ? AND NumeroUscite > 0 AND IDUscita = 0 "
                               "ORDER BY IDPrenotazione FOR UPDATE"),
                {IDProd});
        q.execOrThrow();
        while (q.next())
            prenotazioni.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toBool(),
                                 q.value(5), q.value(6), q.value(7)});
    }

    bool ancoraAperte = false;
    for (const Prenotazione& p : prenotazioni) {
        if (ImportTrovato(ControlloPrenotazioneExist(cn, p.IDCliente, p.IDPrenotazione, p.CopiePrenotate, IDUscita),
                          QStringLiteral("ControlloPrenotazioneExist"))) {
            ancoraAperte = true;
            continue;
        }
        // A suspended reservation waits: for good without a period, otherwise for the issues
        // dated inside its period (bounds included); an open-ended period has no last day.
        if (p.Sospesa) {
            const bool sospesaOra = dataVuota(p.SospesaDa) ||
                                    (dataUscita >= p.SospesaDa.toDateTime().date() &&
                                     (dataVuota(p.SospesaA) || dataUscita <= p.SospesaA.toDateTime().date()));
            if (sospesaOra) {
                ancoraAperte = true;
                continue;
            }
        }
        if (p.GiornoSettimana != 0 && p.GiornoSettimana != giornoSettimana(dataBolla)) {
            ancoraAperte = true;
            continue;
        }
        PrenotazioneUscitaAdd(cn, p.IDPrenotazione, IDUscita, p.IDCliente, p.CopiePrenotate, p.Note);
        const int restano = ScalarOrThrow(cn,
                                          QStringLiteral("UPDATE Prenotazioni SET NumeroUscite = NumeroUscite - 1, "
                                                         "CopieEvase = CASE WHEN NumeroUscite - 1 = 0 THEN 1 ELSE CopieEvase END "
                                                         "WHERE IDPrenotazione = ? RETURNING NumeroUscite"),
                                          {p.IDPrenotazione})
                                .toInt();
        if (restano > 0)
            ancoraAperte = true;
    }
    if (stato && stato->prenotatiNoti && !ancoraAperte)
        stato->prenotati.remove(IDProd);
}
