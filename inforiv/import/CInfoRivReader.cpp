#include "inforiv/import/CInfoRivReader.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Logs.h"
#include "core/OperazioniLog.h"
#include "core/Procedura.h"
#include "inforiv/CInfoRivLineReader.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/InfoRivLetture.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Clock.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/RecordInUso.h"
#include "platform/MsgBox.h"

namespace {

// The run of this program that is applying a file, if any.
bool sImportInCorso = false;

struct ImportInCorsoGuardia {
    ImportInCorsoGuardia() { sImportInCorso = true; }
    ~ImportInCorsoGuardia() { sImportInCorso = false; }
};

// The tables whose Initialize failing is worth a report: the types every delivery brings.
bool tipoPrincipale(const QString& codice)
{
    return codice == QLatin1String("AP") || codice == QLatin1String("@AP") || codice == QLatin1String("FO") ||
           codice == QLatin1String("BC");
}

// A note's date as the loaders give it: "d/m/yyyy", or an ISO date.
QDate dataBolla(const QString& testo)
{
    const QDate d = InfoRivLettura::DataDaTesto(testo);
    return d.isValid() ? d : QDate::fromString(testo.trimmed(), Qt::ISODate);
}

Failure erroreFile(const QString& descrizione, const QString& percorso, const QString& sorgente)
{
    return Failure(QString::number(errno), descrizione + QStringLiteral(" ") + percorso + QStringLiteral(": ") +
                                               QString::fromLocal8Bit(std::strerror(errno)),
                   sorgente);
}

// The bytes a UTF-8 editor may put at the start of a text: no InfoRiv record starts with them.
constexpr char kBom[] = "\xEF\xBB\xBF";

// How long an import waits for another workstation's import of the same shop database to end.
constexpr int kAttesaTurnoMs = 10 * 60 * 1000;

// The SHA-256 of the file's bytes, in hexadecimal. Throws when the file cannot be read.
QString improntaFile(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QString::number(int(f.error())), QStringLiteral("Impossibile leggere ") + percorso + QStringLiteral(": ") + f.errorString(),
                      QStringLiteral("SaveToDB"));
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f) || f.error() != QFileDevice::NoError)
        throw Failure(QString::number(int(f.error())), QStringLiteral("Impossibile leggere ") + percorso + QStringLiteral(": ") + f.errorString(),
                      QStringLiteral("SaveToDB"));
    return QString::fromLatin1(h.result().toHex());
}

const QString kBolleDuplicate = QStringLiteral("Impossibile Inizializzare il recordset delle eventuali bolla duplicate");
const QString kInterrotta = QStringLiteral("Operazione interrotta dall'utente");

}  // namespace

CInfoRivDomande InfoRivDomandeStandard()
{
    CInfoRivDomande d;
    d.sino = [](const QString& testo, const QString& titolo) {
        return MsgBox(testo, vbYesNo | vbQuestion, titolo) == vbYes;
    };
    d.avviso = [](const QString& testo, int stile, const QString& titolo) { MsgBox(testo, stile, titolo); };
    d.attivita = [](const QString& testo) {
        LogInfoRivWrite(testo);
        InfoRivLogInfo(testo);
    };
    return d;
}

CInfoRivReader::CInfoRivReader(CInfoRivDomande domande, QObject* parent) : QObject(parent), domande_(std::move(domande)) {}
CInfoRivReader::~CInfoRivReader() = default;

const QStringList& CInfoRivReader::TipiRegistrati()
{
    static const QStringList tipi = {
        QStringLiteral("AP"), QStringLiteral("@AP"), QStringLiteral("FO"), QStringLiteral("@FO"), QStringLiteral("FB"),
        QStringLiteral("BC"), QStringLiteral("FU"), QStringLiteral("ME"), QStringLiteral("RR"), QStringLiteral("RD"),
        QStringLiteral("RI"), QStringLiteral("TR"), QStringLiteral("TD"), QStringLiteral("RL"), QStringLiteral("RC"),
        QStringLiteral("RA"), QStringLiteral("RF"), QStringLiteral("FR"), QStringLiteral("VA"), QStringLiteral("FC"),
        QStringLiteral("TE"), QStringLiteral("XD"), QStringLiteral("XC"), QStringLiteral("SA"), QStringLiteral("SP"),
        QStringLiteral("VE"), QStringLiteral("VP"), QStringLiteral("PA"), QStringLiteral("MB"), QStringLiteral("MR"),
        QStringLiteral("ER"), QStringLiteral("ED"), QStringLiteral("FS"),
    };
    return tipi;
}

bool CInfoRivReader::Initialize(const QString& pFilePathName)
{
    mFilePathName = pFilePathName;
    tables_.clear();
    for (const QString& codice : TipiRegistrati()) {
        auto table = std::make_unique<CInfoRivTable>();
        if (!table->Initialize(codice, pFilePathName) && tipoPrincipale(codice))
            ErrorReport(QStringLiteral("Initialize"), codice);
        tables_.push_back(std::move(table));
    }
    return true;
}

CInfoRivTable* CInfoRivReader::Table(const QString& codice) const
{
    for (const auto& t : tables_)
        if (t->Key() == codice)
            return t.get();
    return nullptr;
}

bool CInfoRivReader::TipoRecordIsValid(const QString& TipoRecord) const
{
    return Table(TipoRecord) != nullptr;
}

CInfoRivTable* CInfoRivReader::OpenTable(const QString& Key)
{
    CInfoRivTable* t = Table(Key);
    if (!t)
        throw Fallimento(QStringLiteral("Tipo record non registrato: ") + Key, QStringLiteral("OpenTable"));
    return t->TableOpen() ? t : nullptr;
}

bool CInfoRivReader::FileTestChar(const QString& FilePath)
{
    // The file is single-byte text: its bytes are cleaned as they are, never decoded, a piece at
    // a time. A file without NUL bytes and without a byte-order mark is left as it is; otherwise
    // the clean copy takes the place of the received file only once it is completely written, so
    // a failure leaves the file as it came.
    auto guasto = [&](const QFileDevice& f, const QString& cosa) {
        return Failure(QString::number(int(f.error())), cosa + QLatin1Char(' ') + FilePath + QStringLiteral(": ") + f.errorString(),
                       QStringLiteral("FileTestChar"));
    };
    constexpr qint64 kPezzo = 1 << 20;
    return Procedura("FileTestChar", false, [&] {
        QFile in(FilePath);
        if (!in.open(QIODevice::ReadOnly))
            throw guasto(in, QStringLiteral("Impossibile leggere"));
        QByteArray pezzo(kPezzo, Qt::Uninitialized);
        qint64 primoNul = -1;
        bool bom = false;
        for (qint64 letti = 0; primoNul < 0;) {
            const qint64 n = in.read(pezzo.data(), kPezzo);
            if (n < 0)
                throw guasto(in, QStringLiteral("Impossibile leggere"));
            if (n == 0)
                break;
            if (letti == 0 && n >= 3 && std::memcmp(pezzo.constData(), kBom, 3) == 0)
                bom = true;
            if (const void* nul = std::memchr(pezzo.constData(), '\0', size_t(n)))
                primoNul = letti + (static_cast<const char*>(nul) - pezzo.constData());
            letti += n;
        }
        if (primoNul < 0 && !bom)
            return true;

        // A byte-order mark would hide the first record's type: it goes with the rewrite.
        QSaveFile out(FilePath);
        if (!out.open(QIODevice::WriteOnly) || !in.seek(bom ? 3 : 0))
            throw guasto(out, QStringLiteral("Impossibile riscrivere"));
        for (;;) {
            const qint64 n = in.read(pezzo.data(), kPezzo);
            if (n < 0)
                throw guasto(in, QStringLiteral("Impossibile leggere"));
            if (n == 0)
                break;
            std::replace(pezzo.data(), pezzo.data() + n, '\0', ' ');
            if (out.write(pezzo.constData(), n) != n)
                throw guasto(out, QStringLiteral("Impossibile riscrivere"));
        }
        in.close();
        if (!out.commit())
            throw guasto(out, QStringLiteral("Impossibile riscrivere"));
        if (bom) {
            const QString avviso = QStringLiteral("Tolto il segno di ordine dei byte (BOM UTF-8) all'inizio del file ") + FilePath;
            LogAppWrite(QStringLiteral("WARNING:\t") + avviso);
            LogInfoRivWrite(QStringLiteral("WARNING:\t") + avviso);
        }
        return true;
    });
}

bool CInfoRivReader::ReaderOpen(qint32 IDDL)
{
    if (FileTestChar(mFilePathName))
        DebugLog(QStringLiteral("**File : ") + mFilePathName + QStringLiteral(" Controllato con esito positivo (libero da caratteri nulli)"));
    mIDDL = IDDL;

    // The same cutting into lines as the tables use, so their offsets find the lines counted here.
    QHash<QString, CInfoRivLineReader::Conteggio> conteggi;
    const bool letto = CInfoRivLineReader::CountTypes(mFilePathName, &conteggi);
    for (const auto& t : tables_) {
        const auto c = conteggi.constFind(t->Key());
        if (c != conteggi.constEnd()) {
            t->SetOffset(c->Offset);
            t->SetRecordCount(c->RecordCount);
        }
    }
    Eventi();
    if (!letto) {
        ErrorReport(QStringLiteral("ReaderOpen"), QString(),
                    Fallimento(QStringLiteral("Impossibile leggere il file ") + mFilePathName, QStringLiteral("ReaderOpen")));
        return false;
    }
    return true;
}

bool CInfoRivReader::InfoRivFlussoRename(const QString& FlussoFilepath)
{
    return Procedura("InfoRivFlussoRename", false, [&] {
        if (FlussoFilepath.size() < 3)
            throw Fallimento(QStringLiteral("Percorso non valido: ") + FlussoFilepath, QStringLiteral("InfoRivFlussoRename"));
        const QString nuovo = FlussoFilepath.left(FlussoFilepath.size() - 3) + QStringLiteral("ERR");
        if (nuovo == FlussoFilepath) {
            // Already its own ".ERR" name: deleting "the older one" would delete the file itself.
            if (!QFileInfo(FlussoFilepath).isFile())
                throw Fallimento(QStringLiteral("File non trovato: ") + FlussoFilepath, QStringLiteral("InfoRivFlussoRename"));
            return true;
        }
        // One step that replaces an older ".ERR" file: it is lost only when the new one takes its place.
        if (std::rename(QFile::encodeName(FlussoFilepath).constData(), QFile::encodeName(nuovo).constData()) != 0)
            throw erroreFile(QStringLiteral("Impossibile rinominare"), FlussoFilepath, QStringLiteral("InfoRivFlussoRename"));
        return true;
    });
}

bool CInfoRivReader::InfoRivFlussoRemove(const QString& FlussoFilepath)
{
    const QFileInfo info(FlussoFilepath);
    if (!info.exists() && !info.isSymLink())
        return false;
    QFile f(FlussoFilepath);
    if (!f.remove()) {
        ErrorReport(QStringLiteral("InfoRivFlussoRemove"), QString(),
                    Failure(QString::number(int(f.error())), QStringLiteral("Impossibile eliminare ") + FlussoFilepath + QStringLiteral(": ") + f.errorString(),
                            QStringLiteral("InfoRivFlussoRemove")));
        return false;
    }
    return true;
}

bool CInfoRivReader::ImportDataError(const QString& Messaggio, const QString& Data, const QString& Numero,
                                     const QString& TipoDocumento, const QString& BufferIn, bool TestataDocumento)
{
    DebugLog(QStringLiteral("** ") + Messaggio);
    DebugLog(QStringLiteral("** ") + BufferIn);
    Procedura("ImportDataError ", [&] {
        const QDate data = dataBolla(Data);
        if (!data.isValid())
            throw Fallimento(QStringLiteral("Data della bolla non valida: ") + Data, QStringLiteral("ImportDataError "));
        // Note numbers have 10 digits in the received files.
        if (Numero.size() > 10 || TipoDocumento.size() > 8)
            throw Fallimento(QStringLiteral("Numero o tipo della bolla troppo lungo: ") + Numero + QStringLiteral(" ") + TipoDocumento, QStringLiteral("ImportDataError "));
        mBolleErrate.append({data, Numero, TipoDocumento});
        mBolleNuove.clear();
        if (TestataDocumento)
            mErroreTestata = true;
        else
            mErroreRiga = true;
    });
    return true;
}

bool CInfoRivReader::SkipRecord(const QString& DataTest, const QString& TipoTest, const QString& NumeroTest, const QString&,
                                qint32 IDBolla, Connection& cn)
{
    if (mBolleErrate.isEmpty())
        return false;
    const QDate data = dataBolla(DataTest);
    if (!data.isValid()) {
        ErrorReport(QStringLiteral("SkipRecord"), QString(),
                    Fallimento(QStringLiteral("Data della bolla non valida: ") + DataTest, QStringLiteral("SkipRecord")));
        return false;
    }
    bool corrisponde = false;
    bool righeLette = false;
    for (const CInfoRivBollaErrata& b : mBolleErrate) {
        corrisponde = (TipoTest.isEmpty() || b.TipoBolla == TipoTest) && b.NumeroBolla == NumeroTest && b.DataBolla == data;
        if (!righeLette) {
            // The note's rows are the same for every row of the list: read once.
            // Without the rows the answer may import a note twice or drop its lines: the file is
            // not applied.
            const std::optional<bool> haRighe = Procedura("SkipRecord", std::nullopt, [&]() -> std::optional<bool> {
                return SulChiamante(cn, [&] {
                    return !ScalarOrThrow(cn, QStringLiteral("SELECT 1 FROM DocumentiRighe WHERE IDDocumento = ? LIMIT 1"), {IDBolla})
                                .isNull();
                });
            });
            if (!haRighe) {
                mImportFallito = true;
                return corrisponde;
            }
            righeLette = true;
            if (!*haRighe) {
                mBolleNuove.append(IDBolla);
                return false;
            }
            if (mBolleNuove.contains(IDBolla))
                return false;
        }
        if (corrisponde)
            return true;
    }
    return false;
}

bool CInfoRivReader::ImportInitialize()
{
    return Procedura("ImportInitialize ", false, [&] {
        mBolleErrate = QList<CInfoRivBollaErrata>();
        mBolleNuove = QList<qint32>();
        mEstrattiNuovi = QList<qint32>();
        mErroreTestata = false;
        return true;
    });
}

void CInfoRivReader::Eventi()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool CInfoRivReader::ImportInCorso()
{
    return sImportInCorso;
}

qint32 CInfoRivReader::ImportContatore(Connection& cn, const QString& contatore)
{
    try {
        return ContatoreNextOrThrow(cn, contatore);
    } catch (const Failure&) {
        mImportFallito = true;
        throw;
    }
}

void CInfoRivReader::ImportFallisce(const QString& descrizione)
{
    mImportFallito = true;
    throw Fallimento(descrizione, QStringLiteral("SaveToDB"));
}

bool CInfoRivReader::TurnoAttendi(Connection& cn)
{
    // The lock is the transaction's: it ends with the commit or the rollback of the run, also
    // when the program or its connection dies. Asked again and again so that the window stays
    // alive and the user may stop the wait.
    static const QString sql = QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext('ImportazioneInfoRiv'), 0)");
    QDeadlineTimer limite(kAttesaTurnoMs);
    bool annunciato = false;
    while (!ScalarOrThrow(cn, sql).toBool()) {
        if (!annunciato) {
            annunciato = true;
            InfoRivLogInfo(QStringLiteral("Importazione in corso su un'altra postazione: il file ") + mFilePathName +
                           QStringLiteral(" attende il suo termine"));
        }
        if (limite.hasExpired())
            throw Fallimento(QStringLiteral("Importazione in corso su un'altra postazione da oltre %1 minuti: il file ").arg(kAttesaTurnoMs / 60000) +
                                 mFilePathName + QStringLiteral(" non è stato importato"),
                             QStringLiteral("SaveToDB"));
        Eventi();
        if (mCancel)
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool CInfoRivReader::FileGiaImportato(Connection& cn, const QString& impronta)
{
    Query q(cn, QStringLiteral("SELECT DataImportazione, NomeFile FROM FlussiImportati WHERE IDDL = ? AND Impronta = decode(?, 'hex')"), {mIDDL, impronta});
    q.execOrThrow();
    if (!q.next())
        return false;
    mPrimaImportazione = q.value(0).toDateTime();
    const QString nome = QFileInfo(mFilePathName).fileName();
    const QString primo = q.value(1).toString();
    const QString testo = QStringLiteral("File già importato: ") + nome +
                          (primo == nome ? QString() : QStringLiteral(" (come ") + primo + QLatin1Char(')')) +
                          QStringLiteral(", il ") + mPrimaImportazione->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    DebugLog(QStringLiteral("** ") + testo + QStringLiteral(": ") + mFilePathName);
    InfoRivLogInfo(testo);
    InfoRivBolle::Avvisa(domande_, testo, vbInformation, QStringLiteral("Importazione InfoRiv"));
    return true;
}

qint32 CInfoRivReader::SaveToDB()
{
    // A window event during the run (the progress display lets them run) must not start a
    // second run beside the first.
    if (sImportInCorso) {
        ErrorReport(QStringLiteral("SaveToDB"), QStringLiteral("Importazione già in corso: il file ") + mFilePathName +
                                                    QStringLiteral(" non è stato importato"));
        return 2;
    }
    const ImportInCorsoGuardia guardia;
    gImportFallito = false;
    mImportFallito = false;
    mPrimaImportazione.reset();
    mBolleCreate.clear();

    // An empty file, or one of bytes that are no InfoRiv records, is refused, never taken as done.
    qint64 riconosciuti = 0;
    for (const auto& t : tables_)
        riconosciuti += std::max<qint64>(t->RecordCount(), 0);
    if (riconosciuti == 0) {
        const QString testo = QStringLiteral("Nessun record riconosciuto nel file ") + mFilePathName;
        ErrorReport(QStringLiteral("SaveToDB"), testo);
        InfoRivLogInfo(testo);
        return 2;
    }
    QString impronta;
    if (!Procedura("SaveToDB", false, [&] {
            impronta = improntaFile(mFilePathName);
            return true;
        }))
        return 2;

    Connection cn;
    if (!Procedura(NomeDettaglio{QStringLiteral("SaveToDB"), QStringLiteral("Impossibile aprire la connessione dell'importazione")}, false, [&] {
            cn.openOrThrow(DataConnectionString());
            cn.beginOrThrow();
            AttesaLungaImposta(cn);  // a long run waits for another workstation's locks longer than a window
            return true;
        }))
        return 2;

    using Caricatore = qint32 (*)(CInfoRivReader&, Connection&, qint32 IDDL, const QString& codice);
    struct Passo {
        const char* codice;  // nullptr: the lists of notes in error are prepared again
        Caricatore carica;
    };
    static constexpr Caricatore estratto = [](CInfoRivReader& r, Connection& c, qint32 dl, const QString& codice) {
        return r.EstrattoConto_Load(c, dl, codice);
    };
    // The run order: notes and their lines, returns, then statements, replies, messages,
    // error reports and publishers. Each group starts with lists of its own.
    static const Passo passi[] = {
        {"BC", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.BC_Load(c, dl); }},
        {"AP", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.AP_Load(c, dl); }},
        {"@AP", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.AP_Corvalli_Load(c, dl); }},
        {"FO", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.FO_Load(c, dl); }},
        {"@FO", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.FO_Corvalli_Load(c, dl); }},
        {"FB", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.FB_Load(c, dl); }},
        {"FU", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.FU_Load(c, dl); }},
        {"RR", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString& codice) { return r.RR_Load(c, dl, codice); }},
        {nullptr, nullptr},
        {"TD", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.TD_Load(c, dl); }},
        {"RD", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString& codice) { return r.RR_Load(c, dl, codice); }},
        {"RL", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString& codice) { return r.RL_Load(c, dl, codice); }},
        {"RC", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString& codice) { return r.RL_Load(c, dl, codice); }},
        {nullptr, nullptr},
        {"SA", estratto},
        {"SP", estratto},
        {"XD", estratto},
        {"XC", estratto},
        {"TE", estratto},
        {"FC", estratto},
        {"VE", estratto},
        {"VP", estratto},
        {"FR", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.FR_Load(c, dl); }},
        {"MB", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.MB_Load(c, dl); }},
        {"ER", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.ER_Load(c, dl); }},
        {"ED", [](CInfoRivReader& r, Connection& c, qint32 dl, const QString&) { return r.ED_Load(c, dl); }},
    };

    // Stopped by the user: nothing of the file stays. A stop that no loader saw (between steps)
    // leaves the same entry in the operations log as a loader's.
    auto interrotto = [&](bool annota) -> qint32 {
        cn.rollback();
        cn.close();
        if (annota)
            InfoRivLogInfo(kInterrotta);
        return 1;
    };
    auto fallito = [&](const Failure* errore) -> qint32 {
        cn.rollback();
        if (errore)
            ErrorReport(QStringLiteral("SaveToDB"), QString(), *errore);
        else
            ErrorReport(QStringLiteral("SaveToDB"));
        cn.close();
        return 2;
    };

    return Confine([&] {
        if (!TurnoAttendi(cn))
            return interrotto(true);
        if (FileGiaImportato(cn, impronta)) {
            cn.rollback();
            cn.close();
            return 0;
        }
        if (!ImportInitialize()) {
            ErrorReport(QStringLiteral("SaveToDB"), kBolleDuplicate);
            return fallito(nullptr);
        }
        for (const Passo& passo : passi) {
            Eventi();
            if (mCancel)
                return interrotto(true);
            if (!passo.codice) {
                if (!ImportInitialize())
                    ErrorReport(QStringLiteral("SaveToDB"), kBolleDuplicate);
                continue;
            }
            const QString codice = QString::fromLatin1(passo.codice);
            const CInfoRivTable* t = Table(codice);
            if (!t || t->RecordCount() <= 0)
                continue;
            const qint32 esito = passo.carica(*this, cn, mIDDL, codice);
            if (esito == 1)
                return interrotto(false);
            if (esito == 2)
                return fallito(nullptr);
        }
        Eventi();
        if (mCancel)
            return interrotto(true);
        if (gImportFallito || mImportFallito)
            return fallito(nullptr);
        // With the file's changes: the same bytes for this distributor are not applied again.
        ExecOrThrow(cn, QStringLiteral("INSERT INTO FlussiImportati (IDDL, Impronta, NomeFile, DataImportazione) VALUES (?, decode(?, 'hex'), ?, ?)"),
                    {mIDDL, impronta, QFileInfo(mFilePathName).fileName().left(255), Clock::now()});
        cn.commitOrThrow();
        // A new shop's tables get their statistics before its first sales; a failure here
        // leaves the import as it is.
        Query(cn, QStringLiteral("SELECT statistiche_vendita_prime()")).exec();
        cn.close();
        return 0;
    }, [&](const Failure& f) {
        return fallito(&f);
    });
}
