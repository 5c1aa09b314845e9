/*
 * Turns a Lettura into the text that passes between the two processes, and back. Writing escapes
 * each cell, so a raw tab or line feed is always a separator and reading can split first and
 * unescape afterwards. The count on the last line is compared with the lines present before a
 * record is decoded. One bad line refuses the whole answer, so the caller gets all the records or
 * none.
 */
#include "catalogue/products/ListinoRighe.h"

namespace TabacchiListino {

namespace {

const QByteArray kTesta = "LISTINO 1";

// Works on the UTF-8 bytes: the four escaped characters are ASCII and never occur inside a
// multibyte character.
QByteArray protetto(const QString& s)
{
    const QByteArray b = s.toUtf8();
    QByteArray out;
    out.reserve(b.size());
    for (char c : b) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes protetto. False for a backslash at the very end, an unknown escape, or a text longer than
// kCellaMassima once decoded.
bool chiaro(QByteArrayView b, QString* s)
{
    QByteArray out;
    out.reserve(b.size());
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] != '\\') {
            out += b[i];
            continue;
        }
        if (++i == b.size())
            return false;
        switch (b[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    *s = QString::fromUtf8(out);
    return s->size() <= kCellaMassima;
}

Lettura nonValida()
{
    Lettura l;
    l.difettoso = true;
    l.errore = QStringLiteral("la lettura del file non ha dato un listino valido");
    return l;
}

}  // namespace

QByteArray ListinoRigheScrivi(const Lettura& l)
{
    QByteArray out = kTesta + '\n';
    qsizetype n = 0;
    if (l.senzaFogli) {
        out += "FOGLI 0\n";
    } else if (!l.letta) {
        out += "ERRORE\t" + protetto(l.errore) + '\n';
    } else {
        for (const Record& r : l.righe) {
            out += 'R';
            // The cut counts UTF-16 units, as chiaro's length check does, so a shortened cell is
            // accepted when read back.
            for (const QString& c : r)
                out += '\t' + protetto(c.left(kCellaMassima));
            out += '\n';
            ++n;
        }
    }
    out += "FINE\t" + QByteArray::number(n) + '\n';
    return out;
}

Lettura ListinoRigheLeggi(const QByteArray& testo)
{
    if (testo.size() > kRispostaMassima || !testo.endsWith('\n'))
        return nonValida();
    // The final line feed is taken off first, or split would give an empty last item in place of
    // the FINE line.
    const QList<QByteArray> righe = testo.chopped(1).split('\n');
    if (righe.size() < 2 || righe.first() != kTesta || !righe.last().startsWith("FINE\t"))
        return nonValida();
    bool ok = false;
    const qlonglong dichiarati = righe.last().mid(5).toLongLong(&ok);
    if (!ok || dichiarati < 0 || dichiarati > kRecordMassimi)
        return nonValida();
    Lettura l;
    // The lines between heading and FINE: three records make five lines, so corpo is 3.
    const qsizetype corpo = righe.size() - 2;
    if (corpo == 1 && righe[1] == "FOGLI 0") {
        l.senzaFogli = true;
        return dichiarati == 0 ? l : nonValida();
    }
    if (corpo == 1 && righe[1].startsWith("ERRORE\t")) {
        if (dichiarati != 0 || !chiaro(QByteArrayView(righe[1]).sliced(7), &l.errore) || l.errore.isEmpty())
            return nonValida();
        l.difettoso = true;
        return l;
    }
    if (corpo != dichiarati)
        return nonValida();
    for (qsizetype i = 1; i <= corpo; ++i) {
        // Split keeps empty pieces, so a record with blank cells still has seven: the "R" and six
        // cells.
        const QList<QByteArray> celle = righe[i].split('\t');
        if (celle.size() != 7 || celle.first() != "R")
            return nonValida();
        Record r;
        for (int c = 0; c < 6; ++c)
            if (!chiaro(celle[c + 1], &r[size_t(c)]))
                return nonValida();
        l.righe << r;
    }
    l.letta = true;
    return l;
}

}  // namespace TabacchiListino
