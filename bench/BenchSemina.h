#pragma once

// The seeds of the benchmarks' shop databases, one way for all: parties, titles with their
// issues, a period's daily sales, each with keys above what a new shop's database already holds
// (its counter customer is a party), and the counters set above them so that what the program
// adds afterwards follows. Expressions are SQL over g, the row's number from 1; their ? take
// the values given, in order.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>

#include "platform/Connection.h"
#include "platform/Transazione.h"

namespace Semina {

// Each statement in turn.
inline void Esegui(Connection& cn, std::initializer_list<const char*> sql)
{
    for (const char* s : sql)
        ExecOrThrow(cn, QString::fromLatin1(s));
}

// The first key above a table's highest (table and column are the seed's own names).
inline int ChiaveLibera(Connection& cn, const char* tabella, const char* colonna)
{
    Query q(cn, QStringLiteral("SELECT COALESCE(MAX(%2), 0) + 1 FROM %1").arg(QLatin1String(tabella), QLatin1String(colonna)));
    q.execOrThrow();
    return q.next() ? q.value(0).toInt() : 1;
}

// The counter named as the key column, at least at the table's highest key.
inline void ContatoreAllinea(Connection& cn, const char* tabella, const char* colonna)
{
    ExecOrThrow(cn, QStringLiteral("SELECT contatore_imposta(?, GREATEST(COALESCE(contatore_valore(?), 0), (SELECT COALESCE(MAX(%2), 0) FROM %1)))")
                        .arg(QLatin1String(tabella), QLatin1String(colonna)),
                {QString::fromLatin1(colonna), QString::fromLatin1(colonna)});
}

// n rows of a table keyed from its first free key: key, then the columns with their
// expressions. Answers the first key.
inline int Righe(Connection& cn, const char* tabella, const char* chiave, int n, const QString& colonne, const QString& espressioni,
                 const QVariantList& valori = {})
{
    const int base = ChiaveLibera(cn, tabella, chiave);
    QVariantList v{base - 1};
    v += valori;
    v << n;
    ExecOrThrow(cn, QStringLiteral("INSERT INTO %1 (%2, %3) SELECT ? + g, %4 FROM generate_series(1, ?) g")
                        .arg(QLatin1String(tabella), QLatin1String(chiave), colonne, espressioni),
                v);
    ContatoreAllinea(cn, tabella, chiave);
    return base;
}

// n parties of one type, named prefisso and their number: the first one's key.
inline int Soggetti(Connection& cn, int n, const char* tipo, const QString& prefisso, const QString& colonne = {},
                    const QString& espressioni = {}, const QVariantList& valori = {})
{
    QVariantList v{QString::fromLatin1(tipo), prefisso};
    v += valori;
    return Righe(cn, "Soggetti", "IDSoggetto", n, QStringLiteral("IDTipoSoggetto, RagioneSociale") + (colonne.isEmpty() ? QString() : ", " + colonne),
                 QStringLiteral("?, ? || g") + (espressioni.isEmpty() ? QString() : ", " + espressioni), v);
}

// One party: its key.
inline int Soggetto(Connection& cn, const char* tipo, const QString& nome, const QString& codiceFIEG = {})
{
    const int k = ChiaveLibera(cn, "Soggetti", "IDSoggetto");
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG) VALUES (?, ?, ?, ?)"),
                {k, QString::fromLatin1(tipo), nome, codiceFIEG.isEmpty() ? QVariant() : QVariant(codiceFIEG)});
    ContatoreAllinea(cn, "Soggetti", "IDSoggetto");
    return k;
}

// The counter sale's customer, which every new shop's database holds.
inline int ClienteBanco(Connection& cn)
{
    Query q(cn, QStringLiteral("SELECT cliente_banco_id()"));
    q.execOrThrow();
    return q.next() ? q.value(0).toInt() : 1;
}

// Titles and their issues: issue g belongs to title 1 + (g - 1) % titoli of the seed.
struct Catalogo {
    int titoli = 0;
    int uscite = 0;
    QString testata = QStringLiteral("'Testata ' || g");
    QString colonneTitoli, espressioniTitoli;  // further columns of Prodotti
    QVariantList valoriTitoli;
    QString colonneUscite, espressioniUscite;  // further columns of Uscite
    QVariantList valoriUscite;
};
struct ChiaviCatalogo {
    int titolo = 0;  // the first title's key; the others follow
    int uscita = 0;  // the first issue's key
};
inline ChiaviCatalogo CatalogoSemina(Connection& cn, const Catalogo& c)
{
    ChiaviCatalogo k;
    k.titolo = Righe(cn, "Prodotti", "IDProd", c.titoli,
                     QStringLiteral("Testata") + (c.colonneTitoli.isEmpty() ? QString() : ", " + c.colonneTitoli),
                     c.testata + (c.espressioniTitoli.isEmpty() ? QString() : ", " + c.espressioniTitoli), c.valoriTitoli);
    if (c.uscite > 0) {
        QVariantList v{k.titolo, c.titoli};
        v += c.valoriUscite;
        k.uscita = Righe(cn, "Uscite", "IDUscita", c.uscite,
                         QStringLiteral("IDProd") + (c.colonneUscite.isEmpty() ? QString() : ", " + c.colonneUscite),
                         QStringLiteral("? + (g - 1) % ?") + (c.espressioniUscite.isEmpty() ? QString() : ", " + c.espressioniUscite), v);
    }
    return k;
}

// A period's counter sales: one daily sales document a day from the first day's date, and the
// rows spread over them, row g on day g % giorni at the day's opening plus g % secondi seconds,
// of issue primaUscita + g % uscite.
struct Vendite {
    QDateTime apertura;  // the first day's opening
    int giorni = 1;
    int righe = 0;
    int primaUscita = 1;
    int uscite = 1;
    int secondi = 36000;
    QString qta = QStringLiteral("1");
    QString colonne, espressioni;  // further columns of DocumentiRighe
    QVariantList valori;
};
struct ChiaviVendite {
    int documento = 0;  // the first day's document; the others follow
    int riga = 0;
};
inline ChiaviVendite VenditeSemina(Connection& cn, const Vendite& v)
{
    ChiaviVendite k;
    const int cliente = ClienteBanco(cn);
    k.documento = ChiaveLibera(cn, "Documenti", "IDDocumento");
    ExecOrThrow(cn, QStringLiteral("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, Descrizione, IDFornitore) "
                                   "SELECT ? + g, 7, g + 1, ?::date + g, 'CASSA', ? FROM generate_series(0, ? - 1) g"),
                {k.documento, v.apertura.date(), cliente, v.giorni});
    ContatoreAllinea(cn, "Documenti", "IDDocumento");
    QVariantList valori{k.documento, v.giorni, v.giorni, v.primaUscita, v.uscite, v.apertura, v.giorni, v.secondi};
    valori += v.valori;
    k.riga = Righe(cn, "DocumentiRighe", "IDDocumentoRiga", v.righe,
                   QStringLiteral("IDDocumento, NumeroRiga, IDUscita, Qta, DataOraVendita") + (v.colonne.isEmpty() ? QString() : ", " + v.colonne),
                   QStringLiteral("? + g % ?, g / ?, ? + g % ?, %1, ?::timestamp + (g % ?) * INTERVAL '1 day' + (g % ?) * INTERVAL '1 second'")
                           .arg(v.qta) +
                       (v.espressioni.isEmpty() ? QString() : ", " + v.espressioni),
                   valori);
    return k;
}

// A statement's rows read over the driver, every value of the first colonne columns: how many.
// The floor of many benchmarks: what the program's own work is measured against.
inline int RigheLette(Connection& cn, const QString& sql, const QVariantList& valori, int colonne)
{
    Query q(cn, sql, valori);
    q.execOrThrow();
    QVariantList letti;
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < colonne; ++c)
            letti << q.value(c);
        ++n;
    }
    benchmark::DoNotOptimize(letti);
    return n;
}

// The same reading planned for its values at every run, as the program plans the searches whose
// best plan depends on their values (PianiPerValori): the floor beside such a search. Kept on
// the pooled connection as it is, it would go over to the server's generic plan from its sixth
// run while the search beside it never does.
inline int RigheLettePerValori(Connection& cn, const QString& sql, const QVariantList& valori, int colonne)
{
    return PianiPerValori(cn, [&] { return RigheLette(cn, sql, valori, colonne); });
}

}  // namespace Semina
