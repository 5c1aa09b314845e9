/*
 * Swaps FS, AP pairs in two steps that share nothing but the table Appoggio. InversioneCopia
 * empties the table and fills it from the file in one transaction; InversioneScrivi reads it back
 * and replaces the file. The second step writes whatever the table holds, so the first must have
 * succeeded on the same path before it.
 */
#include "inforiv/caricamento/InversioneFSAP.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

#include "core/Comando.h"
#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "inforiv/InfoRivFormat.h"
#include "inforiv/caricamento/CInfoRivInitialize.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Cp1252.h"

bool InversioneCopia(const QString& path, qint32 TotRow, CInfoRivInitializeSink* sink)
{
    return Procedura("CMDiNVERTI", false, [&] {
        // TotRow is the divisor of the percentage below, so zero is refused before the table is
        // emptied.
        if (TotRow <= 0)
            throw Fallimento(QStringLiteral("Totale righe del file sconosciuto: selezionare il file"), QStringLiteral("CMDiNVERTI"));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw Fallimento(f.errorString(), path);
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // The deletion and the inserts form one transaction: a line refused halfway leaves the
        // table's earlier rows in place.
        cn.beginOrThrow();
        ExecOrThrow(cn, QStringLiteral("DELETE FROM Appoggio"));
        Comando ins(cn, QStringLiteral("INSERT INTO Appoggio (TipoRecord, IDProdotto, Buffer) VALUES (?, ?, ?)"));
        qint32 n = 0;
        while (!f.atEnd()) {
            QByteArray l = f.readLine();
            // The line feed goes first, then the carriage return before it; a last line without
            // either is kept whole.
            if (l.endsWith('\n'))
                l.chop(1);
            if (l.endsWith('\r'))
                l.chop(1);
            // PostgreSQL text cannot hold a zero byte; a space in its place keeps the later
            // columns where they were.
            l.replace('\0', ' ');
            if (l.size() > 185)
                throw Fallimento(QStringLiteral("Riga %1 più lunga di 185 caratteri").arg(n + 1), QStringLiteral("CMDiNVERTI"));
            const QString testo = Cp1252::ToUnicode(l);
            // The key is the 18 characters from offset 9. One byte gives one character in this
            // code page, so byte offsets still hold after the conversion.
            ins.esegui({TipoRecordPrefixGet(testo), testo.mid(9, 18), testo});
            ++n;
            if (sink) {
                sink->Progress(qint32(std::nearbyint(double(n) * 100.0 / double(TotRow))), n, QString(), QString());
                sink->Eventi();
            }
        }
        cn.commitOrThrow();
        return true;
    });
}

bool InversioneScrivi(const QString& path, CInfoRivInitializeSink* sink)
{
    return Procedura("CMDiNVERTI", false, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        QList<QByteArray> righe;
        QStringList tipi, chiavi;
        Query q(cn, QStringLiteral("SELECT TipoRecord, IDProdotto, Buffer FROM Appoggio ORDER BY Ordine"));
        q.execOrThrow();
        while (q.next()) {
            tipi << ColonnaTesto(q.value(0));
            chiavi << ColonnaTesto(q.value(1));
            righe << Cp1252::FromUnicode(ColonnaTesto(q.value(2)));
        }
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            throw Fallimento(out.errorString(), path);
        const auto scrivi = [&](const QByteArray& b) {
            // The two extra bytes are the CR LF. A short write throws, and the QSaveFile is then
            // dropped without a commit.
            if (out.write(b + "\r\n") != b.size() + 2)
                throw Fallimento(out.errorString(), path);
        };
        for (qsizetype i = 0; i < righe.size(); ++i) {
            // FS k1, AP k1, FS k2 comes out as AP k1, FS k1, FS k2: the pair is swapped and the
            // extra increment steps over its AP, while the last FS has no row after it. The bound
            // is tested first, so i + 1 is never read past the end.
            const bool coppia = i + 1 < righe.size() && tipi[i] == u"FS" && tipi[i + 1] == u"AP" && chiavi[i] == chiavi[i + 1];
            if (coppia) {
                scrivi(righe[i + 1]);
                scrivi(righe[i]);
                ++i;
            } else {
                scrivi(righe[i]);
            }
            if (sink)
                sink->Eventi();
        }
        if (!out.commit())
            throw Fallimento(out.errorString(), path);
        return true;
    });
}
