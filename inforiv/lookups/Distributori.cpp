/*
 * Reads a distributor's key from its trade code, and single columns of a party from its key. The
 * key lookup uses the caller's connection, while the column lookups take none and so cannot rely
 * on rows the caller has not committed. All of them keep a failure, an empty optional, apart from
 * a missing row, which gives a neutral value.
 */
#include "inforiv/lookups/Distributori.h"

#include "inforiv/lookups/Supporto.h"

using namespace InfoRivSupporto;

namespace {

// One column of the party with the key, as text; the empty text when missing or null.
std::optional<QString> colonnaTesto(const char* procedura, const QString& sql, qint32 IDSoggetto)
{
    return Confine(procedura, [&] {
        const std::optional<QVariant> v = PrimoValoreProprio(sql, {IDSoggetto});
        return v && !v->isNull() ? v->toString() : QString();
    });
}

}  // namespace

std::optional<qint32> DLGetID(Connection& cn, const QString& CodiceFIEG)
{
    return Confine("DLGetID", [&] {
        const std::optional<QVariant> v = PrimoValore(cn,
            QStringLiteral("SELECT IDSoggetto FROM Soggetti WHERE IDTipoSoggetto = 'DL' AND CodiceFIEG = ? "
                           "ORDER BY IDSoggetto LIMIT 1"),
            {Codice(CodiceFIEG)});
        // Parties of other types with the same code are not considered, so 0 can come back
        // although the code exists.
        return v ? Chiave(*v, "IDSoggetto") : 0;
    });
}

std::optional<QString> DLFTPPathGet(qint32 IDSoggetto)
{
    return colonnaTesto("DLFTPPathGet", QStringLiteral("SELECT FTPPath FROM Soggetti WHERE IDSoggetto = ?"), IDSoggetto);
}

std::optional<QString> DLCodiceEdicolaGet(qint32 IDSoggetto)
{
    return colonnaTesto("DLCodiceEdicolaGet", QStringLiteral("SELECT CodiceEdicola FROM Soggetti WHERE IDSoggetto = ?"),
                        IDSoggetto);
}

std::optional<bool> DLCorvalli(qint32 IDSoggetto)
{
    return Confine("DLCorvalli", [&] {
        const std::optional<QVariant> v =
            PrimoValoreProprio(QStringLiteral("SELECT DLCorvalli FROM Soggetti WHERE IDSoggetto = ?"), {IDSoggetto});
        return v && !v->isNull() && v->toBool();
    });
}
