#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CInfoRivTable;
class Connection;
class GiroCaricatore;

// Set when an FO line failed and its file was renamed to ".ERR": the send/receive run then
// sends its error report.
extern bool gBollaDifettosa;

// What the import asks and tells the user while a file is being applied. The standard
// answers go through MsgBox (which a test scripts with MsgBoxScript); a caller may pass its own.
struct CInfoRivDomande {
    // A Yes/No question with its title: true on Yes.
    std::function<bool(const QString& testo, const QString& titolo)> sino;
    // A message with an OK button; stile carries the icon flags of MsgBox.
    std::function<void(const QString& testo, int stile, const QString& titolo)> avviso;
    // A line of the run's activity, never a box: an unattended run must not stop on it. The
    // standard one writes it to the InfoRiv log and the operations log.
    std::function<void(const QString& testo)> attivita;
};
CInfoRivDomande InfoRivDomandeStandard();

// A note refused during the run: later lines of it may be passed over.
struct CInfoRivBollaErrata {
    QDate DataBolla;
    QString NumeroBolla;  // up to 10 characters
    QString TipoBolla;    // up to 8 characters
};

// What the load of a file's delivery-note lines remembers, past which it starts afresh: the row
// numbers of the notes met (a note met again reads its rows from the database), the issues found
// by their codes (looked up again) and the titles made not sellable (made so again). The memory
// of the import stays within them whatever the file's size; the result is the same.
struct CInfoRivLimiti {
    qsizetype numeriRiga = 262144;
    qsizetype uscite = 16384;
    qsizetype titoli = 65536;
};

// Applies one received InfoRiv file of one distributor to the database. One reader per file:
// Initialize, ReaderOpen, then (import only) SaveToDB once.
class CInfoRivReader : public QObject {
    Q_OBJECT
public:
    explicit CInfoRivReader(CInfoRivDomande domande = InfoRivDomandeStandard(), QObject* parent = nullptr);
    ~CInfoRivReader() override;

    // The registered record types, in registration order.
    static const QStringList& TipiRegistrati();

    // One table per registered type, in registration order.
    const std::vector<std::unique_ptr<CInfoRivTable>>& Tables() const { return tables_; }
    // The table of a registered code; nullptr for any other code.
    CInfoRivTable* Table(const QString& codice) const;

    bool ImportDataError(const QString& Messaggio, const QString& Data, const QString& Numero,
                         const QString& TipoDocumento, const QString& BufferIn, bool TestataDocumento);
    bool ImportInitialize();
    bool SkipRecord(const QString& DataTest, const QString& TipoTest, const QString& NumeroTest,
                    const QString& TipoRecords, qint32 IDBolla, Connection& cn);
    QString FilePathName() const { return mFilePathName; }
    bool Initialize(const QString& pFilePathName);
    // The table of the code opened on its first record; nullptr when it cannot be opened.
    // A code that is not registered throws.
    CInfoRivTable* OpenTable(const QString& Key);
    bool FileTestChar(const QString& FilePath);
    bool ReaderOpen(qint32 IDDL);
    bool TipoRecordIsValid(const QString& TipoRecord) const;
    // 0 applied and committed, 1 stopped by the user, 2 failed; 1 and 2 leave nothing of the file.
    qint32 SaveToDB();
    void Reset() { mCancel = false; }
    void ImpostaLimiti(const CInfoRivLimiti& limiti) { mLimiti = limiti; }
    void Cancel() { mCancel = true; }
    bool InfoRivFlussoRemove(const QString& FlussoFilepath);
    bool InfoRivFlussoRename(const QString& FlussoFilepath);
    void creaBCMancante(Connection& cn, qint32 IDDL, qint32& IDTipoDocumento, qint64 numerobolla, const QString& Data,
                        const QString& TipoBolla, const CInfoRivTable& Tb);

    // The run's state, as the loaders and the window see it.
    bool CancelRequested() const { return mCancel; }
    qint32 IDDL() const { return mIDDL; }
    bool ErroreTestata() const { return mErroreTestata; }
    bool ErroreRiga() const { return mErroreRiga; }
    const QList<CInfoRivBollaErrata>& BolleErrate() const { return mBolleErrate; }
    const QList<qint32>& BolleNuove() const { return mBolleNuove; }
    // True while a run of this program is applying a file: a second run is refused.
    static bool ImportInCorso();
    // After a SaveToDB that found the file's very bytes already imported for the distributor
    // (and applied nothing): when that import was made.
    const std::optional<QDateTime>& PrimaImportazione() const { return mPrimaImportazione; }

signals:
    void Progress(qint32 TotRecords, qint32 Record, const QString& TipoRecord);

private:
    friend class CInfoRivReaderProva;  // tests drive the loaders on a connection of their own
    friend class GiroCaricatore;       // the walk every loader makes over its table

    // Loaders: 0 applied, 1 stopped by the user, 2 failed (already reported).
    qint32 BC_Load(Connection& cn, qint32 IDDL);
    qint32 AP_Load(Connection& cn, qint32 IDDL);
    qint32 AP_Corvalli_Load(Connection& cn, qint32 IDDL);
    qint32 FO_Load(Connection& cn, qint32 IDDL);
    qint32 FO_Corvalli_Load(Connection& cn, qint32 IDDL);
    qint32 FB_Load(Connection& cn, qint32 IDDL);
    qint32 FU_Load(Connection& cn, qint32 IDDL);
    qint32 TD_Load(Connection& cn, qint32 IDDL);
    // "RR": the returns call-up and the declared return; "RD": the acknowledged return.
    qint32 RR_Load(Connection& cn, qint32 IDDL, const QString& TipoRecord);
    // "RL": the survey sheets; "RC": sheets withdrawn.
    qint32 RL_Load(Connection& cn, qint32 IDDL, const QString& TipoRecord);
    // "SA": the statements; "SP", "XD", "XC", "TE", "FC", "VE", "VP": their lines.
    qint32 EstrattoConto_Load(Connection& cn, qint32 IDDL, const QString& TipoRecord);
    qint32 FR_Load(Connection& cn, qint32 IDDL);
    qint32 MB_Load(Connection& cn, qint32 IDDL);
    qint32 ER_Load(Connection& cn, qint32 IDDL);
    qint32 ED_Load(Connection& cn, qint32 IDDL);

    // The distributor's answers to the shop's claims and requests, on the run's connection, for
    // the current record of Tb. Each runs under a savepoint of its own: a failure is reported,
    // leaves nothing of it and answers False, and the caller goes on as for False. A counter
    // that gives no key fails the whole file as well.
    bool ChiusuraMancanzaEccedenza(Connection& cn, qint32 IDUscita, const CInfoRivTable& Tb);
    bool ChiusuraMancanzaEccedenzaCausale(Connection& cn, qint32 IDUscita, const CInfoRivTable& Tb);
    bool ChiusuraRifornimento(Connection& cn, qint32 IDUscita, const CInfoRivTable& Tb);
    bool RispostaMancanzaEccedenzaInsert(Connection& cn, qint32 IDDL, qint32 IDUscita, const CInfoRivTable& Tb);
    bool RispostaRifornimentoInsert(Connection& cn, qint32 IDDL, qint32 IDUscita, const CInfoRivTable& Tb);

    // Throws on a database failure.
    void PrenotazioniFornitoCreate(Connection& cn, qint32 IDProd, qint32 IDUscita, const QString& DataUscita,
                                   const QString& DataBolla);

    // The note of a movement, guide or returns line (FB, FU, RR, RD), of the group's type: its key
    // when the line is to be applied; 0 when it is passed over (already on its note from an
    // earlier import, or its note set aside: saltati counts those) or set aside now (its note
    // missing). A note type the distributor does not have fails the loader.
    qint32 NotaDellaRiga(Connection& cn, qint32 IDDL, GiroCaricatore& giro, const QString& gruppo, const QString& TipoRecords,
                         qint32& saltati);

    // The reservations made for that very issue, served once each (FB movements). Throws on a
    // database failure.
    void PrenotazioniUscitaServe(Connection& cn, qint32 IDUscita, const QDate& DataUscita);

    // Lets pending window events run (the progress display and the cancel button).
    void Eventi();

    // The run's turn: one import per shop database at a time, from any workstation. Waits for
    // another one's to end; false when the user stopped the wait. Throws on a database failure
    // or after a wait too long.
    bool TurnoAttendi(Connection& cn);
    // True, with the user told, when the file's bytes (their SHA-256) were imported already for
    // the run's distributor.
    bool FileGiaImportato(Connection& cn, const QString& impronta);

    // What FO_Load keeps for the lines of one call (its prepared statement, the row numbers of
    // the note being read, the titles with open reservations); empty outside it.
    struct StatoFO;
    std::shared_ptr<StatoFO> mStatoFO;

    // For the loaders: a key from a counter and the answer of a lookup, inside the run. A counter
    // that gives no key, or a lookup that failed (std::nullopt, already reported by the lookup),
    // fails the whole file: the run is marked failed (rolled back at its end, whatever the loader
    // answers) and a Failure is thrown for the loader's own failure path.
    qint32 ImportContatore(Connection& cn, const QString& contatore);
    template <class T>
    T ImportTrovato(const std::optional<T>& risposta, const QString& ricerca)
    {
        if (!risposta)
            ImportFallisce(QStringLiteral("Ricerca non riuscita: ") + ricerca);
        return *risposta;
    }
    [[noreturn]] void ImportFallisce(const QString& descrizione);

    CInfoRivDomande domande_;
    CInfoRivLimiti mLimiti;
    std::vector<std::unique_ptr<CInfoRivTable>> tables_;
    QString mFilePathName;
    bool mCancel = false;
    qint32 mIDDL = 0;
    bool mErroreTestata = false;
    bool mErroreRiga = false;
    QList<CInfoRivBollaErrata> mBolleErrate;
    QList<qint32> mBolleNuove;
    // The statements this file stored, since the lists were last prepared: their lines are
    // stored even when a later copy of the statement in the same file was refused.
    QList<qint32> mEstrattiNuovi;
    std::optional<QDateTime> mPrimaImportazione;
    // The notes this run created: they hold no rows but the ones the run itself adds.
    QSet<qint32> mBolleCreate;
    bool mImportFallito = false;  // set by ImportFallisce and SkipRecord; the run rolls back at its end
};
