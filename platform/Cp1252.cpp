/*
 * Converts between Windows-1252 bytes and UTF-16 text through tables built once, on first use,
 * with iconv. Reading takes one lookup per byte. Writing looks up characters below U+0300 directly
 * and searches a short list for those above. Both directions draw on the same tables, so a byte
 * read and written back stays the same.
 */
#include "platform/Cp1252.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace {
struct Tables {
    std::array<char16_t, 256> toUnicode{};
    // Windows-1252 bytes of U+0000..U+02FF and of the 27 characters above it.
    std::array<unsigned char, 0x300> low{};
    std::array<std::pair<char16_t, unsigned char>, 32> high{};
    int highCount = 0;

    Tables()
    {
        // The identity comes first: a byte that iconv refuses below keeps its own number as its
        // character.
        for (int b = 0; b < 256; ++b)
            toUnicode[b] = char16_t(b);
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
        if (cd != iconv_t(-1)) {
            for (int b = 0x80; b < 0x100; ++b) {
                char in = char(b);
                unsigned char out[4] = {};
                char* ip = &in;
                char* op = reinterpret_cast<char*>(out);
                size_t il = 1, ol = sizeof out;
                // Two of the four output bytes must be left over, so exactly one UTF-16 unit was
                // written, low byte first: 0x80 gives AC 20, which is U+20AC.
                if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && ol == 2)
                    toUnicode[b] = char16_t(out[0] | (out[1] << 8));
                // Returns the converter to its initial state, so that a refused byte cannot affect
                // the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
            iconv_close(cd);
        }
        // Without iconv (a system without its conversion modules) the bytes read as Latin-1.
        low.fill(0);
        for (int b = 0; b < 256; ++b) {
            const char16_t u = toUnicode[b];
            if (u < low.size())
                low[u] = static_cast<unsigned char>(b);
            else if (highCount < int(high.size()))
                high[highCount++] = {u, static_cast<unsigned char>(b)};
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}
}  // namespace

namespace Cp1252 {

const char16_t* Table()
{
    return tables().toUnicode.data();
}

void ToUnicode(QByteArrayView bytes, QString* out)
{
    const char16_t* t = Table();
    const qsizetype n = bytes.size();
    out->resize(n);
    char16_t* d = reinterpret_cast<char16_t*>(out->data());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < n; ++i)
        d[i] = t[s[i]];
}

QString ToUnicode(QByteArrayView bytes)
{
    QString s;
    ToUnicode(bytes, &s);
    return s;
}

QByteArray FromUnicode(QStringView text)
{
    const Tables& t = tables();
    QByteArray out(text.size(), Qt::Uninitialized);
    // Goes by UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        unsigned char b = '?';
        if (u < t.low.size()) {
            // Only U+0000 maps to byte 0; any other zero in the table means "not in the set".
            if (t.low[u] != 0 || u == 0)
                b = t.low[u];
        } else {
            for (int k = 0; k < t.highCount; ++k)
                if (t.high[k].first == u) {
                    b = t.high[k].second;
                    break;
                }
        }
        out[i] = char(b);
    }
    return out;
}

}  // namespace Cp1252
