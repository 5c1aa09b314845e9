/*
 * Answers single-value questions about parties, party types and documents, each with a query for
 * the first row of a key. Procedura wraps each lookup and turns a thrown failure into that
 * lookup's failure value. A missing row travels as nullopt and a null column as a null QVariant,
 * so a lookup can accept the first silently and still report the second. Lookups without a
 * connection argument open their own and see only committed data; the others read on the caller's
 * connection, including its uncommitted changes.
 */
#include "parties/SoggettiLookups.h"

#include <cmath>
#include <optional>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/lookups/LetturaChiamante.h"
#include "platform/Colonna.h"
#include "platform/Connection.h"

namespace {


const QString kLookup = QStringLiteral("Lookup");

// The first value of a query; nullopt when it returns no row.
std::optional<QVariant> primoValore(Connection& cn, const QString& sql, const QVariantList& valori)
{
    Query q(cn, sql, valori);
    q.execOrThrow();
    if (!q.next())
        return std::nullopt;
    return q.value(0);
}

// Opens a connection for this one read; the value is returned by value, so it outlives the
// connection.
std::optional<QVariant> primoValoreProprio(const QString& sql, const QVariantList& valori)
{
    Connection cn;
    cn.openOrThrow(DataConnectionString());
    return primoValore(cn, sql, valori);
}

// On the caller's connection: a failing lookup leaves the caller's transaction usable.
std::optional<QVariant> primoValoreChiamante(Connection& cn, const QString& sql, const QVariantList& valori)
{
    return SulChiamante(cn, [&] { return primoValore(cn, sql, valori); });
}

// A key given as any value: a whole number, or a text of one.
int chiaveIntera(const QVariant& v)
{
    bool ok = false;
    int n = 0;
    // An invalid or null key skips the conversion, leaves ok false and ends in the throw below.
    if (v.isValid() && !v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // 12.0 is accepted as 12, while 12.5, NaN and infinity are refused. The range test
            // comes before the cast because converting a double outside the range of int is
            // undefined.
            ok = std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 2147483647.0;
            n = ok ? int(d) : 0;
            break;
        }
        default:
            // Integers and texts both go through their text form: " 42 " gives 42, an empty text
            // or "4a" fails, and a 64-bit number too large for int is refused rather than cut
            // down.
            n = v.toString().trimmed().toInt(&ok);
        }
    }
    if (!ok)
        throw Failure(QStringLiteral("13"), QStringLiteral("Tipo non corrispondente: ") + v.toString(), QStringLiteral("Lookup"));
    return n;
}

// Shared by the two type lookups below, which differ only in nome, the name the error line
// carries.
QString descrizioneTipo(const char* nome, const QString& IDTipoSoggetto)
{
    return Procedura(nome, QString(), [&] {
        const auto v = primoValoreProprio(
            QStringLiteral("SELECT Descrizione FROM TipiSoggetto WHERE IDTipoSoggetto = ? ORDER BY IDTipoSoggetto LIMIT 1"),
            {IDTipoSoggetto});
        // A null description counts as an empty one here and is not reported.
        return (!v || v->isNull()) ? QString() : v->toString();
    });
}

}  // namespace

QString GetIDTipoSoggettoByDoc(int IDDocumento)
{
    return Procedura("GetIDTipoSoggettoByDoc", QStringLiteral("0"), [&] {
        // The join needs both rows, so a document whose type is not in TipiDocumento counts as
        // absent and gives "0".
        const auto v = primoValoreProprio(QStringLiteral("SELECT t.IDTipiSoggetto FROM Documenti d "
                                                         "JOIN TipiDocumento t ON t.IDTipoDocumento = d.IDTipoDocumento "
                                                         "WHERE d.IDDocumento = ? ORDER BY d.IDDocumento LIMIT 1"),
                                          {IDDocumento});
        return v ? ColonnaTesto(*v, QStringLiteral("IDTipiSoggetto"), kLookup) : QStringLiteral("0");
    });
}

int GetIDClienteByIDDocRiga(int IDDocumentoRiga)
{
    return Procedura("GetIDClienteByIDDocRiga", 0, [&] {
        const auto v = primoValoreProprio(
            QStringLiteral("SELECT IDCliente FROM DocumentiRighe WHERE IDDocumentoRiga = ? ORDER BY IDDocumentoRiga LIMIT 1"),
            {IDDocumentoRiga});
        // A missing row gives 0 silently; a null IDCliente also ends as 0, but through a reported
        // failure.
        return v ? ColonnaIntero(*v, QStringLiteral("IDCliente"), kLookup) : 0;
    });
}

int GetIDClienteByIDDocumento(int IDDocumento)
{
    return Procedura("GetIDClienteByIDDocumento", 0, [&] {
        const auto v = primoValoreProprio(
            QStringLiteral("SELECT IDFornitore FROM Documenti WHERE IDDocumento = ? ORDER BY IDDocumento LIMIT 1"), {IDDocumento});
        return v ? ColonnaIntero(*v, QStringLiteral("IDFornitore"), kLookup) : 0;
    });
}

QString GetClienteRagioneSociale(const QVariant& IDSoggetto)
{
    return Procedura("GetClienteRagioneSociale", QString(), [&] {
        // Converted inside Procedura and before a connection is opened, so a bad key costs no
        // query and is reported here instead of throwing to the caller.
        const int id = chiaveIntera(IDSoggetto);
        const auto v = primoValoreProprio(
            QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {id});
        return v ? ColonnaTesto(*v, QStringLiteral("RagioneSociale"), kLookup) : QString();
    });
}

int SoggettoIDTipoPagamentoGet(Connection& cn, int IDSoggetto)
{
    // A failure passes SulChiamante first and Procedura second, so when 0 is returned the caller's
    // transaction is already usable again.
    return Procedura("SoggettoIDTipoPagamentoGet", 0, [&] {
        const auto v = primoValoreChiamante(
            cn, QStringLiteral("SELECT IDTipoPagamento FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        return v ? ColonnaIntero(*v, QStringLiteral("IDTipoPagamento"), kLookup) : 0;
    });
}

int SoggettoDocumentoRiepilogativoGet(Connection& cn, int IDSoggetto)
{
    return Procedura("SoggettoDocumentoRiepilogativoGet", 0, [&] {
        const auto v = primoValoreChiamante(
            cn, QStringLiteral("SELECT DocumentoRiepilogo FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        return v ? ColonnaIntero(*v, QStringLiteral("DocumentoRiepilogo"), kLookup) : 0;
    });
}

QString SoggettoRagionesocialeGet(Connection& cn, int IDSoggetto)
{
    return Procedura("SoggettoRagionesocialeGet", QString(), [&] {
        const auto v = primoValoreChiamante(
            cn, QStringLiteral("SELECT RagioneSociale FROM Soggetti WHERE IDSoggetto = ? ORDER BY IDSoggetto LIMIT 1"), {IDSoggetto});
        // A null name is accepted here, whereas GetClienteRagioneSociale reports it as a failure.
        return (!v || v->isNull()) ? QString() : v->toString();
    });
}

QString TipoSoggettoGet(const QString& IDTipoSoggetto)
{
    return descrizioneTipo("TipoSoggettoGet", IDTipoSoggetto);
}

QString GetDescrizioneIDTipoSoggetto(const QString& IDTipoSoggetto)
{
    return descrizioneTipo("GetDescrizioneIDTipoSoggetto", IDTipoSoggetto);
}
