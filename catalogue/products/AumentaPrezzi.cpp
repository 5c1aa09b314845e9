/*
 * Offers the products whose prices may be changed and applies one change to those chosen. The run
 * turns the typed value into exact decimal text through AumentoValore before it opens its
 * transaction, so a bad value fails before any row is locked. It then locks and reads each issue
 * and updates it with one of two statements, a plain price change or a full recompute. The
 * arithmetic is left to SQL numeric, and a throw inside the loop undoes the issues already
 * changed.
 */
#include "catalogue/products/AumentaPrezzi.h"

#include "core/Comando.h"
#include "core/FormHelpers.h"
#include "core/lookups/Lookups.h"
#include "core/lookups/NumeriTesto.h"
#include "platform/Colonna.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Decimale.h"
#include "platform/Transazione.h"

namespace {
const QString kSorgente = QStringLiteral("ProdottiPrezziExecute");
}

QList<AumentaPrezziRiga> AumentaPrezziElenco(Connection& cn, const AumentaPrezziFiltro& f)
{
    // The filters are appended together with their bound values, so the order of the placeholders
    // and of valori must stay the same.
    QString sql = QStringLiteral("SELECT IDUscita, Testata, PrezzoCopertinaEuroDistributore FROM vProdottiIVA WHERE IDIva > 1");
    QVariantList valori;
    if (f.IDTipoProdotto > 0) {
        sql += QStringLiteral(" AND IDTipoProdotto = ?");
        valori << f.IDTipoProdotto;
    }
    if (f.IDFornitore > 0) {
        sql += QStringLiteral(" AND IDFornitore = ?");
        valori << f.IDFornitore;
    }
    // The key after the name: two products of one name keep one order between loads.
    sql += QStringLiteral(" ORDER BY Testata DESC, IDUscita DESC");
    Query q(cn, sql, valori);
    q.execOrThrow();
    QList<AumentaPrezziRiga> righe;
    while (q.next()) {
        const QVariant prezzo = q.value(2);
        righe.append({ColonnaIntero(q.value(0)), ColonnaTesto(q.value(1)),
                      prezzo.isNull() ? QStringLiteral("0,0") : FormatImporto(ColonnaImporto(prezzo))});
    }
    return righe;
}

bool AumentoValore(const AumentoPrezzi& a, QString* sql)
{
    // The text behind sql is written only on the two successful paths; a false return leaves it as
    // it was.
    QString letto;
    if (!NumeroLocaleLeggi(a.valore.trimmed(), &letto))
        return false;
    // A percentage skips the money format, which would cut its decimals.
    if (!a.euro) {
        *sql = letto;
        return true;
    }
    // The amount as the money format shows it, read back.
    Currency importo;
    Decimale d;
    if (!Currency::parse(FormatImporto(Currency::fromString(letto)), &importo) || !DecimaleLeggi(importo.toSql(), &d))
        return false;
    *sql = d.sql();
    return true;
}

void AumentaPrezziEsegui(Connection& cn, const QList<int>& IDUscite, const AumentoPrezzi& a)
{
    QString valore;
    if (!AumentoValore(a, &valore))
        throw Fallimento(QStringLiteral("Valore di aumento non numerico: ") + a.valore, kSorgente);
    // The new price: P + amount, or P + p * P / 100, in exact decimals, unrounded.
    const QString nuovo = a.euro ? QStringLiteral("PrezzoCopertinaEuroDistributore + ?::numeric")
                                 : QStringLiteral("PrezzoCopertinaEuroDistributore + ?::numeric * PrezzoCopertinaEuroDistributore / 100");
    InTransazione(cn, [&] {
        // FOR UPDATE holds the row until the transaction ends, so the discount and VAT code
        // checked below cannot change before the update uses them.
        Comando leggi(cn, QStringLiteral("SELECT IDProd, IDIva, ScontoEdicola, PrezzoCopertinaEuroDistributore FROM Uscite "
                                         "WHERE IDUscita = ? FOR UPDATE"));
        Comando prezzo(cn, QStringLiteral("UPDATE Uscite SET PrezzoCopertinaEuroDistributore = %1 WHERE IDUscita = ? "
                                          "RETURNING PrezzoCopertinaEuroDistributore < 0").arg(nuovo));
        // N = P' / (r / 100 + 1); the purchase price is N less the discount, an amount on
        // commission, a percentage otherwise.
        Comando ricalcola(cn, QStringLiteral(
            "WITH n AS (SELECT IDUscita, %1 AS g FROM Uscite WHERE IDUscita = ?), "
            "m AS (SELECT IDUscita, g, g / (?::numeric / 100 + 1) AS netto FROM n) "
            "UPDATE Uscite u SET PrezzoCopertinaEuroDistributore = m.g, PrezzoNetto = m.netto, "
            "PrezzoCessione = CASE WHEN ?::boolean THEN m.netto - u.ScontoEdicola ELSE m.netto - u.ScontoEdicola * m.netto / 100 END "
            "FROM m WHERE u.IDUscita = m.IDUscita RETURNING u.PrezzoCopertinaEuroDistributore < 0").arg(nuovo));
        // A decrease that takes a sale price below zero is no price: the run changes nothing.
        const auto nonNegativo = [&](Comando& c, int IDUscita) {
            // A missing price stays null through the sum, and its null comparison reads as false
            // here, so it passes.
            if (c.next() && c.value(0).toBool())
                throw Fallimento(QStringLiteral("Prezzo di vendita negativo per il prodotto ") + QString::number(IDUscita), kSorgente);
        };
        // An issue listed twice is changed twice: 10 percent on 100 gives 110, then 121.
        for (const int IDUscita : IDUscite) {
            leggi.esegui({IDUscita});
            if (!leggi.next())
                throw Fallimento(QStringLiteral("Prodotto non trovato: ") + QString::number(IDUscita), kSorgente);
            if (!a.ricalcolo) {
                // Only the sale price moves on this path: 5 percent on 10 gives 10.5, while net
                // and purchase price keep their values.
                prezzo.esegui({valore, IDUscita});
                nonNegativo(prezzo, IDUscita);
                continue;
            }
            const int IDProd = ColonnaIntero(leggi.value(0));
            const int IDIva = ColonnaIntero(leggi.value(1), QStringLiteral("IDIva"), kSorgente);
            // These two checks come before the update because a null discount or price would
            // otherwise spread through the formula into the stored prices.
            ColonnaRichiesta(leggi.value(2), QStringLiteral("ScontoEdicola"), kSorgente);
            ColonnaRichiesta(leggi.value(3), QStringLiteral("PrezzoCopertinaEuroDistributore"), kSorgente);
            const int aliquota = getIVA(cn, IDIva);
            const bool agio = getAgio(cn, IDProd) != 0;
            // The values follow the placeholders of the statement in order. A new price of 12.20
            // at a rate of 22 gives a net of 10; a discount of 3 then leaves 7 on commission, or
            // 9.70 as a percentage.
            ricalcola.esegui({valore, IDUscita, aliquota, agio});
            nonNegativo(ricalcola, IDUscita);
        }
    });
}
