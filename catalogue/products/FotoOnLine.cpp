/*
 * Keeps the photo reference of each issue in step with the photo service and the files on disk. A
 * list reply is checked, searched for the 18-character keys of the issues without photo, and the
 * matches are marked in one transaction. A single photo goes from the network to a decoded
 * picture, then to FotoTemp.jpg, then through the rotated cache slots, and the issue is marked
 * last. State lives in the Uscite table and the program folder, not in memory, so the calls depend
 * on each other only through these two.
 */
#include "catalogue/products/FotoOnLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/Comando.h"
#include "core/ConnectionStrings.h"
#include "core/Impostazioni.h"
#include "core/Procedura.h"
#include "platform/ChiaviArray.h"
#include "platform/Clock.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/ProgramFolder.h"
#include "platform/Transazione.h"

namespace FotoOnLine {

namespace {

// Counted in characters, not bytes. Chiave produces this length and Presenti searches only for
// keys that have it.
constexpr int kLunghezzaChiave = 18;
const QString kOnLine = QStringLiteral("OnLine");

// Throws when the connection cannot be opened, so the callers go on without a check of their own.
Connection Apri()
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return cn;
}

// Which of the keys stand anywhere in the text: one pass over the text with a rolling hash of
// its 18-character runs, looked up among the distinct keys and then compared exactly. A search
// of the whole reply for each key, as many as there are issues, would take minutes on a full
// list.
std::vector<char> Presenti(const QString& testo, const QStringList& chiavi)
{
    // The result follows the order of chiavi, one flag a key. A text shorter than one key has no
    // run to hash, so it must leave here, before the first window is read.
    std::vector<char> presente(std::size_t(chiavi.size()), 0);
    if (testo.size() < kLunghezzaChiave || chiavi.isEmpty())
        return presente;
    // Many issues share a key (the 18 zeros of those without barcode): each distinct key once.
    QHash<QString, int> indice;
    QList<QString> distinte;
    // For each key given, the position of its equal in distinte: keys A, B, A give distinte A, B
    // and diChiave 0, 1, 0.
    std::vector<int> diChiave;
    diChiave.reserve(std::size_t(chiavi.size()));
    for (const QString& c : chiavi) {
        auto it = indice.constFind(c);
        if (it == indice.constEnd()) {
            it = indice.insert(c, int(distinte.size()));
            distinte << c;
        }
        diChiave.push_back(it.value());
    }
    constexpr quint64 base = 1000003;
    // The weight of a window's first character, needed to take it out again when the window moves
    // on. The products overflow on purpose: unsigned arithmetic wraps the same way in every hash,
    // so equal runs still get equal values.
    quint64 potenza = 1;  // base^(17)
    for (int i = 1; i < kLunghezzaChiave; ++i)
        potenza *= base;
    const auto hashDi = [](const QChar* p) {
        quint64 h = 0;
        for (int i = 0; i < kLunghezzaChiave; ++i)
            h = h * base + p[i].unicode();
        return h;
    };
    // A list for each hash, because two different keys may share one.
    std::unordered_map<quint64, std::vector<int>> perHash;
    perHash.reserve(std::size_t(distinte.size()) * 2);
    // Keys of another length are left out and stay not found: both the hash and the exact
    // comparison read 18 characters.
    for (int i = 0; i < distinte.size(); ++i)
        if (distinte[i].size() == kLunghezzaChiave)
            perHash[hashDi(distinte[i].constData())].push_back(i);
    std::vector<char> trovata(std::size_t(distinte.size()), 0);
    const QChar* t = testo.constData();
    // The last position where a whole window fits: a text of 20 characters has windows at 0, 1 and
    // 2.
    const qsizetype ultima = testo.size() - kLunghezzaChiave;
    quint64 h = hashDi(t);
    for (qsizetype pos = 0;; ++pos) {
        // An equal hash only suggests a match; the comparison of the characters decides. Keys
        // already found are not compared again.
        if (const auto it = perHash.find(h); it != perHash.end())
            for (int k : it->second)
                if (!trovata[std::size_t(k)] &&
                    std::memcmp(distinte[k].constData(), t + pos, kLunghezzaChiave * sizeof(QChar)) == 0)
                    trovata[std::size_t(k)] = 1;
        // Leaves before the roll, which would take in a character beyond the end of the text.
        if (pos == ultima)
            break;
        // Drops the first character, shifts the rest and adds the next one. With base 10 and three
        // digits, going from 123 to 234 is (123 - 1 * 100) * 10 + 4.
        h = (h - t[pos].unicode() * potenza) * base + t[pos + kLunghezzaChiave].unicode();
    }
    // Spreads the answers of the distinct keys back over all the keys given, duplicates included.
    for (std::size_t i = 0; i < presente.size(); ++i)
        presente[i] = trovata[std::size_t(diChiave[i])];
    return presente;
}

// One block of the keys as the text that the statement casts to integer[]; mid stops at the end of
// the list by itself.
QString ListaChiavi(const QList<int>& chiavi, qsizetype da, qsizetype quante)
{
    return ChiaviArray(chiavi.mid(da, quante));
}

QString Cache(const QString& nome)
{
    return QDir(ProgramFolder()).filePath(nome);
}

// Every file of the slot's pattern; one that is not there is no failure.
void SlotSvuota(int slot)
{
    // The file's name carries its issue's number, so a slot is emptied by pattern: its next file
    // usually has another name and would not replace the old one.
    const QDir cartella(ProgramFolder());
    for (const QString& f : cartella.entryList({QStringLiteral("Foto%1*.jpg").arg(slot)}, QDir::Files))
        if (!QFile::remove(cartella.filePath(f)) && cartella.exists(f))
            throw Fallimento(QStringLiteral("Impossibile eliminare il file ") + f, QStringLiteral("ScaricaFotoOnLine"));
}

// QFile::copy refuses a target that already exists, so the callers empty the slot first.
void Copia(const QString& da, const QString& a)
{
    // QFile::copy writes a temporary file and renames it: a copy cut short leaves no half file.
    if (!QFile::copy(da, a))
        throw Fallimento(QStringLiteral("Impossibile copiare il file %1 in %2").arg(da, a), QStringLiteral("ScaricaFotoOnLine"));
}

}  // namespace

QString CartellaFoto()
{
    // A relative folder counts from the program folder, not from the current one; an absolute one
    // is returned as it is.
    const QString cartella = ImpostazioneGet(QStringLiteral("Foto/Cartella"));
    if (cartella.isEmpty())
        return QDir(ProgramFolder()).filePath(QStringLiteral("NEVFOTO"));
    return QDir(ProgramFolder()).absoluteFilePath(cartella);
}

QString Chiave(const QString& BarcodeAddon)
{
    // A 13-digit barcode gets five zeros, one with a five-digit add-on stays whole, anything
    // longer is cut, and an empty one becomes 18 zeros.
    return (BarcodeAddon + QString(kLunghezzaChiave, QLatin1Char('0'))).left(kLunghezzaChiave);
}

bool ListaAccettata(const QString& risposta)
{
    const QString t = risposta.trimmed();
    if (t.isEmpty())
        return false;
    // The C locale keeps the test independent of the computer's settings. A web page starting with
    // "<html" fails it, so such a page sent with status 200 marks nothing.
    bool numero = false;
    QLocale::c().toDouble(t.left(5), &numero);
    return numero;
}

QString IndirizzoFoto(const QString& serverUrl, const QString& BarcodeAddon)
{
    // Compared with '0' and '9' because QChar::isDigit would also accept the digits of other
    // scripts. No slash is put between the address and the barcode.
    const QString codice = BarcodeAddon.trimmed();
    for (const QChar c : codice)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    return serverUrl.trimmed() + codice + QStringLiteral(".jpg");
}

RispostaHttp HttpGet(const QString& indirizzo, int attesaMs)
{
    const QUrl url(indirizzo);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        RispostaHttp r;
        r.errore = QStringLiteral("Indirizzo non valido: ") + indirizzo;
        return r;
    }
    // A manager for this call alone is enough: Get waits for the reply and deletes it before
    // returning.
    QNetworkAccessManager rete;
    return HttpScarica::Get(rete, url, attesaMs);
}

int ListaAggiorna(const QString& risposta, const QDate& dal, const Avanzamento& avanzamento)
{
    if (!ListaAccettata(risposta))
        return 0;
    // Opened only for a reply that counts, so a refused one never reaches the database.
    Connection cn = Apri();
    // Parallel lists: the same position in uscite, chiavi and later presente means the same issue.
    QList<int> uscite;
    QStringList chiavi;
    {
        // The inner block ends this query before the connection is used for the updates.
        Comando elenco(cn, dal.isValid() ? QStringLiteral("SELECT IDUscita, BarcodeAddon FROM Uscite WHERE Foto IS NULL "
                                                          "AND DataUscita >= ? ORDER BY IDUscita")
                                         : QStringLiteral("SELECT IDUscita, BarcodeAddon FROM Uscite WHERE Foto IS NULL "
                                                          "ORDER BY IDUscita"));
        // The limit is midnight at the start of dal, so issues of that very day are included.
        elenco.esegui(dal.isValid() ? QVariantList{QDateTime(dal, QTime(0, 0))} : QVariantList{});
        while (elenco.next()) {
            uscite << ColonnaIntero(elenco.value(0));
            chiavi << Chiave(ColonnaTesto(elenco.value(1)));
        }
    }
    if (uscite.isEmpty())
        return 0;
    if (avanzamento.massimo)
        avanzamento.massimo(int(uscite.size()));
    const std::vector<char> presente = Presenti(risposta, chiavi);
    QList<int> marcate;
    for (qsizetype i = 0; i < uscite.size(); ++i) {
        if (presente[std::size_t(i)])
            marcate << uscite[i];
        // With 25 candidates the calls are 10 and 20; the last five are not announced.
        if ((i + 1) % 10 == 0 && avanzamento.valore)
            avanzamento.valore(int(i + 1));
    }
    if (marcate.isEmpty())
        return 0;
    // Only rows still without photo: a path saved meanwhile at another window stays.
    constexpr qsizetype blocco = 20000;
    return InTransazione(cn, [&] {
        int scritte = 0;
        // The blocks keep each array parameter bounded: 50000 marks go as 20000, 20000 and 10000,
        // all in the same transaction. The sum counts the rows really changed, which may be fewer
        // than marcate.
        for (qsizetype da = 0; da < marcate.size(); da += blocco)
            scritte += ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Foto = ? WHERE IDUscita = ANY(?::integer[]) AND Foto IS NULL"),
                                   {kOnLine, ListaChiavi(marcate, da, std::min(blocco, marcate.size() - da))});
        return scritte;
    });
}

int AggiornaDalServizio(const QString& serverUrl, bool parziale, const Avanzamento& avanzamento)
{
    if (serverUrl.trimmed().isEmpty())
        return 0;
    const QString sorgente = parziale ? QStringLiteral("AggiornaTutteLeFotoParziale") : QStringLiteral("AggiornaTutteLeFotoCompleta");
    const RispostaHttp r = HttpGet(serverUrl + (parziale ? QStringLiteral("/ListaFoto.asp") : QStringLiteral("/ListaFotoCompleta.asp")));
    // The order of the three tests matters. An error status such as 404 also fills errore, so
    // testing errore first would turn a reply that merely does not count into a failure.
    if (r.stato == 0)
        throw Fallimento(QStringLiteral("Servizio foto non raggiungibile: ") + r.errore, sorgente);
    if (r.stato != 200)
        return 0;
    if (!r.errore.isEmpty())
        throw Fallimento(QStringLiteral("Lista foto non ricevuta per intero: ") + r.errore, sorgente);
    // Latin-1 turns each byte into one character and cannot fail, and the digits of the keys come
    // through unchanged. The partial list looks back 15 days; the invalid date stands for no
    // limit.
    return ListaAggiorna(QString::fromLatin1(r.corpo), parziale ? Clock::today().addDays(-15) : QDate(), avanzamento);
}

bool UscitaBarcode(int IDUscita, QString& BarcodeAddon)
{
    Connection cn = Apri();
    // When no row comes, BarcodeAddon keeps what the caller had in it.
    Query q(cn, QStringLiteral("SELECT BarcodeAddon FROM Uscite WHERE IDUscita = ?"), {IDUscita});
    q.execOrThrow();
    if (!q.next())
        return false;
    BarcodeAddon = ColonnaTesto(q.value(0));
    return true;
}

bool FotoLeggi(int IDUscita, QVariant& foto)
{
    Connection cn = Apri();
    Query q(cn, QStringLiteral("SELECT Foto FROM vUscite WHERE IDUscita = ?"), {IDUscita});
    q.execOrThrow();
    if (!q.next())
        return false;
    // Null and empty text are kept apart: Null becomes an invalid QVariant, an empty text stays a
    // text.
    foto = q.value(0).isNull() ? QVariant() : QVariant(ColonnaTesto(q.value(0)));
    return true;
}

bool FotoSalva(int IDUscita, const QString& percorso)
{
    Connection cn = Apri();
    return InTransazione(cn, [&] {
        // Tells a missing issue from a present one and locks its row until the transaction ends.
        if (ScalarOrThrow(cn, QStringLiteral("SELECT IDUscita FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita}).isNull())
            return false;
        // An empty box stores an empty text, never Null.
        ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Foto = COALESCE(?::text, '') WHERE IDUscita = ?"), {percorso, IDUscita});
        return true;
    });
}

bool FileEliminabile(const QString& foto)
{
    // A relative path is refused, since it would depend on the current folder.
    const QFileInfo file(foto.trimmed());
    if (foto.trimmed().isEmpty() || !file.isAbsolute() || !file.isFile())
        return false;
    // Canonical paths resolve links and "..", so a path that only appears to be inside the folder
    // does not pass. The result is empty when the folder does not exist, and then the prefix would
    // be a bare "/". The slash added keeps out neighbours: NEVFOTO2/a.jpg does not start with
    // NEVFOTO/.
    const QString cartella = QFileInfo(CartellaFoto()).canonicalFilePath();
    const QString percorso = file.canonicalFilePath();
    return !cartella.isEmpty() && percorso.startsWith(cartella + QLatin1Char('/'));
}

bool FotoElimina(int IDUscita, bool eliminaFile)
{
    Connection cn = Apri();
    QString file;
    const bool trovata = InTransazione(cn, [&] {
        // The row is locked so that the path read here is still the stored one when the link is
        // cleared. The transaction only notes the file's name.
        Query q(cn, QStringLiteral("SELECT Foto FROM Uscite WHERE IDUscita = ? FOR UPDATE"), {IDUscita});
        q.execOrThrow();
        if (!q.next())
            return false;
        const QVariant foto = q.value(0);
        if (eliminaFile && !foto.isNull() && FileEliminabile(foto.toString()))
            file = foto.toString().trimmed();
        ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Foto = NULL WHERE IDUscita = ?"), {IDUscita});
        return true;
    });
    // After the commit: a failed write never leaves a link to a file already gone. A file that
    // will not go is reported; the link is removed all the same.
    if (!file.isEmpty())
        Procedura("Elimanafoto", [&] {
            if (!QFile::remove(file))
                throw Fallimento(QStringLiteral("Impossibile eliminare il file ") + file, QStringLiteral("Elimanafoto"));
        });
    return trovata;
}

QString FileSlot(int slot)
{
    const QString prefisso = QStringLiteral("Foto%1").arg(slot);
    // Sorted by name, so if a slot holds several files the same one is chosen each time.
    const QStringList file = QDir(ProgramFolder()).entryList({prefisso + QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (file.isEmpty() || file.first().left(5).compare(prefisso, Qt::CaseInsensitive) != 0)
        return QString();
    return file.first();
}

int UscitaDelFile(const QString& nome)
{
    // "Foto0-812.jpg" leaves "812.jpg", whose leading digits give 812. No digits, or a number too
    // large for an int, give 0.
    const QString resto = nome.mid(6);
    qsizetype cifre = 0;
    while (cifre < resto.size() && resto[cifre] >= QLatin1Char('0') && resto[cifre] <= QLatin1Char('9'))
        ++cifre;
    bool ok = false;
    const int numero = resto.left(cifre).toInt(&ok);
    return ok ? numero : 0;
}

bool Didascalia(int IDUscita, QString& testo)
{
    Connection cn = Apri();
    // The inner join gives no row when the title is absent, and testo is then left as it was.
    Query q(cn,
            QStringLiteral("SELECT p.Testata, u.NumeroCopertina FROM Uscite u JOIN Prodotti p ON p.IDProd = u.IDProd "
                           "WHERE u.IDUscita = ? ORDER BY u.IDUscita LIMIT 1"),
            {IDUscita});
    q.execOrThrow();
    if (!q.next())
        return false;
    testo = ColonnaTesto(q.value(0)).trimmed() + QStringLiteral("  ") + ColonnaTesto(q.value(1)).trimmed();
    return true;
}

QImage Scarica(const QString& indirizzo, int IDUscita, int attesaMs)
{
    const QString sorgente = QStringLiteral("ScaricaFotoOnLine");
    if (indirizzo.isEmpty())
        throw Fallimento(QStringLiteral("Il barcode dell'uscita non è un numero: nessuna foto da chiedere"), sorgente);
    const RispostaHttp r = HttpGet(indirizzo, attesaMs);
    // Status 0 has no number worth showing, so the network's own message is used.
    if (r.stato != 200)
        throw Fallimento(r.stato == 0 ? r.errore : QStringLiteral("Risposta %1 per %2").arg(r.stato).arg(indirizzo), sorgente);
    // A reply cut short is no photo, even when what arrived decodes.
    if (!r.errore.isEmpty())
        throw Fallimento(QStringLiteral("Foto %1 non ricevuta per intero: %2").arg(indirizzo, r.errore), sorgente);
    // Decoded before anything is written, so a text page answered with status 200 leaves
    // FotoTemp.jpg and the cache alone.
    QImage foto;
    if (!foto.loadFromData(r.corpo))
        throw Fallimento(QStringLiteral("La risposta per %1 non è un'immagine").arg(indirizzo), sorgente);
    // Under another name first, renamed at commit.
    QSaveFile temp(Cache(QStringLiteral("FotoTemp.jpg")));
    if (!temp.open(QIODevice::WriteOnly) || temp.write(r.corpo) != r.corpo.size() || !temp.commit())
        throw Fallimento(QStringLiteral("Impossibile scrivere FotoTemp.jpg: ") + temp.errorString(), sorgente);
    // The cache moves on by one, the oldest photo dropped.
    for (int n = 8; n >= 0; --n) {
        // From 8 down to 0, so each file is copied onwards before its own slot is overwritten;
        // upwards, slot 0 would spread over all the others. An empty slot is skipped and the one
        // after it keeps its file.
        const QString file = FileSlot(n);
        if (file.isEmpty())
            continue;
        SlotSvuota(n + 1);
        // Only the slot number changes: "Foto3-812.jpg" keeps "-812.jpg" and becomes
        // "Foto4-812.jpg".
        Copia(Cache(file), Cache(QStringLiteral("Foto%1").arg(n + 1) + file.mid(5)));
    }
    // Slot 0 still holds the photo just copied to slot 1.
    SlotSvuota(0);
    Copia(Cache(QStringLiteral("FotoTemp.jpg")), Cache(QStringLiteral("Foto0-%1.jpg").arg(IDUscita)));
    Connection cn = Apri();
    // Unlike the list update, this replaces whatever Foto held, a file's path included.
    InTransazione(cn, [&] { ExecOrThrow(cn, QStringLiteral("UPDATE Uscite SET Foto = ? WHERE IDUscita = ?"), {kOnLine, IDUscita}); });
    return foto;
}

}  // namespace FotoOnLine
