/*
 * Stamps the send time on documents or on their rows by key, both through one helper that demands
 * that every key given was found.
 */
#include "documents/engine/DocumentiInvio.h"

#include <QStringList>

#include "platform/ChiaviArray.h"
#include "platform/Confine.h"
#include "platform/Connection.h"

namespace {

// The statement must take the time first and the key array second.
void Segna(Connection& cn, const QString& sql, const QList<qint32>& chiavi, const QDateTime& quando, const char* nome)
{
    // Nothing to stamp is a success, without a statement.
    if (chiavi.isEmpty())
        return;
    const int fatte = ExecOrThrow(cn, sql, {quando, ChiaviArray(chiavi)});
    // A missing key fails the call, and so does a repeated one: keys 5 and 5 update one row
    // against a size of two.
    if (fatte != chiavi.size())
        throw Fallimento(QStringLiteral("Marcate come inviate %1 righe invece di %2").arg(fatte).arg(chiavi.size()),
                         QString::fromLatin1(nome));
}
}  // namespace

void DocumentiInvioSegna(Connection& cn, const QList<qint32>& IDDocumento, const QDateTime& quando)
{
    Segna(cn, QStringLiteral("UPDATE Documenti SET InfoRivDataInvio = ? WHERE IDDocumento = ANY(?::integer[])"), IDDocumento,
          quando, "DocumentiInvioSegna");
}

void DocumentiRigheInvioSegna(Connection& cn, const QList<qint32>& IDDocumentoRiga, const QDateTime& quando)
{
    Segna(cn, QStringLiteral("UPDATE DocumentiRighe SET InfoRivDataInvio = ? WHERE IDDocumentoRiga = ANY(?::integer[])"),
          IDDocumentoRiga, quando, "DocumentiRigheInvioSegna");
}
