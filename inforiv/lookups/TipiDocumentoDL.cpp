/*
 * Finds a distributor's document types and notes, and creates the four types of a note type when a
 * search shows that they are missing. TipoDocumentoGetID searches on the caller's connection; on a
 * miss in group BC or RD it goes through creaTipi, which commits on a connection of its own, and
 * then searches again. BollaGetID and DocumentoGetID share documentoCercato and differ in the
 * detail they report and in the failure flag. That flag is the one piece of mutable state kept
 * between calls.
 */
#include "inforiv/lookups/TipiDocumentoDL.h"

#include "core/ConnectionStrings.h"
#include "core/Contatori.h"
#include "core/Procedura.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/lookups/Supporto.h"
#include "platform/Confine.h"

using namespace InfoRivSupporto;

// Nothing here clears it, so after one failed BollaGetID it stays set through later successful
// ones.
bool gImportFallito = false;

namespace {

// The four types of one note type, in the order their keys are drawn.
struct TipoGruppo {
    const char* gruppo;
    const char* parola;
    const char* valorizzazione;
    bool aggiornaGiacenza;
};

// Each word ends in a blank because the description is appended directly: "Bolla " and
// "Quotidiani" give "Bolla Quotidiani". BC and RI carry a sign and update the stock; RR and RD are
// stored with an empty sign and false.
constexpr TipoGruppo kGruppi[] = {
    {"BC", "Bolla ", "+", true},
    {"RR", "Richiesta Reso ", "", false},
    {"RI", "Reso Dichiarato ", "-", true},
    {"RD", "Reso Riscontrato ", "", false},
};

// SenzaDescrizione is kept apart from Fallita because TipoDocumentoGetID answers 0 to the first
// and std::nullopt to the second; TipiDocumentoRowCreate gives false for both.
enum class Creazione { Fatta, SenzaDescrizione, Fallita };

// A record without the description field throws here, before anything is opened.
QString descrizioneDalRecord(const CInfoRivTable& tabella)
{
    const CInfoRivRecord& r = tabella.Fields();
    return r[u"TipoRecord"].toString() == QLatin1String("BC") ? r[u"Descrizione"].toString()
                                                             : r[u"DescrizioneBolla"].toString();
}

// Does not look for existing types: TipoDocumentoGetID searches before it comes here, and other
// callers must know that the pair has none.
Creazione creaTipi(qint32 IDDL, const QString& tipoBolla, const CInfoRivTable& tabella)
{
    static const QString procedura = QStringLiteral("TipiDocumentoRowCreate");
    QString descrizione;
    // The description is read inside a boundary of its own, so that its absence can be told from a
    // database failure in the second one.
    if (!Procedura(procedura, false, [&] {
        descrizione = Testo(descrizioneDalRecord(tabella));
        return true;
    }))
        return Creazione::SenzaDescrizione;
    // The connection rolls its transaction back as it closes: none of the four stays.
    return Procedura(procedura, Creazione::Fallita, [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        cn.beginOrThrow();
        for (const TipoGruppo& t : kGruppi) {
            const qint32 id = ContatoreNextOrThrow(cn, QStringLiteral("IDTipoDocumento"));
            ExecOrThrow(cn,
                        QStringLiteral("INSERT INTO TipiDocumento (IDTipoDocumento, IDDL, TipoBollaInforiv, GruppoInforiv, Descrizione, "
                                       "ValorizzazioneMagazzino, AggiornaGiacenza, IDTipiSoggetto, Riepilogativa, Contabile) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'DL', false, false)"),
                        {id, IDDL, tipoBolla, QString::fromLatin1(t.gruppo), QString::fromLatin1(t.parola) + descrizione,
                         QString::fromLatin1(t.valorizzazione), t.aggiornaGiacenza});
        }
        // Committed once after the fourth insert, so other connections see the complete set or
        // none of it.
        cn.commitOrThrow();
        return Creazione::Fatta;
    });
}

// Has no boundary of its own: a failure passes up to the Confine that the caller puts around it.
qint32 tipoCercato(Connection& cn, const QString& tipoBolla, const QString& gruppo, qint32 IDDL)
{
    const std::optional<QVariant> v =
        PrimoValore(cn,
                    QStringLiteral("SELECT IDTipoDocumento FROM TipiDocumento WHERE IDDL = ? AND TipoBollaInforiv = ? "
                                   "AND GruppoInforiv = ? ORDER BY IDTipoDocumento LIMIT 1"),
                    {IDDL, tipoBolla, gruppo});
    return v ? Chiave(*v, "IDTipoDocumento") : 0;
}

const QString kSqlDocumento = QStringLiteral(
    "SELECT IDDocumento FROM Documenti WHERE IDFornitore = ? AND IDTipoDocumento = ? AND Numero = ? "
    "AND Data = CAST(? AS date) ORDER BY IDDocumento LIMIT 1");

// The flag dettaglio decides whether the error line carries the statement with its values or just
// the lookup's name.
std::optional<qint32> documentoCercato(const char* procedura, Connection& cn, qint32 IDFornitore, qint32 IDTipoDocumento,
                                       qint64 Numero, const QDate& Data, bool dettaglio)
{
    const QVariantList valori{IDFornitore, IDTipoDocumento, Numero, Data};
    const QString testo = dettaglio ? Descrivi(kSqlDocumento, valori) : QString();
    return Confine(procedura, [&] {
        // Without this check an invalid date could end as 0, the answer for a document that is not
        // there. Thrown inside Confine, it becomes a reported failure instead.
        if (!Data.isValid())
            throw Fallimento(QStringLiteral("Data non valida"), QString::fromLatin1(procedura));
        const std::optional<QVariant> v = PrimoValore(cn, kSqlDocumento, valori);
        return v ? Chiave(*v, "IDDocumento") : 0;
    }, testo);
}

}  // namespace

std::optional<qint32> TipoDocumentoGetID(Connection& cn, const QString& TipoBolla, const QString& GruppoInforiv, qint32 IDDL,
                                         const CInfoRivTable& tabella)
{
    // Trimmed once, before both uses, so that the rows creaTipi stores carry the same code that
    // the second search asks for.
    const QString tipoBolla = Codice(TipoBolla);
    const QString gruppo = Codice(GruppoInforiv);
    const auto cerca = [&] { return Confine("TipoDocumentoGetID", [&] { return tipoCercato(cn, tipoBolla, gruppo, IDDL); }); };
    const std::optional<qint32> trovato = cerca();
    // A failed search must not lead to a creation: the types may exist, and a second set of four
    // would be stored beside them.
    if (!trovato || *trovato != 0)
        return trovato;
    if (gruppo.compare(QLatin1String("BC"), Qt::CaseInsensitive) != 0 && gruppo.compare(QLatin1String("RD"), Qt::CaseInsensitive) != 0)
        return 0;
    switch (creaTipi(IDDL, tipoBolla, tabella)) {
    case Creazione::Fatta:
        // The new rows were committed elsewhere, so this search depends on the caller's
        // transaction seeing what others commit after it began.
        return cerca();  // once only: no second creation
    case Creazione::SenzaDescrizione:
        return 0;
    case Creazione::Fallita:
        break;
    }
    return std::nullopt;
}

bool TipiDocumentoRowCreate(qint32 IDDL, const QString& TipoBolla, const CInfoRivTable& tabella)
{
    return creaTipi(IDDL, Codice(TipoBolla), tabella) == Creazione::Fatta;
}

QString GetIDTipoDocumentoInStr(Connection& cn, const QString& GruppoInforiv, qint32 IDDL)
{
    return Confine("GetIDTipoDocumentoInStr", [&] {
               return SulChiamante(cn, [&] {
                   Query q(cn,
                           QStringLiteral("SELECT IDTipoDocumento FROM TipiDocumento WHERE IDDL = ? AND GruppoInforiv = ? "
                                          "ORDER BY IDTipoDocumento"),
                           {IDDL, Codice(GruppoInforiv)});
                   q.execOrThrow();
                   QString chiavi;
                   // A bad key makes Chiave throw, which drops the keys gathered so far and ends
                   // in "0" rather than in a shortened list.
                   while (q.next())
                       chiavi += QString::number(Chiave(q.value(0), "IDTipoDocumento")) + QLatin1Char(',');
                   return chiavi;
               });
           })
        .value_or(QStringLiteral("0"));
}

// In the join, s is the given type and t its sibling in the wanted group. If 1001 is the BC type
// and 1004 the RD type of one note type, asking for RD from 1001 gives 1004. A source type that
// belongs to another distributor gives 0. The values follow the question marks, so the group is
// bound first.
std::optional<qint32> GetIDTipoDocumentoByIDTipoDocSorgente(Connection& cn, qint32 IDTipoDocumento, const QString& GruppoInforiv,
                                                            qint32 IDDL)
{
    return Confine("GetIDTipoDocumentoByIDTipoDocSorgente", [&] {
        const std::optional<QVariant> v = PrimoValore(
            cn,
            QStringLiteral("SELECT t.IDTipoDocumento FROM TipiDocumento s "
                           "JOIN TipiDocumento t ON t.IDDL = s.IDDL AND t.TipoBollaInforiv = s.TipoBollaInforiv AND t.GruppoInforiv = ? "
                           "WHERE s.IDDL = ? AND s.IDTipoDocumento = ? ORDER BY t.IDTipoDocumento LIMIT 1"),
            {Codice(GruppoInforiv), IDDL, IDTipoDocumento});
        return v ? Chiave(*v, "IDTipoDocumento") : 0;
    });
}

// A document that is not there (0) is an ordinary answer and leaves the flag alone; a failure
// alone sets it.
std::optional<qint32> BollaGetID(Connection& cn, qint32 IDFornitore, qint32 IDTipoDocumento, qint64 Numero, const QDate& Data)
{
    const std::optional<qint32> id = documentoCercato("BollaGetID", cn, IDFornitore, IDTipoDocumento, Numero, Data, true);
    if (!id)
        gImportFallito = true;
    return id;
}

std::optional<qint32> DocumentoGetID(Connection& cn, qint32 IDFornitore, qint32 IDTipoDocumento, qint64 Numero,
                                     const QDate& Data)
{
    return documentoCercato("DocumentoGetID", cn, IDFornitore, IDTipoDocumento, Numero, Data, false);
}
