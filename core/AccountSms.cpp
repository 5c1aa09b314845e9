/*
 * Turns the SMS password into a printable encrypted value and back, and moves the three account
 * values between Parametri and AccountSms. Saving locks the rows, tries the local key on what is
 * stored, encrypts the new password, then deletes and reinserts the rows. Reading goes the other
 * way: a prefixed value is decoded from base64, measured, and opened with the key file. The prefix
 * alone decides whether a value is treated as encrypted, so writer and reader must agree on it.
 */
#include "core/AccountSms.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ConfigFile.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// Changing this text would make the passwords already stored pass for plain text.
const QString kPrefisso = QStringLiteral("{NVX1}");
const QString kSorgente = QStringLiteral("AccountSms");
// The three numbers are contiguous, so BETWEEN kUtente AND kMittente covers the whole account.
constexpr int kUtente = 15;
constexpr int kPassword = 16;
constexpr int kMittente = 17;

void sodiumPronto()
{
    // sodium_init returns 1 when the library is already initialised, so repeated calls are fine
    // and only a negative result is a failure.
    if (sodium_init() < 0)
        throw Fallimento(QStringLiteral("Libreria di cifratura non disponibile"), kSorgente);
}

// Reads an existing key and never makes one, so callers that must not create a key use this
// instead of chiaveOttieni.
QByteArray chiaveLeggi(const QString& path)
{
    const QByteArray nome = QFile::encodeName(path);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0)
        throw Fallimento(QStringLiteral("Manca il file della chiave %1: copiare Nevari.key da un'altra postazione").arg(path), kSorgente);
    // A key that others may read protects nothing.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw Fallimento(QStringLiteral("Il file della chiave %1 è leggibile da altri utenti: va reso accessibile al solo proprietario")
                             .arg(path),
                         kSorgente);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Fallimento(QStringLiteral("Impossibile leggere il file della chiave %1").arg(path), kSorgente);
    // The file holds hexadecimal text: 64 digits for a 32-byte key, plus a newline that trimmed()
    // removes. fromHex skips characters that are not digits instead of failing, so the size test
    // is what catches a short or empty file.
    const QByteArray chiave = QByteArray::fromHex(f.readAll().trimmed());
    if (chiave.size() != int(crypto_secretbox_KEYBYTES))
        throw Fallimento(QStringLiteral("Il file della chiave %1 non contiene una chiave valida").arg(path), kSorgente);
    return chiave;
}

// The key, made when there is none: created owner-only and whole, or not at all.
QByteArray chiaveOttieni(const QString& path)
{
    const QByteArray nome = QFile::encodeName(path);
    QByteArray chiave(int(crypto_secretbox_KEYBYTES), '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(chiave.data()));
    // O_EXCL makes the creation atomic. When the file already exists the open fails with EEXIST,
    // and the key just generated is dropped for the one on disk.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        sodium_memzero(chiave.data(), size_t(chiave.size()));
        if (errno == EEXIST)
            return chiaveLeggi(path);
        throw Fallimento(QStringLiteral("Impossibile creare il file della chiave %1").arg(path), kSorgente);
    }
    const QByteArray testo = chiave.toHex() + '\n';
    // A short write counts as a failure. The key must reach the disk before it encrypts anything,
    // since a password saved under a lost key could not be opened again.
    const bool scritta = ::write(fd, testo.constData(), size_t(testo.size())) == testo.size() && ::fsync(fd) == 0;
    ::close(fd);
    // A partial file is removed, or the next call would find it, take it for the key and fail on
    // its size.
    if (!scritta) {
        ::unlink(nome.constData());
        throw Fallimento(QStringLiteral("Impossibile scrivere il file della chiave %1").arg(path), kSorgente);
    }
    return chiave;
}

// Closes over the key and wipes it when done.
struct Chiave {
    QByteArray byte;
    // QByteArray shares its bytes between copies and data() detaches a shared one, so the wipe
    // reaches the key only while this object is its sole holder.
    ~Chiave() { sodium_memzero(byte.data(), size_t(byte.size())); }
    const unsigned char* dati() const { return reinterpret_cast<const unsigned char*>(byte.constData()); }
};

// The size of an encrypted empty text: a 24-byte nonce and a 16-byte authentication tag, 40 bytes
// in all.
const qsizetype kMinimo = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);

// Cuts the prefix by length without comparing it, so the caller must have tested it with
// PasswordSmsProtetta.
QByteArray cifratoDi(const QString& valore)
{
    return QByteArray::fromBase64(valore.mid(kPrefisso.size()).toLatin1());
}

// Too short to have been made by any key.
bool danneggiata(const QString& valore)
{
    return cifratoDi(valore).size() < kMinimo;
}

// The stored password opened with the key; nothing when the key is not the one it was made with.
std::optional<QString> apri(const QString& valore, const Chiave& k)
{
    const QByteArray cifrato = cifratoDi(valore);
    // The value must have passed danneggiata first, or this size would be negative. A 48-byte
    // value leaves 8 bytes of text.
    QByteArray chiaro(cifrato.size() - kMinimo, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(cifrato.constData());
    // The tag is verified before decryption, so a wrong key and an altered value give the same
    // failure.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(chiaro.data()), in + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(cifrato.size() - qsizetype(crypto_secretbox_NONCEBYTES)), in,
                                   k.dati())
        != 0)
        return std::nullopt;
    const QString testo = QString::fromUtf8(chiaro);
    sodium_memzero(chiaro.data(), size_t(chiaro.size()));
    return testo;
}

}  // namespace

QString ChiaveSmsPathGet()
{
    return QFileInfo(ConfigFilePathGet()).absolutePath() + QStringLiteral("/Nevari.key");
}

bool PasswordSmsProtetta(const QString& valore)
{
    return valore.startsWith(kPrefisso);
}

QString PasswordSmsProteggi(const QString& password)
{
    // No password is stored as none: there is nothing to hide.
    if (password.isEmpty())
        return QString();
    sodiumPronto();
    const Chiave k{chiaveOttieni(ChiaveSmsPathGet())};
    const QByteArray chiaro = password.toUtf8();
    // The nonce comes first, then the tag and the encrypted text. A password of 8 UTF-8 bytes
    // takes 24 + 16 + 8 = 48 bytes, which become 64 base64 characters after the prefix.
    QByteArray cifrato(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + chiaro.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(cifrato.data());
    // The nonce must be new for each encryption, because using one twice under the same key would
    // expose the texts. It is not secret and is stored with the value, as opening needs it.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(chiaro.constData()),
                          static_cast<unsigned long long>(chiaro.size()), out, k.dati());
    return kPrefisso + QString::fromLatin1(cifrato.toBase64());
}

QString PasswordSmsInChiaro(const QString& valore)
{
    if (!PasswordSmsProtetta(valore))
        return valore;
    sodiumPronto();
    // Tested before the key file is read, so damage is reported as such even where the key is
    // missing.
    if (danneggiata(valore))
        throw Fallimento(QStringLiteral("La password SMS memorizzata è danneggiata"), kSorgente);
    const Chiave k{chiaveLeggi(ChiaveSmsPathGet())};
    const std::optional<QString> testo = apri(valore, k);
    if (!testo)
        throw Fallimento(QStringLiteral("La password SMS memorizzata non si apre con la chiave %1: copiare Nevari.key dalla postazione "
                                        "che ha salvato l'account")
                             .arg(ChiaveSmsPathGet()),
                         kSorgente);
    return *testo;
}

AccountSms AccountSmsLeggi(Connection& cn)
{
    AccountSms a;
    // The lowest row of each description, as the first one found.
    Query q(cn, QStringLiteral("SELECT DISTINCT ON (lower(Descrizione::text)) lower(Descrizione::text) AS d, Valore FROM Parametri "
                               "WHERE Descrizione IN ('UtenteSMS', 'passwordSMS', 'Mittente') ORDER BY lower(Descrizione::text), IDParametro"));
    q.execOrThrow();
    // The query lowers the descriptions, hence the lower-case names below, and its WHERE leaves
    // only the sender for the last branch.
    while (q.next()) {
        const QString d = q.value(0).toString();
        const QString v = ColonnaTesto(q.value(1));
        if (d == QLatin1String("utentesms"))
            a.utente = v;
        else if (d == QLatin1String("passwordsms"))
            a.password = PasswordSmsInChiaro(v);
        else
            a.mittente = v;
    }
    return a;
}

void AccountSmsScrivi(Connection& cn, const QString& utente, const QString& password, const QString& mittente)
{
    // The shop has one key. While a stored password is encrypted, the other workstations hold the
    // key it was made with: this one must hold the same (it opens the stored password), and
    // never makes a key of its own, whose password no other workstation could read.
    Query q(cn, QStringLiteral("SELECT Valore FROM Parametri WHERE IDParametro BETWEEN ? AND ? OR lower(Descrizione::text) = 'passwordsms' "
                               "ORDER BY IDParametro FOR UPDATE"),
            {kUtente, kMittente});
    // FOR UPDATE holds the rows found until the caller's transaction ends, so the password checked
    // here is still the one being replaced below.
    q.execOrThrow();
    while (q.next()) {
        const QString memorizzata = ColonnaTesto(q.value(0));
        if (!PasswordSmsProtetta(memorizzata))
            continue;
        sodiumPronto();
        // The key is read and discarded just to fail when it is missing, even if the value is
        // damaged. Otherwise PasswordSmsProteggi would create a new one below.
        Chiave{chiaveLeggi(ChiaveSmsPathGet())};
        // A damaged value opens with no key: a new one may replace it.
        if (!danneggiata(memorizzata))
            PasswordSmsInChiaro(memorizzata);
    }
    // Encrypted before the DELETE, so a failure with the key leaves the rows as they were.
    const QString protetta = PasswordSmsProteggi(password);
    ExecOrThrow(cn, QStringLiteral("DELETE FROM Parametri WHERE IDParametro BETWEEN ? AND ?"), {kUtente, kMittente});
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Parametri (IDParametro, Descrizione, Valore) VALUES (?, 'UtenteSMS', ?), "
                                   "(?, 'PasswordSMS', ?), (?, 'Mittente', ?)"),
                {kUtente, utente, kPassword, protetta, kMittente, mittente});
}
