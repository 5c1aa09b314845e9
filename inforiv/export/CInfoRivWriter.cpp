#include "inforiv/export/CInfoRivWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "documents/engine/DocumentiInvio.h"
#include "inforiv/export/TracciatiUscita.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/ChiaviArray.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/RecordInUso.h"

void FileUscita::Print(const QString& record)
{
    const QByteArray riga = RigaUscita(record);
    if (file_.write(riga) != riga.size())
        throw Fallimento(QStringLiteral("Impossibile scrivere il file ") + file_.fileName() + QStringLiteral(": ") + file_.errorString(),
                         QStringLiteral("FileUscita"));
    ++righe_;
}

namespace {

// The run's codes, which every record may carry.
struct Codici {
    const QString& CodiceEdicola;
    const QString& CodiceFIEGDL;
};

// The rows of a selection, read to the end before any record is written: the dependent writers
// run their own statements on the same connection.
QList<ValoriUscita> Righe(Connection& cn, const QString& sql, const QVariantList& valori, const Codici& codici)
{
    Query q(cn, sql, valori);
    q.execOrThrow();
    QList<ValoriUscita> righe;
    const int colonne = q.columnCount();
    // The names once for all the rows; the run's codes after the columns, in their place when a
    // column has the same name.
    auto nomi = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < colonne; ++i)
        nomi->insert(q.columnName(i).toLower(), i);
    nomi->insert(QStringLiteral("codiceedicola"), colonne);
    nomi->insert(QStringLiteral("codicefiegdl"), colonne + 1);
    const ValoriUscita::Colonne comuni = std::move(nomi);
    while (q.next()) {
        QVariantList riga;
        riga.reserve(colonne + 2);
        for (int i = 0; i < colonne; ++i)
            riga.append(q.value(i));
        riga.append(codici.CodiceEdicola);
        riga.append(codici.CodiceFIEGDL);
        righe.append(ValoriUscita(comuni, std::move(riga)));
    }
    return righe;
}

qint32 Chiave(const ValoriUscita& v, const char* colonna)
{
    bool ok = false;
    const qint32 k = v.get(colonna).toInt(&ok);
    if (!ok)
        throw Fallimento(QStringLiteral("Chiave mancante: ") + QString::fromLatin1(colonna), QStringLiteral("CInfoRivWriter"));
    return k;
}

using Segnatore = void (*)(Connection&, const QList<qint32>&, const QDateTime&);

// The stamps of the tables that are no documents; the table and key names are the writer's own.
template <const char* Tabella, const char* Colonna>
void SegnaTabella(Connection& cn, const QList<qint32>& chiavi, const QDateTime& quando)
{
    if (chiavi.isEmpty())
        return;
    const int fatte = ExecOrThrow(cn,
                                  QStringLiteral("UPDATE %1 SET InfoRivDataInvio = ? WHERE %2 = ANY(?::integer[])")
                                      .arg(QLatin1String(Tabella), QLatin1String(Colonna)),
                                  {quando, ChiaviArray(chiavi)});
    if (fatte != chiavi.size())
        throw Fallimento(QStringLiteral("Marcate come inviate %1 righe invece di %2").arg(fatte).arg(chiavi.size()),
                         QLatin1String(Tabella));
}

constexpr char kMancanze[] = "MancanzeEccedenze", kIDMancanza[] = "IDMancanzaEccedenza";
constexpr char kMessaggi[] = "Messaggi", kIDMessaggio[] = "IDMessaggio";
constexpr char kRilevamenti[] = "Rilevamenti", kIDRilevamento[] = "IDRilevamento";
constexpr char kRifornimenti[] = "Rifornimenti", kIDRifornimento[] = "IDRifornimento";
constexpr char kVariazioni[] = "VariazioniServizio", kIDVariazione[] = "IDVariazioneServizio";
constexpr char kPagamenti[] = "Pagamenti", kIDPagamento[] = "IDPagamento";

// One record writer: the selection (its rows locked until the run ends), per row the values
// the writer adds, the record, the dependent records; then the stamps of the rows written.
struct Scrittura {
    const char* nome;
    const TracciatoUscita& tracciato;
    const char* chiave;
    Segnatore segna;
};

template <class Aggiungi, class Dopo>
bool Scrivi(const Scrittura& s, Connection& cn, FileUscita& nfile, const Codici& codici, const QString& sql,
            const QVariantList& valori, Aggiungi&& aggiungi, Dopo&& dopo)
{
    return Procedura(s.nome, false, [&] {
        QList<ValoriUscita> righe = Righe(cn, sql, valori, codici);
        QList<qint32> scritte;
        scritte.reserve(righe.size());
        for (ValoriUscita& v : righe) {
            aggiungi(v);
            nfile.Print(RecordFormat(s.tracciato, v));
            scritte.append(Chiave(v, s.chiave));
            if (!dopo(v))
                throw Fallimento(QStringLiteral("Record dipendenti non scritti"), QString::fromLatin1(s.nome));
        }
        s.segna(cn, scritte, Clock::now());
        return true;
    });
}

template <class Aggiungi>
bool Scrivi(const Scrittura& s, Connection& cn, FileUscita& nfile, const Codici& codici, const QString& sql,
            const QVariantList& valori, Aggiungi&& aggiungi)
{
    return Scrivi(s, cn, nfile, codici, sql, valori, std::forward<Aggiungi>(aggiungi), [](const ValoriUscita&) { return true; });
}

bool Scrivi(const Scrittura& s, Connection& cn, FileUscita& nfile, const Codici& codici, const QString& sql, const QVariantList& valori)
{
    return Scrivi(s, cn, nfile, codici, sql, valori, [](ValoriUscita&) {});
}

// The distributor's document types of the group, as bound integers. A failed lookup is a failure
// of the writer, never a list without types.
QList<qint32> TipiDelGruppo(Connection& cn, const QString& gruppo, qint32 IDDL)
{
    const QString elenco = GetIDTipoDocumentoInStr(cn, gruppo, IDDL);
    if (!elenco.isEmpty() && !elenco.endsWith(QLatin1Char(',')))
        throw Fallimento(QStringLiteral("Tipi documento ") + gruppo + QStringLiteral(" non letti"), QStringLiteral("GetIDTipoDocumentoInStr"));
    QList<qint32> tipi;
    for (const QString& parte : elenco.split(QLatin1Char(','), Qt::SkipEmptyParts))
        tipi.append(parte.toInt());
    return tipi;
}

QString Segnaposti(qsizetype n)
{
    QStringList p;
    for (qsizetype i = 0; i < n; ++i)
        p.append(QStringLiteral("?"));
    return p.join(QStringLiteral(", "));
}

// The notes of a group still to send: of the distributor, closed (the flag's column), unstamped,
// of one of its types of the group. A distributor without types of the group has none to send.
bool ScriviBolle(const Scrittura& s, Connection& cn, FileUscita& nfile, const Codici& codici, qint32 IDDL, const char* gruppo,
                 const char* flag, const QString& colonne,
                 const std::function<void(ValoriUscita&)>& aggiungi, const std::function<bool(const ValoriUscita&)>& dopo)
{
    QList<qint32> tipi;
    if (!Procedura(s.nome, false, [&] {
            tipi = TipiDelGruppo(cn, QString::fromLatin1(gruppo), IDDL);
            return true;
        }))
        return false;
    if (tipi.isEmpty())
        return true;
    QVariantList valori{IDDL};
    for (qint32 t : tipi)
        valori.append(t);
    const QString sql = QStringLiteral("SELECT %1 FROM Documenti d WHERE d.IDFornitore = ? AND d.%2 AND d.InfoRivDataInvio IS NULL "
                                       "AND d.IDTipoDocumento IN (%3) ORDER BY d.Numero, d.Data, d.IDDocumento FOR UPDATE")
                            .arg(colonne, QLatin1String(flag), Segnaposti(tipi.size()));
    return Scrivi(s, cn, nfile, codici, sql, valori, aggiungi, dopo);
}

// The note type's InfoRiv code in the notes' own selection, not one lookup per note; the empty
// text when the type has none.
const QString kTipoBollaInfoRiv = QStringLiteral(
    "COALESCE((SELECT t.TipoBollaInforiv FROM TipiDocumento t WHERE t.IDTipoDocumento = d.IDTipoDocumento), '') AS TipoBollaInfoRiv");

}  // namespace

// ---- Lookups

QString CausaleResaGet(Connection& cn, qint32 IDCausale)
{
    return Procedura("CausaleResaGet", QString(), [&] {
        return SulChiamante(cn, [&] {
            return ScalarOrThrow(cn, QStringLiteral("SELECT Descrizione FROM Causali WHERE IDCausale = ?"), {IDCausale}).toString();
        });
    });
}

QString TipoDocumentoBollaInfoRivGet(Connection& cn, qint32 IDTipoDocumento)
{
    return Procedura("TipoDocumentoBollaInfoRivGet", QString(), [&] {
        return SulChiamante(cn, [&] {
            return ScalarOrThrow(cn, QStringLiteral("SELECT TipoBollaInforiv FROM TipiDocumento WHERE IDTipoDocumento = ?"),
                                 {IDTipoDocumento})
                .toString();
        });
    });
}

bool TotaliDocumentoGet(Connection& cn, qint32 IDDocumento, Decimale& TotDocumento, qint32& TotCopie)
{
    return Procedura("TotaliDocumentoGet", false, [&] {
        return SulChiamante(cn, [&] {
            Query q(cn, QStringLiteral("SELECT Qta, Copie, PrezzoNetto FROM vDettaglioRigaDocumento WHERE IDDocumento = ?"), {IDDocumento});
            q.execOrThrow();
            Decimale totale;
            qint64 copie = 0;
            bool righe = false;
            while (q.next()) {
                righe = true;
                // Copies as a whole number, half to even, like the net price they multiply.
                const qint64 c = (Decimale::fromVariant(q.value(0)) + Decimale::fromVariant(q.value(1))).arrotondato(0).toString().toLongLong();
                copie += c;
                if (copie > 2147483647LL || copie < -2147483648LL)
                    throw Fallimento(QStringLiteral("Totale copie fuori intervallo"), QStringLiteral("TotaliDocumentoGet"));
                totale = totale + Decimale::fromVariant(q.value(2)) * Decimale::fromInt(c);
            }
            if (!righe)
                return false;
            // An amount to the cent, as every total of money is.
            TotDocumento = totale.centesimi();
            TotCopie = qint32(copie);
            return true;
        });
    });
}

// ---- Record writers

bool CInfoRivWriter::BC_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"BC_Write", TracciatiUscita::BC, "IDDocumento", &DocumentiInvioSegna};
    return ScriviBolle(
        s, cn, nfile, {CodiceEdicola, CodiceFIEGDL}, IDDL, "BC", "FlagRegistrata",
        QStringLiteral("d.IDDocumento, d.IDTipoDocumento, d.Data, d.Numero, d.Descrizione, d.TotaleBolla, d.TotaleCopie, "
                       "d.ValoreBolla, d.TotaleFIEG, d.TotaleAltri, d.NumeroPacchi, d.NumeroCeste, d.Note, ") +
            kTipoBollaInfoRiv,
        [&](ValoriUscita& v) {
            Decimale valore;
            qint32 copie = 0;
            if (TotaliDocumentoGet(cn, Chiave(v, "IDDocumento"), valore, copie)) {
                v.set(QStringLiteral("TotDocumento"), valore.toString());
                v.set(QStringLiteral("TotCopie"), copie);
            } else {
                v.set(QStringLiteral("TotDocumento"), v.get("TotaleBolla"));
                v.set(QStringLiteral("TotCopie"), v.get("TotaleCopie"));
            }
        },
        [&](const ValoriUscita& v) {
            const qint32 nota = Chiave(v, "IDDocumento");
            return ME_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL, nota) && MR_Write(cn, nfile, CodiceEdicola, IDDL, nota, CodiceFIEGDL);
        });
}

bool CInfoRivWriter::ME_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL,
                              qint32 IDBolla)
{
    static const Scrittura s{"ME_Write", TracciatiUscita::ME, "IDMancanzaEccedenza", &SegnaTabella<kMancanze, kIDMancanza>};
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT v.* FROM vMancanzeEccedenze v "
                                 "JOIN MancanzeEccedenze b ON b.IDMancanzaEccedenza = v.IDMancanzaEccedenza "
                                 "WHERE b.IDDL = ? AND b.InfoRivDataInvio IS NULL AND b.DataRisposta IS NULL "
                                 "AND b.TipoRichiesta IN ('M', 'E') AND v.FlagRegistrata AND b.IDDocumento = ? "
                                 "ORDER BY b.IDMancanzaEccedenza FOR UPDATE OF b"),
                  {IDDL, IDBolla});
}

bool CInfoRivWriter::MR_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, qint32 IDBolla,
                              const QString& CodiceFIEGDL)
{
    static const Scrittura s{"MR_Write", TracciatiUscita::MR, "IDMessaggio", &SegnaTabella<kMessaggi, kIDMessaggio>};
    const QString nota = IDBolla != 0 ? QStringLiteral("AND b.Riferito = 'B' AND b.IDBolla = ? ") : QString();
    QVariantList valori{IDDL};
    if (IDBolla != 0)
        valori.append(IDBolla);
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT v.* FROM vMessaggi v JOIN Messaggi b ON b.IDMessaggio = v.IDMessaggio "
                                 "WHERE b.IDDL = ? AND b.TipoMessaggio = 'MR' AND b.InfoRivDataInvio IS NULL ") +
                      nota + QStringLiteral("ORDER BY b.IDMessaggio FOR UPDATE OF b"),
                  valori);
}

bool CInfoRivWriter::TR_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"TR_Write", TracciatiUscita::TR, "IDDocumento", &DocumentiInvioSegna};
    return ScriviBolle(
        s, cn, nfile, {CodiceEdicola, CodiceFIEGDL}, IDDL, "RI", "FlagRegistrataResa",
        QStringLiteral("d.IDDocumento, d.IDTipoDocumento, d.Data, d.Numero, d.Descrizione, d.TotaleCopie, d.TotaleBolla, "
                       "d.ValoreBolla, d.TotaleFIEG, d.TotaleAltri, d.ValoreBuoni, d.NumeroPacchi, d.NumeroCeste, d.Note, ") +
            kTipoBollaInfoRiv,
        [](ValoriUscita&) {},
        [&](const ValoriUscita& v) { return RI_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL, Chiave(v, "IDDocumento")); });
}

bool CInfoRivWriter::RI_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL,
                              qint32 IDBollaReso)
{
    static const Scrittura s{"RI_Write", TracciatiUscita::RI, "IDDocumentoRiga", &DocumentiRigheInvioSegna};
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  // The reason's description in the same selection, not one lookup per row.
                  QStringLiteral("SELECT v.*, v.PrezzoNetto * v.Qta AS Importo, "
                                 "COALESCE((SELECT c.Descrizione FROM Causali c WHERE c.IDCausale = v.IDCausaleMovimento), '') "
                                 "AS DescrizioneCausale FROM vRese v "
                                 "JOIN DocumentiRighe b ON b.IDDocumentoRiga = v.IDDocumentoRiga "
                                 "WHERE v.IDFornitore = ? AND b.Qta <> 0 AND b.IDDocumento = ? "
                                 "ORDER BY b.NumeroRiga, b.IDDocumentoRiga FOR UPDATE OF b"),
                  {IDDL, IDBollaReso}, [&](ValoriUscita& v) {
                      if (v.get("IDCausaleMovimento").isNull())
                          throw Fallimento(QStringLiteral("Causale mancante"), QStringLiteral("RI_Write"));
                  });
}

bool CInfoRivWriter::RA_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"RA_Write", TracciatiUscita::RA, "IDRilevamento", &SegnaTabella<kRilevamenti, kIDRilevamento>};
    // An unanswered survey holds the empty date and the empty time; a count at 00:00 looks the same.
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT v.* FROM vRilevamenti v JOIN Rilevamenti b ON b.IDRilevamento = v.IDRilevamento "
                                 "WHERE b.IDDL = ? AND b.InfoRivDataInvio IS NULL AND b.Spedito = 0 "
                                 "AND b.DataRilevamento <> ? AND b.OraRilevamento <> ? "
                                 "ORDER BY b.IDRilevamento FOR UPDATE OF b"),
                  {IDDL, QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(0, 0))});
}

bool CInfoRivWriter::RF_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"RF_Write", TracciatiUscita::RF, "IDRifornimento", &SegnaTabella<kRifornimenti, kIDRifornimento>};
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT v.* FROM vRifornimentiArretrati v JOIN Rifornimenti b ON b.IDRifornimento = v.IDRifornimento "
                                 "WHERE b.IDDL = ? AND b.InfoRivDataInvio IS NULL AND b.DataRisposta IS NULL "
                                 "ORDER BY b.IDRifornimento FOR UPDATE OF b"),
                  {IDDL});
}

bool CInfoRivWriter::VA_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"VA_Write", TracciatiUscita::VA, "IDVariazioneServizio", &SegnaTabella<kVariazioni, kIDVariazione>};
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT v.* FROM vVariazioniServizio v "
                                 "JOIN VariazioniServizio b ON b.IDVariazioneServizio = v.IDVariazioneServizio "
                                 "WHERE b.IDDL = ? AND b.InfoRivDataInvio IS NULL ORDER BY b.IDVariazioneServizio FOR UPDATE OF b"),
                  {IDDL});
}

bool CInfoRivWriter::VE_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"VE_Write", TracciatiUscita::VE, "IDDocumentoRiga", &DocumentiRigheInvioSegna};
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT r.IDDocumentoRiga, d.IDDocumento, d.IDTipoDocumento, d.Data, r.IDUscita, r.DataOraVendita, "
                                 "r.Descrizione, r.Qta, r.PrezzoCopertina, r.PrezzoCopertina * r.Qta AS Totale, u.IDProdotto, u.IDDL "
                                 "FROM DocumentiRighe r JOIN Documenti d ON d.IDDocumento = r.IDDocumento "
                                 "JOIN Uscite u ON u.IDUscita = r.IDUscita "
                                 "WHERE d.IDTipoDocumento = ? AND r.InfoRivDataInvio IS NULL AND u.IDProdotto IS NOT NULL AND u.IDDL = ? "
                                 "ORDER BY r.IDDocumentoRiga FOR UPDATE OF r"),
                  {7, IDDL});
}

bool CInfoRivWriter::PA_Write(Connection& cn, FileUscita& nfile, const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL)
{
    static const Scrittura s{"PA_Write", TracciatiUscita::PA, "IDPagamento", &SegnaTabella<kPagamenti, kIDPagamento>};
    return Scrivi(s, cn, nfile, {CodiceEdicola, CodiceFIEGDL},
                  QStringLiteral("SELECT v.* FROM vPagamenti v JOIN Pagamenti b ON b.IDPagamento = v.IDPagamento "
                                 "WHERE b.IDDL = ? AND b.InfoRivDataInvio IS NULL ORDER BY b.IDPagamento FOR UPDATE OF b"),
                  {IDDL});
}

// ---- The file run

namespace {

// Gives the temporary file its name unless a file of that name exists: that one is never replaced.
bool NomeDefinitivo(const QString& temporaneo, const QString& nome, QString* errore)
{
    const QByteArray da = QFile::encodeName(temporaneo), a = QFile::encodeName(nome);
    if (::renameat2(AT_FDCWD, da.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *errore = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // A file system without that rename: a hard link does not replace either.
    if (::link(da.constData(), a.constData()) == 0) {
        ::unlink(da.constData());
        return true;
    }
    *errore = QString::fromLocal8Bit(strerror(errno));
    return false;
}

// A name or a removal in the folder lasts once the folder itself is on disk.
void CartellaSincronizza(const QString& cartella)
{
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary name of a run's file: its own name, the run's token, ".tmp". No run sends such
// a name; the token is the key of the run's row in FlussiScritti.
const QRegularExpression& NomeTemporaneo()
{
    static const QRegularExpression r(QStringLiteral("^(.+)\\.([0-9a-f]{32})\\.tmp$"));
    return r;
}

// The same file under its path still (not one removed and made again meanwhile).
bool StessoFile(int fd, const QString& path)
{
    struct stat aperto {}, nome {};
    return ::fstat(fd, &aperto) == 0 && ::stat(QFile::encodeName(path).constData(), &nome) == 0 && aperto.st_dev == nome.st_dev &&
           aperto.st_ino == nome.st_ino;
}

// A run's file under its temporary name, locked while the run holds it open: a lock ends with
// the process, so a file nobody holds belongs to a run that is over.
struct Temporaneo {
    QString path;
    QString token;
    int fd = -1;
    Temporaneo() = default;
    Temporaneo(const Temporaneo&) = delete;
    Temporaneo& operator=(const Temporaneo&) = delete;
    ~Temporaneo() { chiudi(); }
    void chiudi()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

void TemporaneoCrea(Temporaneo& t, const QString& nome)
{
    // Another run may be removing a file left by a run that is over just as this one makes its
    // own: locked, the file is still the one under the name, or a new one is made.
    for (int tentativi = 0; tentativi < 10; ++tentativi) {
        t.token = QUuid::createUuid().toString(QUuid::Id128);
        t.path = nome + QLatin1Char('.') + t.token + QStringLiteral(".tmp");
        t.fd = ::open(QFile::encodeName(t.path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (t.fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        if (::flock(t.fd, LOCK_EX) == 0 && StessoFile(t.fd, t.path))
            return;
        t.chiudi();
    }
    throw Fallimento(QStringLiteral("Impossibile creare il file ") + nome + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)),
                     QStringLiteral("InfoRivWrite"));
}

// The files that runs left under their temporary name in the folder: one whose run committed
// its stamps takes its name, so its rows are sent once; one whose run did not is deleted, its
// rows are still pending. Files of runs still going on are left alone.
void TemporaneiCompleta(const QString& cartella)
{
    const QStringList nomi = QDir(cartella).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::unique_ptr<Connection> cn;
    for (const QString& n : nomi) {
        const QRegularExpressionMatch m = NomeTemporaneo().match(n);
        if (!m.hasMatch())
            continue;
        const QString path = cartella + QLatin1Char('/') + n;
        const QString finale = cartella + QLatin1Char('/') + m.captured(1);
        Temporaneo t;
        t.path = path;
        t.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (t.fd < 0 || ::flock(t.fd, LOCK_EX | LOCK_NB) != 0 || !StessoFile(t.fd, path))
            continue;
        if (!cn) {
            cn = std::make_unique<Connection>();
            cn->openOrThrow(DataConnectionString());
        }
        // The token's row, claimed: a run whose commit is still under way is waited for; a row
        // there is a run that committed; a claim that succeeds means that run never will.
        cn->beginOrThrow();
        const bool scritto = ExecOrThrow(*cn,
                                         QStringLiteral("INSERT INTO FlussiScritti (Token, IDDL, NomeFile, DataScrittura) "
                                                        "VALUES (CAST(? AS uuid), 0, ?, localtimestamp) ON CONFLICT (Token) DO NOTHING"),
                                         {m.captured(2), m.captured(1).left(255)}) == 0;
        if (scritto) {
            cn->rollback();
            QString errore;
            if (!NomeDefinitivo(path, finale, &errore))
                throw Fallimento(QStringLiteral("Impossibile dare il nome ") + finale + QStringLiteral(" al file ") + path +
                                     QStringLiteral(", già registrato come scritto: ") + errore,
                                 QStringLiteral("InfoRivWrite"));
            LogInfoRivWrite(QStringLiteral("Completato il file ") + finale + QStringLiteral(", lasciato da un'esecuzione interrotta"));
        } else {
            const bool eliminato = ::unlink(QFile::encodeName(path).constData()) == 0;
            const int err = errno;
            cn->rollback();
            if (!eliminato)
                throw Fallimento(QStringLiteral("Impossibile eliminare ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(err)),
                                 QStringLiteral("InfoRivWrite"));
            DebugLog(QStringLiteral("Eliminato il file ") + path + QStringLiteral(" di un'esecuzione interrotta prima del suo termine"));
        }
        CartellaSincronizza(cartella);
    }
}

// The files left in the folder are dealt with; a failure is reported and the run goes on.
void TemporaneiCompletaOSegnala(const QString& cartella)
{
    Procedura(NomeDettaglio{QStringLiteral("InfoRivWrite"), cartella}, false, [&] {
        TemporaneiCompleta(cartella);
        return true;
    });
}

}  // namespace

bool CInfoRivWriter::InfoRivWrite(const QString& CodiceEdicola, qint32 IDDL, const QString& CodiceFIEGDL, const QString& OutputFilePathName)
{
    const QFileInfo info(OutputFilePathName);
    if (!info.dir().exists())
        throw Fallimento(QStringLiteral("La cartella del file ") + OutputFilePathName + QStringLiteral(" non esiste"),
                         QStringLiteral("InfoRivWrite"));
    const QString cartella = info.absolutePath();
    // First what earlier runs left: a file completed now may take the name asked for.
    TemporaneiCompletaOSegnala(cartella);
    const QFileInfo attuale(info.absoluteFilePath());
    if (attuale.exists() || attuale.isSymLink())
        throw Fallimento(QStringLiteral("Il file ") + OutputFilePathName + QStringLiteral(" esiste già: non viene sostituito"),
                         QStringLiteral("InfoRivWrite"));
    Temporaneo t;
    TemporaneoCrea(t, info.absoluteFilePath());
    QFile file;
    if (!file.open(t.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        ::unlink(QFile::encodeName(t.path).constData());
        throw Fallimento(QStringLiteral("Impossibile creare il file ") + OutputFilePathName + QStringLiteral(": ") + file.errorString(),
                         QStringLiteral("InfoRivWrite"));
    }

    // The file is complete on disk before the commit, and takes its name only after it: a run
    // stopped in between leaves it under the temporary name with its row in FlussiScritti, and
    // the next run gives it its name.
    enum class Fase { Scrittura, Commit, Nome };
    Fase fase = Fase::Scrittura;
    Connection cn;
    const bool ok = Procedura(NomeDettaglio{QStringLiteral("InfoRivWrite"), OutputFilePathName}, false, [&] {
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        AttesaLungaImposta(cn);  // another workstation's run on the same distributor is waited for
        FileUscita nfile(file);
        const bool scritti = BC_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             TR_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             RA_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             RF_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             VA_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             VE_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             PA_Write(cn, nfile, CodiceEdicola, IDDL, CodiceFIEGDL) &&
                             MR_Write(cn, nfile, CodiceEdicola, IDDL, 0, CodiceFIEGDL);
        if (!scritti)
            throw Fallimento(QStringLiteral("File non scritto"), QStringLiteral("InfoRivWrite"));
        // A file without lines stamped nothing: left over, it is only deleted.
        if (nfile.Righe() > 0)
            ExecOrThrow(cn, QStringLiteral("INSERT INTO FlussiScritti (Token, IDDL, NomeFile, DataScrittura) VALUES (CAST(? AS uuid), ?, ?, ?)"),
                        {t.token, IDDL, info.fileName().left(255), Clock::now()});
        if (!file.flush() || ::fsync(t.fd) != 0)
            throw Fallimento(QStringLiteral("Impossibile scrivere il file: ") + file.errorString(), QStringLiteral("InfoRivWrite"));
        file.close();
        fase = Fase::Commit;
        cn.commitOrThrow();
        fase = Fase::Nome;
        QString errore;
        if (!NomeDefinitivo(t.path, OutputFilePathName, &errore))
            throw Fallimento(QStringLiteral("Impossibile dare al file il nome ") + OutputFilePathName + QStringLiteral(": ") + errore +
                                 QStringLiteral("; la prossima esecuzione lo completa"),
                             QStringLiteral("InfoRivWrite"));
        CartellaSincronizza(cartella);
        return true;
    });
    if (ok)
        return true;
    file.close();
    if (cn.inTransaction())
        cn.rollback();
    cn.close();
    switch (fase) {
    case Fase::Scrittura:
        ::unlink(QFile::encodeName(t.path).constData());
        return false;
    case Fase::Commit:
        // The commit may have been made with only its answer lost: its row tells, now or at the
        // next run.
        t.chiudi();
        TemporaneiCompletaOSegnala(cartella);
        return QFileInfo::exists(OutputFilePathName);
    case Fase::Nome:
        break;  // stamped and on disk: the next run gives it its name
    }
    return false;
}
