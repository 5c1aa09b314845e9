#include "exchange/flussi/ControlliFlussi.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Procedura.h"
#include "core/lookups/Lookups.h"
#include "inforiv/InfoRivTracciati.h"
#include "inforiv/lookups/Distributori.h"
#include "parties/InfoRivCartelle.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"

namespace {

QString senzaBlanchiFinali(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// The file's path with "ERR" for its last three characters, replacing a file of that name.
bool mettiDaParte(const QString& FilePath, const QString& procedura = QStringLiteral("Errore nel contrllo codice Fieg"))
{
    const QString nuovo = FilePath.left(FilePath.size() - 3) + kFlussoErr;
    if (std::rename(QFile::encodeName(FilePath).constData(), QFile::encodeName(nuovo).constData()) == 0)
        return true;
    ErrorReport(procedura,
                QStringLiteral("Impossibile rinominare ") + FilePath + QStringLiteral(" in ") + nuovo + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// Copies the file into the folder under its name; a file of that name there is never replaced.
void copiaSenzaSostituire(const QString& da, const QString& cartella, const QString& nome)
{
    QFile in(da);
    if (!in.open(QIODevice::ReadOnly))
        throw Fallimento(QStringLiteral("Impossibile leggere ") + da + QStringLiteral(": ") + in.errorString(), QStringLiteral("FlussoCodiceFIEGCheck"));
    QTemporaryFile tmp(cartella + QStringLiteral("/.") + nome + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        throw Fallimento(QStringLiteral("Impossibile scrivere in ") + cartella + QStringLiteral(": ") + tmp.errorString(),
                         QStringLiteral("FlussoCodiceFIEGCheck"));
    char buf[64 * 1024];
    qint64 n = 0;
    while ((n = in.read(buf, sizeof buf)) > 0)
        if (tmp.write(buf, n) != n)
            throw Fallimento(QStringLiteral("Impossibile scrivere in ") + cartella + QStringLiteral(": ") + tmp.errorString(),
                             QStringLiteral("FlussoCodiceFIEGCheck"));
    if (n < 0 || !tmp.flush())
        throw Fallimento(QStringLiteral("Impossibile copiare ") + da, QStringLiteral("FlussoCodiceFIEGCheck"));
    // rename of a temporary file does not replace an existing one.
    if (!tmp.rename(cartella + QLatin1Char('/') + nome))
        throw Fallimento(QStringLiteral("Impossibile copiare ") + da + QStringLiteral(" in ") + cartella + QStringLiteral(": ") + tmp.errorString(),
                         QStringLiteral("FlussoCodiceFIEGCheck"));
    tmp.setAutoRemove(false);
}

}  // namespace

void FlussoMessoDaParteSegnala(const QString& FilePath, const QString& perche, const QString& procedura, const MsgAddFn& MsgAdd)
{
    const QString testo = QStringLiteral("Flusso ") + QFileInfo(FilePath).fileName() + QStringLiteral(" rinominato in .ERR: ") + perche;
    if (MsgAdd)
        MsgAdd(testo);
    ErrorReport(procedura, testo + QStringLiteral(" (") + FilePath + QLatin1Char(')'));
}

bool FlussoMettiDaParte(const QString& FilePath, const QString& perche, const QString& procedura, const MsgAddFn& MsgAdd)
{
    if (!mettiDaParte(FilePath, procedura))
        return false;
    FlussoMessoDaParteSegnala(FilePath, perche, procedura, MsgAdd);
    return true;
}

qsizetype FlussoRigaMassima()
{
    static const qsizetype n = [] {
        int quanti = 0;
        const InfoRivTracciato* t = InfoRivTracciati(&quanti);
        qsizetype piuLungo = 0;
        for (int i = 0; i < quanti; ++i) {
            piuLungo = std::max<qsizetype>(piuLungo, t[i].lunghezzaMax);
            for (int c = 0; c < t[i].numeroCampi; ++c)
                piuLungo = std::max<qsizetype>(piuLungo, t[i].campi[c].a);
        }
        // Room for blanks a distributor's program adds at the end of its lines.
        return piuLungo + 512;
    }();
    return n;
}

namespace {

// The distinct lines met so far, without holding them all: each is known by a 64-bit hash and
// where its bytes are, in memory while a budget lasts, then in the file itself, read back when
// a hash matches. A repeat is always confirmed byte for byte. The table has a bound: once it is
// full, a line not met before is no longer remembered, so that its own repeats further on are
// kept rather than dropped (a line is never dropped unless it is known to repeat one).
class RigheViste {
public:
    // The most slots: 16 bytes each, 16 MB in all; three quarters of them hold lines.
    static constexpr size_t kSlotMassimi = size_t(1) << 20;

    // The file is kept open: once rewritten, its path names the new content.
    explicit RigheViste(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw Fallimento(QStringLiteral("Impossibile leggere ") + path + QStringLiteral(": ") + file_.errorString(),
                             QStringLiteral("FlussoCaratteriCheck"));
        // Sized once for a file of ordinary lines: growing by copies costs more than the check.
        const qint64 dimensione = file_.size();
        arena_.reserve(qsizetype(std::min<qint64>(dimensione, kArena)));
        size_t n = 1024;
        while (n < size_t(std::min<qint64>(dimensione / 48, qint64(1) << 18)))
            n *= 2;
        slot_.resize(n);
    }

    // Where the equal line met before is (its place, stable for the whole check), or 0 after
    // adding this one (at offset in the file) or, with the table full, after leaving it out.
    quint64 trova(const QByteArray& chiave, qint64 offset)
    {
        if (usati_ * 4 >= slot_.size() * 3 && slot_.size() < kSlotMassimi)
            cresci();
        const quint64 h = qHashBits(chiave.constData(), size_t(chiave.size()), seme_) & ~kScartata;
        const size_t maschera = slot_.size() - 1;
        for (size_t i = size_t(h) & maschera;; i = (i + 1) & maschera) {
            Slot& s = slot_[i];
            if (s.libero()) {
                if (usati_ * 4 >= slot_.size() * 3) {
                    ++fuori_;
                    return 0;
                }
                const bool inMemoria = arena_.size() + chiave.size() < kArena;
                s.h = h;
                s.dove = (quint64(inMemoria ? arena_.size() : offset) << 24) | quint64(chiave.size() + 1) | (inMemoria ? 0 : kNelFile);
                if (inMemoria)
                    arena_.append(chiave);
                ++usati_;
                return 0;
            }
            if ((s.h & ~kScartata) == h && s.lunghezza() == chiave.size() && uguale(s, chiave)) {
                primaVolta_ = !(s.h & kScartata);
                s.h |= kScartata;
                return s.dove;
            }
        }
    }

    // Whether the line trova last found had been dropped before.
    bool giaScartata() const { return !primaVolta_; }
    // The lines not remembered since the table filled up.
    qint64 fuori() const { return fuori_; }

    // The bytes of a line found by trova.
    QByteArray testo(quint64 dove) { return leggi(Slot{0, dove}); }

private:
    static constexpr qsizetype kArena = qsizetype(1) << 20;
    static constexpr quint64 kNelFile = quint64(1) << 63;
    static constexpr quint64 kScartata = quint64(1) << 63;  // in h: the line has repeated
    // 16 bytes: the table is most of what a file of distinct lines costs. dove packs the place
    // (39 bits, in the arena or, with kNelFile, in the file) and the length plus one (24 bits,
    // far more than a line may have; 0 marks a free slot).
    struct Slot {
        quint64 h = 0;
        quint64 dove = 0;
        bool libero() const { return (dove & 0xffffff) == 0; }
        qsizetype lunghezza() const { return qsizetype(dove & 0xffffff) - 1; }
        qint64 posto() const { return qint64((dove & ~kNelFile) >> 24); }
        bool nelFile() const { return dove & kNelFile; }
    };

    QByteArray leggi(const Slot& s)
    {
        if (!s.nelFile())
            return arena_.mid(s.posto(), s.lunghezza());
        QByteArray b;
        if (!file_.seek(s.posto()) || (b = file_.read(s.lunghezza())).size() != s.lunghezza())
            throw Fallimento(QStringLiteral("Impossibile leggere ") + file_.fileName(), QStringLiteral("FlussoCaratteriCheck"));
        b.replace('\0', ' ');
        return b;
    }

    bool uguale(const Slot& s, const QByteArray& chiave)
    {
        if (!s.nelFile())
            return std::memcmp(arena_.constData() + s.posto(), chiave.constData(), size_t(chiave.size())) == 0;
        return leggi(s) == chiave;
    }

    void cresci()
    {
        std::vector<Slot> vecchi(slot_.size() * 2);
        vecchi.swap(slot_);
        const size_t maschera = slot_.size() - 1;
        for (const Slot& s : vecchi) {
            if (s.libero())
                continue;
            size_t i = size_t(s.h) & maschera;
            while (!slot_[i].libero())
                i = (i + 1) & maschera;
            slot_[i] = s;
        }
    }

    QFile file_;
    // The process's own seed: a sender cannot line up hashes to slow the check down.
    const size_t seme_ = QHashSeed::globalSeed();
    std::vector<Slot> slot_;
    size_t usati_ = 0;
    qint64 fuori_ = 0;
    bool primaVolta_ = false;
    QByteArray arena_;
};

// The dropped lines told one by one, in the order first dropped: a bounded list too. Beyond it
// the dropped lines are counted, and told in one line.
constexpr qsizetype kScartiMassimi = qsizetype(1) << 16;

}  // namespace

bool FlussoCaratteriCheck(const QString& FilePath, QString* perche)
{
    QFile in(FilePath);
    if (!in.open(QIODevice::ReadOnly))
        throw Fallimento(QStringLiteral("Impossibile leggere ") + FilePath + QStringLiteral(": ") + in.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    QSaveFile out(FilePath);
    if (!out.open(QIODevice::WriteOnly))
        throw Fallimento(QStringLiteral("Impossibile riscrivere ") + FilePath + QStringLiteral(": ") + out.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    const qsizetype massima = FlussoRigaMassima();
    RigheViste viste(FilePath);
    // Each dropped line is told once, with how many times it was dropped, in the order first met.
    struct Scarto {
        quint64 dove;  // the line's place among those seen; 0: the blank line
        qint64 volte;
    };
    QList<Scarto> scarti;
    QHash<quint64, qsizetype> scartoDi;  // line seen -> its entry in scarti
    qint64 altriScarti = 0;  // dropped lines beyond the list, and how many of them differ
    qint64 altreDiverse = 0;
    QByteArray riga;
    qint64 inizioRiga = 0;  // where the line being read starts in the file
    qint64 numero = 0;
    QElapsedTimer orologio;
    orologio.start();
    bool scritto = true;
    auto chiudiRiga = [&] {
        ++numero;
        if (riga.contains('\0'))
            riga.replace('\0', ' ');
        qsizetype inizio = 0;
        qsizetype fine = riga.size();
        while (inizio < fine && riga.at(inizio) == ' ')
            ++inizio;
        while (fine > inizio && riga.at(fine - 1) == ' ')
            --fine;
        const QByteArray chiave = inizio == 0 && fine == riga.size() ? riga : riga.mid(inizio, fine - inizio);
        const quint64 vista = chiave.isEmpty() ? 0 : viste.trova(chiave, inizioRiga + inizio);
        if (chiave.isEmpty() || vista != 0) {
            const auto it = scartoDi.constFind(vista);
            if (it != scartoDi.constEnd()) {
                ++scarti[*it].volte;
            } else if (scarti.size() < kScartiMassimi && (chiave.isEmpty() || !viste.giaScartata())) {
                scartoDi.insert(vista, scarti.size());
                scarti.append({vista, 1});
            } else {
                ++altriScarti;
                altreDiverse += chiave.isEmpty() || viste.giaScartata() ? 0 : 1;
            }
        } else {
            scritto = scritto && out.write(riga) == riga.size() && out.write("\r\n", 2) == 2;
        }
        riga.clear();
        // The window stays responsive on a large file without paying for a pass per line.
        if (orologio.elapsed() >= 50 && QCoreApplication::instance()) {
            QCoreApplication::processEvents();
            orologio.restart();
        }
    };
    QByteArray blocco(1 << 20, Qt::Uninitialized);
    bool dopoCR = false;
    qint64 letti = 0;
    qint64 posizione = 0;  // of the block in the file
    while ((letti = in.read(blocco.data(), blocco.size())) > 0) {
        const char* const base = blocco.constData();
        const char* p = base;
        const char* const fine = p + letti;
        while (p < fine) {
            if (dopoCR) {
                dopoCR = false;
                if (*p == '\n') {
                    ++p;
                    inizioRiga = posizione + (p - base);
                    continue;
                }
            }
            const char* q = p;
            while (q < fine && *q != '\r' && *q != '\n')
                ++q;
            // A line longer than any record is no flow: the file is refused before it is held.
            if (riga.size() + (q - p) > massima) {
                out.cancelWriting();
                const QString motivo = QStringLiteral("la riga %1 supera %2 caratteri").arg(numero + 1).arg(massima);
                ErrorReport(QStringLiteral("Controllo Bolla"), QStringLiteral("Flusso rifiutato, ") + motivo + QStringLiteral(": ") + FilePath);
                if (perche)
                    *perche = motivo;
                return false;
            }
            riga.append(p, q - p);
            if (q == fine)
                break;
            dopoCR = *q == '\r';
            chiudiRiga();
            p = q + 1;
            inizioRiga = posizione + (p - base);
        }
        posizione += letti;
    }
    if (letti < 0)
        throw Fallimento(QStringLiteral("Impossibile leggere ") + FilePath + QStringLiteral(": ") + in.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    if (!riga.isEmpty())
        chiudiRiga();
    in.close();
    if (!scritto || !out.commit())
        throw Fallimento(QStringLiteral("Impossibile riscrivere ") + FilePath + QStringLiteral(": ") + out.errorString(),
                         QStringLiteral("FlussoCaratteriCheck"));
    for (const Scarto& s : scarti) {
        const QByteArray testo = s.dove == 0 ? QByteArray() : viste.testo(s.dove);
        ErrorReport(QStringLiteral("Controllo Bolla"), QStringLiteral("Presenza caratteri particolari non ammessi ") + FilePath +
                                                           QStringLiteral(" record ") + Cp1252::ToUnicode(testo) + QStringLiteral("'") +
                                                           (s.volte > 1 ? QStringLiteral(" (%1 volte)").arg(s.volte) : QString()));
    }
    if (altriScarti > 0)
        ErrorReport(QStringLiteral("Controllo Bolla"), QStringLiteral("Presenza caratteri particolari non ammessi ") + FilePath +
                                                           QStringLiteral(": altre %1 righe scartate (%2 diverse)").arg(altriScarti).arg(altreDiverse));
    if (viste.fuori() > 0)
        ErrorReport(QStringLiteral("Controllo Bolla"), QStringLiteral("Controllo delle righe ripetute parziale in ") + FilePath +
                                                           QStringLiteral(": %1 righe dopo le prime %2 diverse non sono state confrontate tra loro")
                                                               .arg(viste.fuori())
                                                               .arg(FlussoRigheDiverseMassime()));
    return true;
}

qsizetype FlussoRigheDiverseMassime()
{
    return qsizetype(RigheViste::kSlotMassimi / 4 * 3);
}

qsizetype FlussoScartiMassimi()
{
    return kScartiMassimi;
}

bool FlussoCodiceFIEGCheck(qint32 IDDLCorrente, const QString& FilePath, const QString& FileName, const MsgAddFn& MsgAdd,
                           const std::function<void()>& inputRefresh)
{
    const QString procedura = QStringLiteral("Errore nel contrllo codice Fieg");
    bool daParte = false;
    Procedura(procedura, [&] {
        QFile f(FilePath);
        if (!f.open(QIODevice::ReadOnly))
            throw Fallimento(QStringLiteral("Impossibile leggere ") + FilePath + QStringLiteral(": ") + f.errorString(),
                             QStringLiteral("FlussoCodiceFIEGCheck"));
        QByteArray inizio = f.read(64 * 1024);
        f.close();
        const qsizetype fineRiga = inizio.indexOf('\r') >= 0 && (inizio.indexOf('\n') < 0 || inizio.indexOf('\r') < inizio.indexOf('\n'))
                                       ? inizio.indexOf('\r')
                                       : inizio.indexOf('\n');
        if (fineRiga >= 0)
            inizio.truncate(fineRiga);
        if (inizio.isEmpty())
            throw Fallimento(QStringLiteral("Flusso vuoto: ") + FilePath, QStringLiteral("FlussoCodiceFIEGCheck"));
        const QString codice = senzaBlanchiFinali(Cp1252::ToUnicode(inizio.mid(2, 3)));
        if (codice == senzaBlanchiFinali(DLCodiceFIEGGet(IDDLCorrente)))
            return;

        Connection cn;
        cn.openOrThrow(DataConnectionString());
        const std::optional<qint32> altro = DLGetID(cn, codice);
        if (!altro)
            throw Fallimento(QStringLiteral("Distributore del flusso non letto: ") + FilePath, QStringLiteral("FlussoCodiceFIEGCheck"));
        if (*altro == 0) {
            if (mettiDaParte(FilePath)) {
                daParte = true;
                if (MsgAdd)
                    MsgAdd(QStringLiteral("Flusso Rinominato in .ERR CodiceFieg Errato"));
                FlussoMessoDaParteSegnala(FilePath, QStringLiteral("nessun distributore ha il codice \"") + codice + QLatin1Char('"'), procedura,
                                          MsgAdd);
            }
            return;
        }
        const QString cartella = DLInfoRivPathInputGet(codice);
        if (cartella.isEmpty())
            throw Fallimento(QStringLiteral("Cartella del distributore ") + codice + QStringLiteral(" non valida"), QStringLiteral("FlussoCodiceFIEGCheck"));
        const QFileInfo destinazione(cartella + QLatin1Char('/') + FileName);
        if (destinazione.exists() || destinazione.isSymLink()) {
            // The file waiting there is another one of the same name: neither is lost.
            if (mettiDaParte(FilePath)) {
                daParte = true;
                if (MsgAdd)
                    MsgAdd(QStringLiteral("Flusso Rinominato in .ERR: ") + FileName + QStringLiteral(" già presente nella cartella distributore ") +
                           codice);
            }
            return;
        }
        copiaSenzaSostituire(FilePath, cartella, FileName);
        if (MsgAdd)
            MsgAdd(QStringLiteral("Flusso spostato nella cartella distributore"));
        if (inputRefresh)
            inputRefresh();
        if (!QFile::remove(FilePath))
            throw Fallimento(QStringLiteral("Impossibile eliminare ") + FilePath, QStringLiteral("FlussoCodiceFIEGCheck"));
    });
    return daParte;
}

void EliminaBollaDoppia(qint32 IDDL, const QString& cartella, const QString& InforivFlussoExt, const MsgAddFn& MsgAdd)
{
    Procedura("EliminaBollaDoppia", [&] {
        const std::optional<ElencoFlussi> elenco = FlussiElenca(cartella, InforivFlussoExt);
        if (!elenco)
            throw Fallimento(QStringLiteral("Cartella dei flussi non trovata: ") + cartella, QStringLiteral("EliminaBollaDoppia"));
        QHash<QByteArray, QString> primi;  // content's digest -> the first file that has it
        for (const FlussoInfoRiv& flusso : *elenco) {
            const QString path = flusso.Path + QLatin1Char('/') + flusso.Name;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw Fallimento(QStringLiteral("Impossibile leggere ") + path + QStringLiteral(": ") + f.errorString(), QStringLiteral("EliminaBollaDoppia"));
            QCryptographicHash h(QCryptographicHash::Sha256);
            if (!h.addData(&f))
                throw Fallimento(QStringLiteral("Impossibile leggere ") + path, QStringLiteral("EliminaBollaDoppia"));
            f.close();
            const QByteArray impronta = h.result();
            const auto it = primi.constFind(impronta);
            if (it == primi.constEnd()) {
                primi.insert(impronta, flusso.Name);
                continue;
            }
            const QString nuovo = path.left(path.size() - 3) + kFlussoErr;
            if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(nuovo).constData()) != 0)
                throw Fallimento(QStringLiteral("Impossibile rinominare ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)),
                                 QStringLiteral("EliminaBollaDoppia"));
            if (MsgAdd)
                MsgAdd(QStringLiteral("Flusso ") + flusso.Name + QStringLiteral(" uguale al flusso ") + it.value() +
                       QStringLiteral(": rinominato in .ERR"));
        }
    });
}
