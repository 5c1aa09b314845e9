// The distributor's account statements (SA) and their lines (SP, XD, XC, TE, FC, VE, VP).
#include "inforiv/import/CInfoRivReader.h"

#include "documents/engine/DocumentiEstratti.h"
#include "inforiv/CInfoRivTable.h"
#include "inforiv/import/GiroCaricatore.h"
#include "inforiv/import/InfoRivBolle.h"
#include "inforiv/lookups/RicercheImport.h"

using InfoRivBolle::TestoData;

namespace {

// Stores the distributor's statements and the rows that belong to them. An SA record creates a
// statement, unless one with its number and date is held already, while a record of another type
// becomes a row of the statement found by distributor, number and date. A header must therefore be
// stored before its lines are read. mEstrattiNuovi keeps the keys of the statements added here, so
// that lines can tell them from older ones.
const QString kEstrattoContoLoad = QStringLiteral("EstrattoConto_Load");

MovimentoContabile movimento(const CInfoRivRecord& r)
{
    MovimentoContabile m;
    m.Causale = r[u"DescCausale"].toString();
    m.DataMovimentoContabile = r[u"DataMovCont"].toDate();
    m.Importo = r[u"Importo"].toDecimal();
    m.ImportoFIEG = r[u"ImportoFIEG"].toDecimal();
    m.ImportoAltri = r[u"ImportoAltri"].toDecimal();
    return m;
}

}  // namespace

qint32 CInfoRivReader::EstrattoConto_Load(Connection& cn, qint32 IDDL, const QString& TipoRecord)
{
    GiroCaricatore giro(*this, TipoRecord, kEstrattoContoLoad, IDDL);
    giro.ContatoreDa(0);
    giro.SenzaChiusura();
    giro.SorgenteRiga(QStringLiteral("** EstrattoConto_Load"));
    const CInfoRivTable& tb = giro.Tabella();
    return giro.Cammina(GiroCaricatore::Rifiutati::Falliscono, true, [&](const CInfoRivRecord& r) {
        const qint64 numero = r[u"NumeroEC"].toLongLong();
        const QDate data = r[u"DataEC"].toDate();
        const QString numeroTesto = QString::number(numero);
        const QString dataTesto = TestoData(data);
        const qint32 id = ImportTrovato(EstrattoContoGetID(cn, IDDL, numero, data), QStringLiteral("EstrattoContoGetID"));
        if (r[u"TipoRecord"].toString() == QLatin1String("SA")) {
            if (id != 0) {
                ImportDataError(QStringLiteral("EstrattoConto già esistente N° ") + numeroTesto + QStringLiteral(" Data: ") + dataTesto,
                                dataTesto, numeroTesto, QString(), tb.TableBuffer(), true);
                return;
            }
            EstrattoConto e;
            e.IDDL = IDDL;
            e.Numero = numero;
            e.Data = data;
            e.Movimento = movimento(r);
            e.Note = r[u"Note"].toString();
            // Remembering the key lets this statement's lines in even after another header has
            // raised mErroreTestata.
            mEstrattiNuovi.append(EstrattoContoAdd(cn, e));
            return;
        }
        // The lines of a statement held before this file, and refused in it, are held already.
        if (mErroreTestata && !mEstrattiNuovi.contains(id)) {
            // Lines are dropped only if their own statement was refused, matched by number and
            // date. The empty TipoBolla pairs with the empty type passed when a header is refused
            // above, so a refusal kept under a note type does not match even with the same number
            // and date.
            for (const CInfoRivBollaErrata& rifiutato : std::as_const(mBolleErrate))
                if (rifiutato.TipoBolla.isEmpty() && rifiutato.NumeroBolla == numeroTesto && rifiutato.DataBolla == data)
                    return;
        }
        // Verifica has to end the record here, or the row below would be tied to statement 0.
        if (id == 0)
            giro.Verifica(QStringLiteral("EstrattoConto non presente ") + numeroTesto + QLatin1Char(' ') + dataTesto);
        EstrattoContoRiga riga;
        riga.IDEstrattoConto = id;
        riga.Tipo = r[u"TipoRecord"].toString();
        riga.NumeroEstrattoRif = r[u"NumeroECRif"].toLongLong();
        riga.DataEstrattoRif = r[u"DataECRif"].toDate();
        riga.Movimento = movimento(r);
        EstrattoContoRigaAdd(cn, riga);
    });
}
