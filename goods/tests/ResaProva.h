#pragma once

#include <QDateTime>
#include <QStringList>

#include "goods/tests/BollaProva.h"

// Returns notes as the import leaves them: rows never counted (-1) with the copies supplied
// before; distributor 20 sends claims, 21 has the FIEG code "999".
class ResaProvaTest : public BollaProvaTest {
protected:
    void resa(int IDDocumento, int IDDL = 20, const QDate& data = QDate(2024, 6, 10), int numero = 77)
    {
        bolla(IDDocumento, IDDL, numero, data, 201, QStringLiteral("0"));
    }
    void rigaResa(int IDDocumentoRiga, int IDDocumento, int numeroRiga, int IDUscita, int qta, int qtaRec, int causale = 9,
                  const QVariant& spunta = false, const QString& prezzoNetto = QStringLiteral("0.80"))
    {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, QtaRec, PrezzoNetto, PrezzoCopertina, "
               "TipoRecord, IDCausaleMovimento, Spunta, IDDL) VALUES (?, ?, ?, ?, ?, ?, ?::numeric, 1.20, 'RI', ?, ?, 20)",
               {IDDocumentoRiga, IDDocumento, numeroRiga, IDUscita, qta, qtaRec, prezzoNetto, causale, spunta});
    }
    int qta(int IDDocumentoRiga) { return valore("SELECT Qta FROM DocumentiRighe WHERE IDDocumentoRiga = ?", {IDDocumentoRiga}).toInt(); }
    // Columns of an issue as "a|b|c", dates as yyyy-mm-dd, an empty date as "-".
    QString uscitaResa(int IDUscita, const QString& colonne)
    {
        QStringList parti;
        for (const QString& c : colonne.split(QLatin1Char(',')))
            parti << QStringLiteral("COALESCE(CASE WHEN pg_typeof(%1)::text LIKE 'timestamp%' THEN left(%1::text, 10) ELSE %1::text END, '-')")
                         .arg(c.trimmed());
        return testo(QStringLiteral("SELECT %1 FROM Uscite WHERE IDUscita = ?").arg(parti.join(QStringLiteral(" || '|' || "))), {IDUscita});
    }
};
