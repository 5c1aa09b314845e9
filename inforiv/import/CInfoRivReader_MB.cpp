// The distributor's messages (MB), with the issue, delivery note or statement they refer to.
#include "inforiv/import/CInfoRivReader.h"

#include <QDateTime>

#include "core/CNevari.h"
#include "core/Logs.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/RicercheImport.h"
#include "inforiv/lookups/Supporto.h"
#include "inforiv/lookups/TipiDocumentoDL.h"
#include "platform/Clock.h"
#include "platform/Connection.h"

using InfoRivBolle::TestoData;
using InfoRivSupporto::Codice;

namespace {

// Stores each accepted MB record as one row of Messaggi, linked to the issue, delivery note or
// statement it names. MB_Load settles the message date first, because the note and statement
// lookups use it, then resolves the three references in that order. A reference that is named but
// not found is reported and ends the record before the insert. A message that names none of them
// is still stored, with null keys.
const QString kMBLoad = QStringLiteral("MB_Load");
// Longer message text is cut to its first 800 characters when the row is written; shorter text is
// stored whole.
constexpr qsizetype kTestoMassimo = 800;

// Blanks or zeros only: the message names no issue.
bool nessunProdotto(const QString& codice)
{
    // Only the outer blanks are trimmed. " 000 " and an empty code name no issue, while "0010"
    // does, and so does "0 0", because its inner blank is not a zero.
    for (const QChar c : codice.trimmed())
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// The lookups answer 0 for "none". Storing null instead keeps the row from pointing at a key 0.
QVariant chiave(qint32 id)
{
    return id == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(id);
}

// A missing date is stored as 1 January 1900, not as null. MB_Load reads that same day back as "no
// date" for the message itself.
QDateTime giorno(const QDate& d)
{
    return QDateTime(d.isValid() ? d : QDate(1900, 1, 1), QTime(0, 0));
}

}  // namespace

qint32 CInfoRivReader::MB_Load(Connection& cn, qint32 IDDL)
{
    GiroCaricatore giro(*this, QStringLiteral("MB"), kMBLoad, IDDL);
    const CInfoRivTable& tb = giro.Tabella();
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        const qint32 id = ImportContatore(cn, QStringLiteral("IDMessaggio"));
        QDate data = r[u"Data"].toDate();
        // A missing date and the 1900 placeholder both become today, and this replaced date is the
        // one used in the lookups and stored in the row.
        if (!data.isValid() || data == QDate(1900, 1, 1))
            data = Clock::today();
        // Each reference found overwrites this letter, so the last one wins: a message with both
        // an issue and a note ends as "B", yet keeps both IDUscita and IDBolla.
        QString riferito = QStringLiteral("N");
        qint32 idUscita = 0, idBolla = 0, idEstratto = 0;

        const QString idProdotto = r[u"IDProdotto"].toString();
        if (!nessunProdotto(idProdotto)) {
            idUscita = ImportTrovato(UscitaGetID(cn, IDDL, idProdotto), QStringLiteral("UscitaGetID"));
            if (idUscita == 0) {
                ErrorReport(kMBLoad, QStringLiteral("Uscita non presente ") + Codice(idProdotto));
                return;
            }
            riferito = QStringLiteral("P");
        }
        const QString tipoBolla = r[u"TipoBolla"].toString();
        const qint64 numeroBolla = r[u"NumeroBolla"].toLongLong();
        // A note is looked for only when both its type and its number are given; a type with
        // number 0 counts as no reference.
        if (!tipoBolla.isEmpty() && numeroBolla != 0) {
            const qint32 tipo =
                ImportTrovato(TipoDocumentoGetID(cn, tipoBolla, QStringLiteral("BC"), IDDL, tb), QStringLiteral("TipoDocumentoGetID"));
            if (tipo == 0) {
                ErrorReport(kMBLoad, QStringLiteral("Tipo Documento non presente ") + tipoBolla);
                return;
            }
            idBolla = ImportTrovato(BollaGetID(cn, IDDL, tipo, numeroBolla, data), QStringLiteral("BollaGetID"));
            if (idBolla == 0) {
                ErrorReport(kMBLoad, QStringLiteral("Bolla non presente ") + tipoBolla + QLatin1Char(' ') + QString::number(numeroBolla) +
                                         QLatin1Char(' ') + TestoData(data));
                return;
            }
            riferito = QStringLiteral("B");
        }
        const qint64 numeroEstratto = r[u"NumeroECRivendita"].toLongLong();
        if (numeroEstratto != 0) {
            idEstratto = ImportTrovato(EstrattoContoGetID(cn, IDDL, numeroEstratto, data), QStringLiteral("EstrattoContoGetID"));
            if (idEstratto == 0) {
                ErrorReport(kMBLoad, QStringLiteral("EstrattoConto non presente ") + QString::number(numeroEstratto) +
                                         QLatin1Char(' ') + TestoData(data));
                return;
            }
            riferito = QStringLiteral("E");
        }
        // Validity dates that are missing go in as 1 January 1900, and a connected user of 0 goes
        // in as null.
        ExecOrThrow(cn,
                    QStringLiteral("INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Riferito, IDUscita, IDBolla, "
                                   "IDEstrattoConto, Oggetto, DataInizioValidita, DataFineValidita, Priorita, IDUtente, Testo) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, r[u"TipoRecord"].toString(), IDDL, giorno(data), riferito, chiave(idUscita), chiave(idBolla),
                     chiave(idEstratto), r[u"CausaleMessagio"].toString(), giorno(r[u"DataInizioValidita"].toDate()),
                     giorno(r[u"DataFineValidita"].toDate()), r[u"Priorita"].toString(), chiave(IDUtenteCollegato()),
                     r[u"Testo"].toString().left(kTestoMassimo)});
    });
}
