#include "core/PasswordHash.h"

#include <crypt.h>
#include <cstring>

QString PasswordHashMake(const QString& password)
{
    // The salt comes from the system's random source.
    char* setting = crypt_gensalt_ra("$y$", 0, nullptr, 0);
    if (!setting)
        return QString();
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const QByteArray pw = password.toUtf8();
    const char* h = crypt_r(pw.constData(), setting, &data);
    free(setting);
    if (!h || h[0] == '*')
        return QString();
    return QString::fromLatin1(h);
}

bool PasswordHashUsable(const QString& hash)
{
    return hash.startsWith(QLatin1Char('$'));
}

bool PasswordHashDummyCheck(const QString& password)
{
    // Made once with this program's own settings, so that it costs as much as a real one.
    static const QString dummy = PasswordHashMake(QStringLiteral("nessun utente"));
    PasswordHashCheck(password, dummy);
    return false;
}

bool PasswordHashCheck(const QString& password, const QString& hash)
{
    if (!PasswordHashUsable(hash))
        return false;
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const QByteArray pw = password.toUtf8();
    const QByteArray stored = hash.toLatin1();
    const char* h = crypt_r(pw.constData(), stored.constData(), &data);
    if (!h || h[0] == '*')
        return false;
    // Constant-time comparison of the two hashes.
    const size_t n = std::strlen(h);
    if (n != size_t(stored.size()))
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < n; ++i)
        diff |= static_cast<unsigned char>(h[i] ^ stored[int(i)]);
    return diff == 0;
}
