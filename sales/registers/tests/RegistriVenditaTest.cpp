#include <gtest/gtest.h>

#include "core/ConnectionStrings.h"
#include "documents/DocumentiScrittura.h"
#include "documents/engine/DocumentiMotore.h"
#include "documents/engine/Documento.h"
#include "platform/Connection.h"
#include "platform/Currency.h"
#include "platform/Transazione.h"
#include "sales/VenditaRegole.h"
#include "sales/registers/RegistriVendita.h"
#include "sales/registers/tests/RegistriProva.h"
#include "tests/support/ErrorLog.h"
#include "tests/support/QtPrint.h"
#include "tests/support/TestServer.h"

namespace {

class RegistriVenditaTest : public RegistriProvaTest {
protected:
    // The rows of a search with their sums.
    QList<RigaRegistro> cerca(const RegistroRicerca& r, SommeRegistro* somme = nullptr)
    {
        Connection cn(DataConnectionString());
        QList<RigaRegistro> righe;
        SommeRegistro s;
        RegistroLeggi(cn, RegistroStatementCrea(r), r.Riepilogo, &s, [&](RigaRegistro&& riga) { righe << riga; });
        if (somme)
            *somme = s;
        return righe;
    }
    static RegistroRicerca giorno(int g)
    {
        RegistroRicerca r;
        r.Dal = alle(g, 0);
        r.Al = QDate(2024, 6, g);
        return r;
    }
    static QStringList colonna(const QList<RigaRegistro>& righe, QString RigaRegistro::*campo)
    {
        QStringList l;
        for (const RigaRegistro& r : righe)
            l << r.*campo;
        return l;
    }
};

// A counter sale, a reserved issue served without a sale time and a row typed into a customer
// delivery note appear once each; the invoice made from the receipt adds nothing.
TEST_F(RegistriVenditaTest, TheViewHoldsEachSaleOnceWhicheverWayItCame)
{
    Connection cn(DataConnectionString());
    int ricevuta = 0, rigaRicevuta = 0;
    InTransazione(cn, [&] {
        ricevuta = DocumentoVenditaCreate(cn, 1, adesso.date());
        RigaVendita v;
        v.IDDocumento = ricevuta;
        v.IDUscita = 1001;
        v.Qta = 2;
        v.LblEuro = "1,60";
        v.IDOperatore = 1;
        rigaRicevuta = DocumentoRigaInsert(cn, v).first();

        DocumentoRiga p;
        p.IDDocumento = ricevuta;
        p.IDUscita = 4001;
        p.Qta = Currency(1);
        p.PrezzoCopertina = "5";
        p.PrezzoNetto = "4";
        p.IDCausaleMovimento = 21;
        p.IDOperatore = 2;
        p.IDCliente = 30;
        p.Provenienza = "P";
        DocumentoRigaAdd(cn, DocumentoApri(cn, ricevuta, "prova"), p);

        Documento ddt;
        ddt.IDTipoDocumento = TipoDocumentoFisso::DDT;
        ddt.Numero = 1;
        ddt.Data = QDateTime(adesso.date(), QTime(0, 0));
        ddt.IDFornitore = 30;
        RigaDaSalvare s;
        s.IDDocumento = DocumentoTestataAdd(cn, ddt);
        s.IDUscita = 2000;
        s.ValorizzazioneMagazzino = "-";
        s.Descrizione = "Caramelle";
        s.Qta = "3";
        s.PrezzoNetto = "1";
        s.PrezzoCopertina = "1.22";
        s.IVA = "22";
        s.IDOperatore = 1;
        DocumentoRigaScrivi(cn, s);

        Documento fattura;
        fattura.IDTipoDocumento = TipoDocumentoFisso::DaScontrino;
        fattura.Numero = 1;
        fattura.Data = QDateTime(adesso.date(), QTime(0, 0));
        fattura.IDFornitore = 30;
        DocumentoRigaCopia(cn, ricevuta, rigaRicevuta, DocumentoTestataAdd(cn, fattura));
    });

    SommeRegistro somme;
    const QList<RigaRegistro> righe = cerca(giorno(12), &somme);
    EXPECT_EQ(colonna(righe, &RigaRegistro::VendutoDa), (QStringList{"Prenotazioni", "Vendita", "Documenti"}));
    EXPECT_EQ(colonna(righe, &RigaRegistro::Testata), (QStringList{"Mensile", "Corriere", "Caramelle"}));
    EXPECT_EQ(colonna(righe, &RigaRegistro::Copie), (QStringList{"1", "2", "3"}));
    // The served reservation has no sale time: it takes its document's date.
    EXPECT_EQ(righe[0].DataVendita, "12/06/2024");
    EXPECT_EQ(righe[0].Cliente, "Bar Centrale");
    EXPECT_EQ(righe[0].Operatore, "mario");
    EXPECT_EQ(righe[1].DataVendita, "12/06/2024 10:30:00");
    EXPECT_EQ(righe[1].DL, "Distribuzione Nord");
    EXPECT_EQ(righe[1].Numero, "161");
    EXPECT_EQ(righe[2].Cliente, "Bar Centrale");
    EXPECT_EQ(righe[2].Numero, "IVA22");
    // The served reservation 5 + the sale 2 x 1,60; the delivery note's 3 x 1,22.
    EXPECT_EQ(somme.GiornaliCopertina.Testo(), "8.2");
    EXPECT_EQ(somme.ConIvaIvato.Testo(), "3.66");
    EXPECT_EQ(somme.ConIvaAcquisto.Testo(), "2.1");
    EXPECT_EQ(valore("SELECT count(*) FROM vRegistriVendita").toInt(), 3);
    // The shop's data ride on every row for the print's heading.
    EXPECT_EQ(valore("SELECT count(*) FROM vRegistriVendita WHERE RagioneSociale = 'Edicola Centrale' AND PartitaIva = '01234567890'").toInt(), 3);
}

TEST_F(RegistriVenditaTest, RowsFallIntoTheirGroupAndShowTheirNumber)
{
    struct Caso {
        const char* nome;
        QVariant IDDL, Iva, Aliquota;
        GruppoVendita gruppo;
        const char* numero;
    };
    const Caso casi[] = {
        {"distributore", 10, 1, 0, GruppoVendita::Giornali, "161"},
        {"distributore con IVA", 10, 2, 22, GruppoVendita::Giornali, "161"},
        {"senza distributore, chiave 1", 0, 1, 0, GruppoVendita::Esenti, "IVA esente"},
        {"senza distributore, chiave vuota", 0, QVariant(), QVariant(), GruppoVendita::Esenti, "IVA esente"},
        {"senza distributore, chiave 0", 0, 0, 0, GruppoVendita::Esenti, "IVA esente"},
        {"senza distributore, chiave 2", 0, 2, "22.0000", GruppoVendita::ConIva, "IVA22"},
        {"aliquota con decimali", 0, 3, "4.5", GruppoVendita::ConIva, "IVA4,5"},
        {"distributore vuoto", QVariant(), 1, 0, GruppoVendita::ConIva, "IVA0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const GruppoVendita g = GruppoVenditaDi(c.IDDL, c.Iva);
        EXPECT_EQ(int(g), int(c.gruppo));
        EXPECT_EQ(NumeroRegistro(g, "161", c.Aliquota), QString(c.numero));
    }
    EXPECT_EQ(VendutoDa("P"), "Prenotazioni");
    EXPECT_EQ(VendutoDa("V"), "Vendita");
    EXPECT_EQ(VendutoDa("D"), "Documenti");
    EXPECT_EQ(VendutoDa("X"), "");
}

// Each sum adds its group's unit price times the quantity, exactly; the figures are rounded to
// the cent and the grand totals add the figures as shown.
TEST_F(RegistriVenditaTest, TheSumsAreExactAndTheGrandTotalsAddTheShownFigures)
{
    vendita(1, alle(12, 9), 1001, "1", "0.125", "0.1");     // cover 0,125: shows 0,13
    vendita(2, alle(12, 9), 2000, "1", "0.125", "0.105");   // with VAT: 0,125 shows 0,13
    vendita(3, alle(12, 9), 3000, "1", "0.125", "0.125");   // exempt sale 0,125 shows 0,13
    vendita(4, alle(12, 9), 2000, "-1", "1.22", "1");       // a customer's return lowers the figures
    vendita(5, alle(12, 9), 2000, "1", "1.22", "1");
    esegui("UPDATE Uscite SET PrezzoCessione = 0.0333333 WHERE IDUscita = 2000");
    SommeRegistro s;
    ASSERT_EQ(cerca(giorno(12), &s).size(), 5);
    EXPECT_EQ(s.GiornaliCopertina.Testo(), "0.125");
    EXPECT_EQ(s.GiornaliNetto.Testo(), "0.1");
    EXPECT_EQ(s.ConIvaIvato.Testo(), "0.125");
    EXPECT_EQ(s.ConIvaNetto.Testo(), "0.105");
    EXPECT_EQ(s.ConIvaAcquisto.Testo(), "0.0333333");
    EXPECT_EQ(s.EsentiVendita.Testo(), "0.125");
    EXPECT_EQ(s.EsentiAcquisto.Testo(), "0");

    const FigureRegistro f = FigureCalcola(s);
    EXPECT_EQ(f.LblTot, "0,13");
    EXPECT_EQ(f.LblToTScontato, "0,10");
    EXPECT_EQ(f.lblTotEditorialiRicavo, "0,03");  // 0,025 rounds up
    EXPECT_EQ(f.LblTotivato, "0,13");
    EXPECT_EQ(f.LblToTVendita, "0,11");
    EXPECT_EQ(f.LblAcquisto, "0,03");
    EXPECT_EQ(f.lblTotNonEditorialiRicavo, "0,07");  // 0,0716667
    EXPECT_EQ(f.LabelPrezzoVenditaEsenti, "0,13");
    EXPECT_EQ(f.LabelPrezzoAcquistiEsenti, "0,00");
    EXPECT_EQ(f.LabelUtileEsenti, "0,13");
    // 0,13 + 0,13 + 0,13, where the unrounded amounts make 0,375.
    EXPECT_EQ(f.lblTotale, "0,39");
    EXPECT_EQ(f.lblTotRicavo, "0,23");

    const FigureRegistro vuote = FigureVuote();
    EXPECT_EQ(vuote.lblTotale, "0");
    EXPECT_EQ(vuote.LabelUtileEsenti, "0");
}

// Large amounts keep their grouping when read back from the labels.
TEST_F(RegistriVenditaTest, GrandTotalsReadBackThousands)
{
    SommeRegistro s;
    s.GiornaliCopertina = ImportoRiga("1234.565", "1000", "PrezzoCopertina");
    s.ConIvaIvato = ImportoRiga("0.5", "3", "PrezzoCopertina");
    const FigureRegistro f = FigureCalcola(s);
    EXPECT_EQ(f.LblTot, "1.234.565,00");
    EXPECT_EQ(f.lblTotale, "1.234.566,50");
}

// The statement carries its values bound: no filter's value is in its text.
TEST_F(RegistriVenditaTest, TheStatementBindsItsValuesAndFiltersInOrder)
{
    RegistroRicerca r = giorno(12);
    r.Dal = alle(12, 7, 30);
    r.IDProd = 777;
    r.IDUtente = 2;
    r.IDDL = 10;
    r.IDFornitore = 40;
    r.IDTipoProdotto = 8;
    const RegistroStatement s = RegistroStatementCrea(r);
    EXPECT_EQ(s.Valori, (QVariantList{alle(12, 7, 30), QDateTime(QDate(2024, 6, 13), QTime(0, 0)), 777, 2, 10, 40, 8}));
    for (const char* valore : {"777", "2024", "40"})
        EXPECT_FALSE(s.Sql.contains(valore)) << valore;
    EXPECT_TRUE(s.Sql.contains("IDProd = ? AND IDUtente = ? AND IDDL = ? AND Iva <> 0 AND IDEditore = ? AND IDTipoProdotto = ?"));
    // Without filters only the two bounds.
    EXPECT_EQ(RegistroStatementCrea(giorno(12)).Valori.size(), 2);
}

// The summary sums the copies per title, number, prices, VAT and distributor; its totals are those
// of the detail; the period register orders its columns its own way.
TEST_F(RegistriVenditaTest, TheSummarySumsCopiesWithTheSameTotals)
{
    vendita(1, alle(12, 8), 1001, "2", "1.6", "1.2");
    vendita(2, alle(12, 9), 1001, "1", "1.6", "1.2", 2);
    vendita(3, alle(12, 9), 1001, "1", "1.5", "1.1");
    vendita(4, alle(12, 10), 2000, "3", "1.22", "1");
    vendita(5, alle(12, 11), 2000, "-1", "1.22", "1");
    // Another title that differs only in case, with the same number and prices: the same group.
    esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL) VALUES (101, 'CORRIERE', 2, 10)");
    esegui("INSERT INTO Uscite (IDUscita, IDProd, NumeroCopertina, IDDL, IDIva) VALUES (1002, 101, '161', 10, 1)");
    vendita(6, alle(12, 12), 1002, "2", "1.6", "1.2");
    SommeRegistro dettaglio, riepilogo;
    ASSERT_EQ(cerca(giorno(12), &dettaglio).size(), 6);
    for (bool annuale : {false, true}) {
        SCOPED_TRACE(annuale);
        RegistroRicerca r = giorno(12);
        r.Riepilogo = true;
        r.Annuale = annuale;
        const QList<RigaRegistro> righe = cerca(r, &riepilogo);
        EXPECT_EQ(colonna(righe, &RigaRegistro::Testata).join('|').toLower(), "caramelle|corriere|corriere");
        EXPECT_EQ(colonna(righe, &RigaRegistro::Copie), (QStringList{"2", "1", "5"}));
        EXPECT_EQ(colonna(righe, &RigaRegistro::Prezzo), (QStringList{"1,22", "1,50", "1,60"}));
        EXPECT_EQ(colonna(righe, &RigaRegistro::Numero), (QStringList{"IVA22", "161", "161"}));
        EXPECT_TRUE(righe[0].DataVendita.isEmpty());
        const FigureRegistro a = FigureCalcola(dettaglio), b = FigureCalcola(riepilogo);
        EXPECT_EQ(a.lblTotale, b.lblTotale);
        EXPECT_EQ(a.lblTotRicavo, b.lblTotRicavo);
        EXPECT_EQ(b.LblTotivato, "2,44");
        EXPECT_EQ(b.LblTot, "9,50");
        Connection cn(DataConnectionString());
        Query q(cn, RegistroStatementCrea(r).Sql, RegistroStatementCrea(r).Valori);
        q.execOrThrow();
        EXPECT_EQ(q.columnName(5).toLower(), annuale ? "prezzonetto" : "iddl");
        EXPECT_EQ(q.columnName(9).toLower(), annuale ? "iddl" : "idprod");
    }
}

// The summary gives what grouping the detail rows of the view by its keys gives, row for row and
// column for column, whatever the range and the filters: rows without a sale time (the
// document's day), rows without an issue (their description, case aside), a row's own purchase
// price, a product without a title, note rows and documents that are no sale.
TEST_F(RegistriVenditaTest, TheSummaryIsTheDetailGroupedByItsKeys)
{
    esegui("INSERT INTO Documenti (IDDocumento, IDTipoDocumento, Numero, Data, IDFornitore) VALUES "
           "(902, 9, 1, '2024-06-12', 30), (903, 8, 1, '2024-06-12', 30)");
    esegui("INSERT INTO Prodotti (IDProd, Testata, IDTipoProdotto, IDDL, IDEditore) VALUES (500, NULL, 8, 0, 40)");
    esegui("INSERT INTO Uscite (IDUscita, IDProd, IDDL, IDIva, PrezzoCessione) VALUES (5000, 500, 0, 2, 0.5)");
    vendita(1, alle(12, 8), 1001, "2", "1.6", "1.2");
    vendita(2, alle(12, 9), 1001, "1", "1.6", "1.2", 2);
    vendita(3, alle(12, 9, 30), 1001, "1", "1.5", "1.1");
    vendita(4, alle(12, 10), 2000, "3", "1.22", "1");
    vendita(5, alle(12, 11), 3000, "1", "10", "10", 2, "P");
    vendita(6, alle(11, 23, 59, 59), 1001, "5", "1.6", "1.2");
    vendita(7, alle(13, 0), 4001, "1", "5", "4");
    auto riga = [this](int id, int documento, int uscita, const QString& descrizione, const QString& qta, const QString& prezzo,
                       const QString& netto, const QString& cessione, const QDateTime& quando) {
        esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, IDUscita, Descrizione, Qta, PrezzoCopertina, PrezzoNetto, "
               "PrezzoCessione, DataOraVendita, IDOperatore, Provenienza, IDCausaleMovimento) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'D', 21)",
               {id, documento, uscita, descrizione, qta, prezzo, netto, cessione, quando});
    };
    riga(8, 901, 4001, "Mensile", "1", "5", "4", "0", alle(12, 0));
    riga(9, 902, 0, "Ricarica", "1", "10", "10", "0", alle(12, 0));
    riga(10, 901, 0, "RICARICA", "2", "10", "10", "0", alle(12, 12));
    riga(11, 901, 0, "Nota", "0", "0", "0", "0", alle(12, 12));
    riga(12, 901, 2000, "Caramelle", "1", "1.22", "1", "0.8", alle(12, 12, 30));
    riga(13, 901, 5000, "Gomme", "2", "2", "1.64", "0", alle(12, 13));
    riga(14, 903, 1001, "Corriere", "4", "1.6", "1.2", "0", alle(12, 14));
    // Served without a sale time: they take their document's day.
    esegui("UPDATE DocumentiRighe SET DataOraVendita = NULL WHERE IDDocumentoRiga IN (8, 9)");

    // The keys' grouping over the detail statement, each text's lowest spelling shown.
    auto riferimento = [](const RegistroRicerca& r) {
        RegistroRicerca d = r;
        d.Riepilogo = false;
        RegistroStatement s = RegistroStatementCrea(d);
        const QString edicola = "RagioneSociale, Indirizzo, Cap, Citta, Prov, Telefono, CodiceFiscale, PartitaIva";
        QStringList minimi;
        for (const QString& e : edicola.split(", "))
            minimi << QStringLiteral("MIN(%1::text) AS %1").arg(e);
        const QString chiavi = r.Annuale ? "Testata, NumeroCopertina, PrezzoCopertina, Iva, IDDL, PrezzoNetto, PrezzoCessione, Aliquota, "
                                         : "Testata, NumeroCopertina, PrezzoCopertina, Iva, PrezzoNetto, PrezzoCessione, Aliquota, IDDL, ";
        s.Sql = QStringLiteral("SELECT MIN(Testata::text) AS Testata, MIN(NumeroCopertina::text) AS NumeroCopertina, PrezzoCopertina, "
                               "SUM(Qta) AS Qta, Aliquota, %1PrezzoNetto, PrezzoCessione, Iva, ''::text AS IDProd, %2%3 FROM (%4) d (Testata, "
                               "NumeroCopertina, PrezzoCopertina, Qta, DataOraVendita, Cliente, Username, DL, IDDL, Aliquota, PrezzoNetto, "
                               "PrezzoCessione, Iva, IDProd, RagioneSociale, Indirizzo, Cap, Citta, Prov, Telefono, CodiceFiscale, "
                               "PartitaIva, Provenienza) "
                               "GROUP BY %5%6 ORDER BY %5%6")
                    .arg(r.Annuale ? "" : "IDDL, ", r.Annuale ? "IDDL, " : "", minimi.join(", "), s.Sql, chiavi, edicola);
        return s;
    };
    auto righe = [](const RegistroStatement& s) {
        Connection cn(DataConnectionString());
        Query q(cn, s.Sql, s.Valori);
        q.execOrThrow();
        QStringList l, nomi;
        for (int i = 0; i < q.columnCount(); ++i)
            nomi << q.columnName(i).toLower();
        l << nomi.join('|');
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.columnCount(); ++i)
                v << (q.value(i).isNull() ? "NULL" : q.value(i).toString());
            l << v.join('|');
        }
        return l;
    };
    struct Caso {
        const char* nome;
        int dal, al;
        int IDProd, IDUtente, IDDL, IDFornitore, IDTipoProdotto;
    };
    const Caso casi[] = {
        {"giorno", 12, 12, 0, 0, 0, 0, 0},       {"periodo", 11, 13, 0, 0, 0, 0, 0},    {"titolo", 11, 13, 100, 0, 0, 0, 0},
        {"operatore", 11, 13, 0, 2, 0, 0, 0},    {"distributore", 11, 13, 0, 0, 10, 0, 0}, {"fornitore", 12, 12, 0, 0, 0, 40, 0},
        {"tipo prodotto", 12, 12, 0, 0, 0, 0, 8}, {"operatore e tipo", 12, 12, 0, 1, 0, 0, 8}, {"vuoto", 14, 14, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casi) {
        for (bool annuale : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (annuale ? " annuale" : " giornaliero"));
            RegistroRicerca r;
            r.Dal = alle(c.dal, 0);
            r.Al = QDate(2024, 6, c.al);
            r.IDProd = c.IDProd;
            r.IDUtente = c.IDUtente;
            r.IDDL = c.IDDL;
            r.IDFornitore = c.IDFornitore;
            r.IDTipoProdotto = c.IDTipoProdotto;
            r.Riepilogo = true;
            r.Annuale = annuale;
            const QStringList attese = righe(riferimento(r));
            EXPECT_EQ(righe(RegistroStatementCrea(r)), attese);
            if (QLatin1String(c.nome) == QLatin1String("giorno")) {
                // Caramelle twice (its own purchase price), Corriere twice, Gomme, Guida Locale, Mensile, Ricarica.
                EXPECT_EQ(attese.size(), 9) << attese.join('\n').toStdString();
            }
        }
    }
}

}  // namespace

// A search of the registers is planned for its period every time, also after the fifth search on
// one connection, when the server would keep the plan of a few rows for a year of sales.
TEST_F(RegistriVenditaTest, EverySearchIsPlannedForItsPeriod)
{
    vendita(1, alle(12, 8), 1001, "2", "1.6", "1.2");
    vendita(2, alle(13, 9), 1001, "1", "1.6", "1.2");
    ConnectionPool::closeIdle();
    for (int i = 0; i < 8; ++i) {
        RegistroRicerca r = giorno(12 + i % 2);
        r.Riepilogo = true;
        r.Annuale = true;
        ASSERT_EQ(cerca(r).size(), 1) << i;
    }
    Connection cn(DataConnectionString());
    const PianiTenuti p = PianiTenutiLeggi(cn, QStringLiteral("DataOraVendita"));
    EXPECT_EQ(p.statement, 1);
    EXPECT_EQ(p.generici, 0);
    EXPECT_EQ(p.perValori, 8);
}
