#include "exchange/transport/FtpElencoRighe.h"

#include <QRegularExpression>

namespace FtpElencoRighe {

namespace {

// Server names are UTF-8 (RFC 2640); older servers send their own 8-bit code page.
QString nomeDa(const QByteArray& raw)
{
    // A name with a NUL is no name: cut there it would be another file's.
    if (raw.contains('\0'))
        return QString();
    const QByteArray& bytes = raw;
    const QString utf8 = QString::fromUtf8(bytes);
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8;
    return QString::fromLatin1(bytes);
}

bool nomeDiCartellaSpeciale(const QString& nome)
{
    return nome == QLatin1String(".") || nome == QLatin1String("..");
}

double dimensioneDa(const QByteArray& testo)
{
    bool ok = false;
    const qulonglong n = testo.toULongLong(&ok);
    return ok ? static_cast<double>(n) : 0.0;
}

}  // namespace

std::optional<Voce> DaMlsd(const QByteArray& riga)
{
    const qsizetype spazio = riga.indexOf(' ');
    if (spazio < 0)
        return std::nullopt;
    const QString nome = nomeDa(riga.mid(spazio + 1));
    if (nome.isEmpty() || nomeDiCartellaSpeciale(nome))
        return std::nullopt;
    Voce v;
    v.nome = nome;
    for (const QByteArray& fatto : riga.left(spazio).split(';')) {
        const qsizetype uguale = fatto.indexOf('=');
        if (uguale <= 0)
            continue;
        const QByteArray chiave = fatto.left(uguale).toLower();
        const QByteArray valore = fatto.mid(uguale + 1);
        if (chiave == "type") {
            const QByteArray tipo = valore.toLower();
            if (tipo == "cdir" || tipo == "pdir")
                return std::nullopt;
        } else if (chiave == "size") {
            v.dimensione = dimensioneDa(valore);
        }
    }
    return v;
}

std::optional<Voce> DaList(const QByteArray& riga)
{
    // drwxr-xr-x   2 owner  group   4096 Dec 16 21:20 name   (the group column may be missing)
    static const QRegularExpression unix(QStringLiteral(
        R"(^([-dlbcps])\S{9}\S*\s+\d+\s+(?:\S+\s+){1,2}(\d+)\s+[A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    // 12-16-26  09:20PM       <DIR>          name      /      12-16-26  09:20PM   1234 name
    static const QRegularExpression dos(QStringLiteral(
        R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:\s*[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));

    const QString testo = nomeDa(riga);
    Voce v;
    if (const auto m = unix.match(testo); m.hasMatch()) {
        v.nome = m.captured(3);
        if (m.captured(1) == QLatin1String("l")) {
            const qsizetype freccia = v.nome.indexOf(QLatin1String(" -> "));
            if (freccia > 0)
                v.nome.truncate(freccia);
        }
        v.dimensione = dimensioneDa(m.captured(2).toLatin1());
    } else if (const auto m = dos.match(testo); m.hasMatch()) {
        v.nome = m.captured(2);
        v.dimensione = m.captured(1) == QLatin1String("<DIR>") ? 0.0 : dimensioneDa(m.captured(1).toLatin1());
    } else {
        return std::nullopt;
    }
    if (v.nome.isEmpty() || nomeDiCartellaSpeciale(v.nome))
        return std::nullopt;
    return v;
}

namespace {

// A line of the listing's own form, whether or not it names a file ("total 12", the folder
// itself): what is not is the rest of the line before, cut by a line break in a name.
bool rigaDiElenco(const QByteArray& riga, bool mlsd)
{
    if (mlsd) {
        const qsizetype spazio = riga.indexOf(' ');
        return spazio > 0 && riga.left(spazio).contains('=');
    }
    static const QRegularExpression forma(QStringLiteral(
        R"(^(?:total\s+\d+|[-dlbcps]\S{9}\S*\s+\d+\s+.*|\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}.*)$)"));
    return forma.match(QString::fromLatin1(riga)).hasMatch();
}

}  // namespace

QList<Voce> Leggi(const QByteArray& elenco, bool mlsd, QList<QByteArray>* scartate)
{
    QList<Voce> voci;
    // libcurl receives a listing as text and turns every CR LF, and every CR alone, into LF:
    // a name with a line break arrives as an entry cut short followed by a line of no form.
    const bool crlf = elenco.contains("\r\n");
    QByteArray precedente;     // the last line that gave an entry
    bool precedenteVoce = false;
    qsizetype inizio = 0;
    while (inizio < elenco.size()) {
        qsizetype fine = elenco.indexOf(crlf ? "\r\n" : "\n", inizio);
        if (fine < 0)
            fine = elenco.size();
        QByteArray riga = elenco.mid(inizio, fine - inizio);
        inizio = fine + (crlf ? 2 : 1);
        if (!crlf && riga.endsWith('\r'))
            riga.chop(1);
        if (riga.isEmpty())
            continue;
        if (riga.contains('\r') || riga.contains('\n') || riga.contains('\0')) {
            if (scartate)
                scartate->append(riga);
            precedenteVoce = false;
            continue;
        }
        if (!rigaDiElenco(riga, mlsd)) {
            if (precedenteVoce) {
                voci.removeLast();
                riga = precedente + '\n' + riga;
            }
            if (scartate)
                scartate->append(riga);
            precedenteVoce = false;
            continue;
        }
        const auto v = mlsd ? DaMlsd(riga) : DaList(riga);
        precedenteVoce = v.has_value();
        precedente = riga;
        if (v)
            voci.append(*v);
    }
    return voci;
}

QString RigaPerLog(const QByteArray& riga)
{
    QByteArray testo;
    for (const char c : riga) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            testo += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            testo += c;
    }
    return QString::fromUtf8(testo);
}

bool FiltroCorrisponde(const QString& nome, const QString& filtro)
{
    if (filtro == QLatin1String("*.*") || filtro == QLatin1String("*"))
        return true;
    const QString n = nome.toCaseFolded();
    const QString f = filtro.toCaseFolded();
    // Greedy match with one step back to the last "*": linear enough for file names.
    qsizetype i = 0, j = 0, stella = -1, ripresa = 0;
    while (i < n.size()) {
        if (j < f.size() && (f[j] == QLatin1Char('?') || (f[j] != QLatin1Char('*') && f[j] == n[i]))) {
            ++i;
            ++j;
        } else if (j < f.size() && f[j] == QLatin1Char('*')) {
            stella = j++;
            ripresa = i;
        } else if (stella >= 0) {
            j = stella + 1;
            i = ++ripresa;
        } else {
            return false;
        }
    }
    while (j < f.size() && f[j] == QLatin1Char('*'))
        ++j;
    return j == f.size();
}

}  // namespace FtpElencoRighe
