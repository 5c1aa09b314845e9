#pragma once

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTime>

#include "platform/Connection.h"

// The fixtures of the writer tests: one distributor with everything it can have pending, and
// the reading of stamps and files.
namespace WriterProva {

constexpr int kDL = 100;
const QString kFIEG = QStringLiteral("7");
const QString kEdicola = QStringLiteral("12");
const QDateTime kStamp(QDate(2026, 3, 10), QTime(12, 0, 0));

inline void Sql(Connection& admin, const char* sql)
{
    ExecOrThrow(admin, QString::fromUtf8(sql));
}

// The distributor, its types, a title with three issues (its own, another distributor's, one
// without product code), and one of everything it has to receive, each beside a row that it
// must not receive.
inline void Semina(Connection& a)
{
    Sql(a, "INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG, CodiceEdicola) VALUES "
           "(100, 'DL', 'Distribuzione Uno', '7', '12'), (200, 'DL', 'Distribuzione Due', '8', '13')");
    Sql(a, "INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, IDDL, TipoBollaInforiv, GruppoInforiv) VALUES "
           "(1001, 'Bolla Q', 'DL', 100, 'Q', 'BC'), (1002, 'Chiamata Q', 'DL', 100, 'Q', 'RR'), "
           "(1003, 'Resa Q', 'DL', 100, 'Q', 'RI'), (1004, 'Riscontro Q', 'DL', 100, 'Q', 'RD')");
    Sql(a, "INSERT INTO Prodotti (IDProd, Testata, CodiceTestata) VALUES (1, 'Corriere della Sera Milano', '123')");
    Sql(a, "INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDProdotto) VALUES "
           "(11, 1, 100, '977000111'), (12, 1, 200, '977000222'), (13, 1, 100, NULL)");
    // A registered delivery note with one row, its two claims and a message about it; a note not
    // registered yet, with a claim that waits for it.
    Sql(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, Descrizione, FlagRegistrata, "
           "ValoreBolla, TotaleFIEG, TotaleAltri, NumeroPacchi, NumeroCeste, Note) VALUES "
           "(500, 1001, 100, 4711, '2026-03-05', 'Bolla quotidiani', true, 10.5, 8, 2.5, 2, 1, E'riga uno\\r\\nriga due'), "
           "(501, 1001, 100, 4712, '2026-03-06', 'Bolla da contare', false, 0, 0, 0, 0, 0, NULL)");
    Sql(a, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoNetto) VALUES "
           "(5001, 500, 1, 11, 20, 0.9), (5101, 501, 1, 11, 10, 0.9)");
    Sql(a, "INSERT INTO MancanzeEccedenze (IDMancanzaEccedenza, IDDL, IDUscita, IDDocumento, TipoRichiesta, CopieRichieste, "
           "FornitoTotale, Nota) VALUES "
           "(1, 100, 11, 500, 'M', 3, 20, 'mancano'), (2, 100, 11, 500, 'E', 1, 20, NULL), (3, 100, 11, 501, 'M', 2, 10, NULL)");
    Sql(a, "INSERT INTO Messaggi (IDMessaggio, TipoMessaggio, IDDL, Data, Riferito, IDBolla, Oggetto, Priorita, Testo) VALUES "
           "(1, 'MR', 100, '2026-03-06', 'B', 500, 'Bolla 4711 incompleta oltre venti', 'A', E'Manca un pacco\\r\\nSaluti'), "
           "(2, 'MR', 100, '2026-03-09', 'N', 0, 'Saluti', NULL, E'Buongiorno\\nA domani'), "
           "(3, 'MB', 100, '2026-03-09', 'N', 0, 'Ricevuto', 'B', 'dal distributore')");
    // A closed returns note: a returned row and a row with nothing returned.
    Sql(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data, Descrizione, FlagRegistrataResa, "
           "TotaleCopie, TotaleBolla, ValoreBolla, ValoreBuoni, NumeroPacchi) VALUES "
           "(600, 1003, 100, 88, '2026-03-07', 'Resa settimanale', true, 3, 3.6, 3.6, 1.25, 1)");
    Sql(a, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta, PrezzoCopertina, PrezzoNetto, "
           "PrezzoCessione, Sconto, CompensoCompiegamento, IDCausaleMovimento, ContoDepositoNonFatturato) VALUES "
           "(6001, 600, 1, 11, 3, 1.5, 1.2, 1.2, 20, 0, 9, 'S'), (6002, 600, 2, 11, 0, 1.5, 1.2, 1.2, 20, 0, 9, NULL)");
    // An answered survey; one counted at 00:00 and one held back are not sent.
    Sql(a, "INSERT INTO Rilevamenti (IDRilevamento, IDFoglioRilevamento, IDDL, Tipo, IDUscita, DataRichiestaRilevamento, "
           "OraRichiestaRilevamento, ModalitaRilevamentoGiorno, GiorniDaUscita, NumeroProgressivo, FornitoTotale, Giacenza, "
           "DataRilevamento, OraRilevamento, Spedito) VALUES "
           "(1, '55', 100, 'RL', 11, '2026-03-01 14:30', '1899-12-30 14:30', 1, 3, 1, 20, 4, '2026-03-02', '1899-12-30 09:05', 0), "
           "(2, '56', 100, 'RL', 11, '2026-03-01 14:30', '1899-12-30 14:30', 1, 3, 2, 20, 4, '2026-03-02', '1899-12-30 00:00', 0), "
           "(3, '57', 100, 'RL', 11, '2026-03-01 14:30', '1899-12-30 14:30', 1, 3, 3, 20, 4, '2026-03-02', '1899-12-30 10:00', 1)");
    // A request, and one the distributor answered before it was sent.
    Sql(a, "INSERT INTO Rifornimenti (IDRifornimento, IDDL, IDUscita, CopieRichieste, FornitoTotale, GiacenzaAttuale, Nota, "
           "DataRisposta) VALUES (1, 100, 11, 5, 20, -2, 'urgente', NULL), (2, 100, 11, 4, 20, 0, NULL, '2026-03-03')");
    Sql(a, "INSERT INTO VariazioniServizio (IDVariazioneServizio, IDDL, IDProd, DataInizioVariazione, NumeroInizioVariazione, "
           "FornitoUltimoNumero, GiacenzaUltimoNumero, CopieRichieste, Note) VALUES "
           "(1, 100, 1, '2026-03-01', '12', 20, 4, 25, 'da lunedì')");
    // The day's sales: two rows of the distributor's issue, one of another distributor's, one
    // of an issue without product code.
    Sql(a, "INSERT INTO Documenti (IDDocumento, IDTipoDocumento, IDFornitore, Numero, Data) VALUES (700, 7, NULL, 1, '2026-03-08')");
    Sql(a, "INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Descrizione, Qta, PrezzoCopertina, "
           "DataOraVendita) VALUES "
           "(7001, 700, 1, 11, 'Corriere', 3, 1.5, '2026-03-08 09:05'), (7002, 700, 2, 11, 'Corriere reso', -1, 1.5, '2026-03-08 10:30'), "
           "(7003, 700, 3, 12, 'Altro', 1, 2, '2026-03-08 10:31'), (7004, 700, 4, 13, 'Senza codice', 1, 2, '2026-03-08 10:32')");
    Sql(a, "INSERT INTO EstrattiConto (IDEstrattoConto, IDDL, Numero, Data) VALUES (1, 100, 321, '2026-02-28')");
    Sql(a, "INSERT INTO Pagamenti (IDPagamento, IDDL, IDEstrattoConto, DataPagamento, TipoPagamento, Importo, FlagAccontoSaldo, "
           "DescPagamento) VALUES (1, 100, 1, '2026-03-09', 1, 150.5, 'A', 'Acconto febbraio')");
}

// The tables with a send stamp and their keys.
struct Timbrata {
    const char* tabella;
    const char* chiave;
};
inline const QList<Timbrata>& Timbrate()
{
    static const QList<Timbrata> t = {{"Documenti", "IDDocumento"},       {"DocumentiRighe", "IDDocumentoRiga"},
                                      {"MancanzeEccedenze", "IDMancanzaEccedenza"}, {"Messaggi", "IDMessaggio"},
                                      {"Rilevamenti", "IDRilevamento"},   {"Rifornimenti", "IDRifornimento"},
                                      {"VariazioniServizio", "IDVariazioneServizio"}, {"Pagamenti", "IDPagamento"}};
    return t;
}

// Every stamped row as "table:key=stamp", by table and key.
inline QStringList Timbri(Connection& a)
{
    QStringList r;
    for (const Timbrata& t : Timbrate()) {
        Query q(a, QStringLiteral("SELECT %1, to_char(InfoRivDataInvio, 'YYYY-MM-DD HH24:MI:SS') FROM %2 "
                                  "WHERE InfoRivDataInvio IS NOT NULL ORDER BY %1")
                       .arg(QLatin1String(t.chiave), QLatin1String(t.tabella)));
        q.execOrThrow();
        while (q.next())
            r.append(QStringLiteral("%1:%2=%3").arg(QLatin1String(t.tabella), q.value(0).toString(), q.value(1).toString()));
    }
    return r;
}

inline QByteArray Leggi(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QStringList FileDi(const QString& cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace WriterProva
