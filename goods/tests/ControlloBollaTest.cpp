/*
 * Checks how a delivery note is listed, loaded, counted, closed and trimmed of a row, by calling
 * the functions and then reading the tables. One relation runs through the tests: the copies on
 * the note, less a shortage claim or plus an excess claim, are the copies counted at the shop, and
 * the stock follows them. A count also ticks its row, and a note can be closed once no row is left
 * unticked. The failure tests make one table refuse a statement and then check that the steps
 * before it were undone too.
 */
#include <gtest/gtest.h>

#include "goods/ControlloBolla.h"
#include "goods/tests/BollaProva.h"

namespace {

class ControlloBollaTest : public BollaProvaTest {
protected:
    Connection dati() { return Connection(db->data()); }
    // With tutte false only the rows not yet ticked are loaded.
    BollaControllo carica(int IDDocumento, bool tutte = true)
    {
        Connection cn = dati();
        return BollaCarica(cn, IDDocumento, tutte);
    }
    ConteggioEsito conta(int IDBolla, int IDDocumentoRiga, int copie)
    {
        Connection cn = dati();
        return ConteggioRegistra(cn, IDBolla, IDDocumentoRiga, copie);
    }
    const RigaControllo* rigaDi(const BollaControllo& b, int IDDocumentoRiga)
    {
        for (const RigaControllo& r : b.Righe)
            if (r.IDDocumentoRiga == IDDocumentoRiga)
                return &r;
        return nullptr;
    }
};

TEST_F(ControlloBollaTest, PickerListsTheFifteenNewestAllOnRequestAndOnlyOpenNotesWhenAsked)
{
    // Note 100 + i is dated i days after 1 May, so 120 is of 21 May and the fifteen newest end at
    // 106.
    for (int i = 1; i <= 20; ++i)
        bolla(100 + i, 20, i, QDate(2024, 5, 1).addDays(i));
    esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento IN (120, 119)");
    // This note and the next are dated after the other twenty, so they would head the list if the
    // distributor or the kind of note were not filtered.
    bolla(200, 21, 1, QDate(2024, 5, 30));           // another distributor
    bolla(201, 20, 9, QDate(2024, 5, 30), 201);      // a returns note
    Connection cn = dati();
    const QList<BollaVoce> ultime = BolleElenco(cn, 1, 20, false, false);
    ASSERT_EQ(ultime.size(), 15);
    EXPECT_EQ(ultime.first().IDDocumento, 120);
    EXPECT_EQ(ultime.last().IDDocumento, 106);
    EXPECT_TRUE(ultime.first().Chiusa);
    EXPECT_EQ(BollaVoceDescrizione(ultime.first()), "Bolla Quotidiani N. 20 del 21/05/2024");
    EXPECT_EQ(BolleElenco(cn, 1, 20, true, false).size(), 20);
    // The last argument leaves out closed notes: 120 and 119 go, 18 remain and 118 comes first.
    const QList<BollaVoce> aperte = BolleElenco(cn, 1, 20, true, true);
    EXPECT_EQ(aperte.size(), 18);
    EXPECT_EQ(aperte.first().IDDocumento, 118);
    EXPECT_TRUE(BolleElenco(cn, 4, 20, true, false).isEmpty());
}

TEST_F(ControlloBollaTest, SameDayNotesGoByTypeDescriptionAndReturnsShowTheirOwnClosedFlag)
{
    // "Periodici" comes before "Quotidiani" in the alphabet although its type number is the
    // higher, so the order of the two tells description from type number.
    bolla(1, 20, 1, QDate(2024, 6, 1), 2);  // "Bolla Periodici"
    bolla(2, 20, 2, QDate(2024, 6, 1), 1);  // "Bolla Quotidiani"
    bolla(3, 20, 3, QDate(2024, 6, 1), 201);
    bolla(4, 20, 4, QDate(2024, 6, 2), 201);
    // Each returns note gets the flag that the other lacks. Only FlagRegistrataResa closes a
    // return, so 3 is closed and 4 stays open.
    esegui("UPDATE Documenti SET FlagRegistrataResa = true WHERE IDDocumento = 3");
    esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 4");
    Connection cn = dati();
    const QList<BollaVoce> bolle = BolleElenco(cn, 1, 20, false, false);
    ASSERT_EQ(bolle.size(), 2);
    EXPECT_EQ(bolle[0].IDDocumento, 1);
    EXPECT_EQ(bolle[1].IDDocumento, 2);
    const QList<BollaVoce> rese = BolleElenco(cn, 2, 20, false, false);
    ASSERT_EQ(rese.size(), 2);
    EXPECT_EQ(rese[0].IDDocumento, 4);
    EXPECT_FALSE(rese[0].Chiusa);
    EXPECT_TRUE(rese[1].Chiusa);
}

TEST_F(ControlloBollaTest, RowsShowTheirColourTickClaimStockReservationsAndReturns)
{
    // The first four fields are what the row and its title are given, the last three what the load
    // must make of them.
    struct Caso {
        const char* tipoRecord;
        int causale;
        const char* contoDeposito;
        int tipoProdotto;
        ColoreRiga colore;
        int rgb;
        const char* legenda;
    };
    // On FO rows the deposit flag or the product type picks the colour, on FB rows the reason
    // does: reasons 1 and 2 share one colour, and 3, 4 and 7 another. The FU row falls through to
    // the default, where -1 means no colour and the legend is empty.
    const QList<Caso> casi = {
        {"FO", 66, nullptr, 2, ColoreRiga::FornituraGiornaliera, 0xFFFFFF, "Fornit. giorn."},
        {"FO", 66, "S", 2, ColoreRiga::ContoDepositoConsegna, 0xFF8000, "C/d cons."},
        {"FO", 66, nullptr, 9, ColoreRiga::Banded, 0xFF80FF, "Banded"},
        {"FO", 66, nullptr, 5, ColoreRiga::Paccotti, 0xFFFF80, "Paccotti"},
        {"FB", 1, nullptr, 2, ColoreRiga::AccreditoFornitura, 0xFF0000, "Accr./Add. di fornit."},
        {"FB", 2, nullptr, 2, ColoreRiga::AccreditoFornitura, 0xFF0000, "Accr./Add. di fornit."},
        {"FB", 3, nullptr, 2, ColoreRiga::Rifornimenti, 0xE0E0E0, "Rifornimenti"},
        {"FB", 4, nullptr, 2, ColoreRiga::Rifornimenti, 0xE0E0E0, "Rifornimenti"},
        {"FB", 5, nullptr, 2, ColoreRiga::PrezzoNettoErrato, 0x00FFFF, "Acc./Add. prz. netto err."},
        {"FB", 6, nullptr, 2, ColoreRiga::AccreditoContoDeposito, 0x00FF00, "Acc./Add. c/d"},
        {"FB", 7, nullptr, 2, ColoreRiga::Rifornimenti, 0xE0E0E0, "Rifornimenti"},
        {"FU", 0, nullptr, 2, ColoreRiga::Predefinito, -1, ""},
    };
    bolla(10, 20, 77, QDate(2024, 6, 11));
    for (int i = 0; i < casi.size(); ++i) {
        const Caso& c = casi[i];
        uscita(500 + i, QStringLiteral("Testata %1").arg(i), 10, 10, 0, QString(), "0", c.tipoProdotto);
        // Row numbers run against the keys: case 0 gets row 12 and case 11 gets row 1. Sorting by
        // key would therefore fail the checks below.
        riga(1000 + i, 10, casi.size() - i, 500 + i, 10, c.tipoRecord, c.causale, c.contoDeposito ? QVariant(c.contoDeposito) : QVariant());
    }
    const BollaControllo b = carica(10);
    ASSERT_EQ(b.Righe.size(), casi.size());
    for (int i = 0; i < casi.size(); ++i) {
        const Caso& c = casi[i];
        SCOPED_TRACE(i);
        // Row-number order: the last case has row number 1.
        const RigaControllo& r = b.Righe[casi.size() - 1 - i];
        EXPECT_EQ(r.IDDocumentoRiga, 1000 + i);
        EXPECT_EQ(r.Colore, c.colore);
        EXPECT_EQ(ColoreRigaRgb(r.Colore), c.rgb);
        EXPECT_EQ(ColoreRigaLegenda(r.Colore), c.legenda);
        // riga() stored each tick as false, so it is the load that ticks rows of reason 6, and the
        // next check shows that it writes the tick to the table as well.
        EXPECT_EQ(r.Spuntata, c.causale == 6);
        EXPECT_EQ(spuntata(1000 + i), c.causale == 6);
    }
    // Twelve rows of 10 copies at 0,80, one of them deposit copies not invoiced.
    EXPECT_EQ(b.TotaleCopie, 110);
    EXPECT_EQ(b.TotaleCalcolato.toString(2), "88.00");
    // The rows of other reasons are still unticked, which keeps the note from being closed.
    EXPECT_FALSE(b.Registrabile);
    EXPECT_FALSE(b.Regola999);
}

// The totals summed from the rows read are the server's own sums, rounded alike: decimals
// beyond the fourth, a half cent, negative counts, deposit copies in either case, large amounts,
// and numbers too fine for the rows' sum (the server's sum read instead).
TEST_F(ControlloBollaTest, TotalsSummedFromTheRowsAreTheServersOwn)
{
    struct Caso {
        QList<std::pair<QString, QString>> righe;  // quantity, net price
        QVariant contoDeposito;                    // of the first row
        const char* totale;
        qint32 copie;
    };
    // In the first case 0.004999 + 0.000001 is exactly 0.005 and gives 0.00. In the second each
    // row is worth 0.005, and only adding before rounding gives 0.01. The third is 3 x 0.0150005 -
    // 0.01 = 0.0350015, or 0.04. In the sixth, 99999999900 + 0.999999 rounds up to 99999999901.00.
    // With "s" or "S" on the first row only 2 x 0.80 = 1.60 is left, and the copies drop from 7 to
    // 2.
    const QList<Caso> casi = {
        {{{"1", "0.004999"}, {"1", "0.000001"}}, {}, "0.00", 2},
        {{{"100", "0.00005"}, {"100", "0.00005"}}, {}, "0.01", 200},
        {{{"3", "0.0150005"}, {"-1", "0.01"}}, {}, "0.04", 2},
        {{{"5", "1.25"}, {"2", "0.80"}}, QStringLiteral("s"), "1.60", 2},
        {{{"5", "1.25"}, {"2", "0.80"}}, QStringLiteral("S"), "1.60", 2},
        {{{"1000000", "99999.9999"}, {"3", "0.333333"}}, {}, "99999999901.00", 1000003},
        {{{"1", "0.00000000000001"}, {"2", "0.125"}}, {}, "0.25", 3},
        {{{"1", "0.005"}}, QStringLiteral("S"), "0.00", 0},
    };
    for (int i = 0; i < casi.size(); ++i) {
        SCOPED_TRACE(i);
        const Caso& c = casi[i];
        const int nota = 50 + i;
        bolla(nota, 20, nota, QDate(2024, 6, 11));
        for (int k = 0; k < c.righe.size(); ++k) {
            // Ten keys are set aside for each note, so issues and rows of different cases do not
            // meet: note 50 uses 500 and 501, note 51 starts at 510.
            const int id = nota * 10 + k;
            uscita(id, QStringLiteral("Testata %1").arg(id), 10, 10);
            riga(id, nota, k + 1, id, 1, QStringLiteral("FO"), 66, k == 0 ? c.contoDeposito : QVariant());
            // riga() takes whole copies only, so a placeholder of 1 is written first. The real
            // values go in as text cast to numeric, which keeps every decimal from passing through
            // a floating-point number.
            esegui("UPDATE DocumentiRighe SET Qta = ?::numeric, PrezzoNetto = ?::numeric WHERE IDDocumentoRiga = ?",
                   {c.righe[k].first, c.righe[k].second, id});
        }
        Connection cn = dati();
        const Currency totale = TotBollaCalcolato(cn, nota);
        const qint32 copie = TotCopieBollaFornite(cn, nota);
        EXPECT_EQ(totale.toString(2), c.totale);
        EXPECT_EQ(copie, c.copie);
        // The totals have to match those of the two functions in both views.
        for (const bool tutte : {true, false}) {
            const BollaControllo b = carica(nota, tutte);
            EXPECT_EQ(b.TotaleCalcolato, totale) << tutte;
            EXPECT_EQ(b.TotaleCopie, copie) << tutte;
        }
    }
}

TEST_F(ControlloBollaTest, AShortageOfTwoShowsEightCopiesAndTwoFewerSold)
{
    bolla(10, 20, 77, QDate(2024, 6, 11));
    uscita(500, "Corriere", 6, 10, 1, "977000", "0.50");
    uscita(501, "Gazzetta", 6, 10, 1);
    riga(1, 10, 1, 500, 10);
    riga(2, 10, 2, 501, 10);
    // A second row of the same issue: claims belong to a row, so row 2 keeps its 10 copies while
    // this one shows 12.
    riga(3, 10, 3, 501, 10);
    richiesta(50, 10, 1, 500, "M", 2);
    richiesta(51, 10, 3, 501, "E", 2);
    // Reservations count whether fulfilled or not: 2 + 3 = 5.
    esegui("INSERT INTO PrenotazioniUscite (IDPrenotazioneUscita, IDUscita, Copie, Evasa) VALUES (1, 500, 2, true), (2, 500, 3, false)");
    // The returns note of the same number and date, with a row of the first title.
    esegui("INSERT INTO TipiDocumento (IDTipoDocumento, Descrizione, IDTipiSoggetto, GruppoInforiv, IDDL, TipoBollaInforiv) VALUES "
           "(1001, 'Bolla DL', 'DL', 'BC', 20, 'Q'), (1002, 'Resa DL', 'DL', 'RI', 20, 'Q')");
    // Notes 10 and 11 now have types with the same IDDL and the same 'Q', one for deliveries and
    // one for returns, besides the same number and date.
    esegui("UPDATE Documenti SET IDTipoDocumento = 1001 WHERE IDDocumento = 10");
    bolla(11, 20, 77, QDate(2024, 6, 11), 1002);
    // Issue 490 is of title 1500, the title of issue 500. The load has to report 490 as the
    // returned issue, so the match is on the title and not on the issue.
    DatiProva::Uscita(*admin, 490, 1500, "11");
    esegui("INSERT INTO DocumentiRighe (IDDocumentoRiga, IDDocumento, NumeroRiga, IDUscita, Qta) VALUES (90, 11, 1, 490, 3)");
    // Stored out of order and with one message of another note, to show that the text is sorted by
    // number and kept to this note.
    esegui("INSERT INTO Messaggi (IDMessaggio, IDBolla, Testo) VALUES (2, 10, 'Secondo'), (1, 10, 'Primo'), (3, 99, 'Altro')");

    const BollaControllo b = carica(10);
    ASSERT_EQ(b.Righe.size(), 3);
    const RigaControllo& m = b.Righe[0];
    EXPECT_EQ(m.CopieDL, 10);
    EXPECT_EQ(m.CopiePV, 8);
    EXPECT_TRUE(m.Diversa());
    // 10 supplied - 6 in stock - 1 returned, less the 2 missing.
    EXPECT_EQ(m.Venduto, 1);
    EXPECT_EQ(m.Prenotate, 5);
    EXPECT_EQ(m.IDUscitaResa, 490);
    EXPECT_EQ(m.Barcode, "977000");
    EXPECT_TRUE(m.ConAllegato());
    EXPECT_EQ(b.Righe[1].CopiePV, 10);
    EXPECT_FALSE(b.Righe[1].Diversa());
    // 10 supplied - 6 in stock - 1 returned = 3. Row 3 has the same issue but 2 copies in excess,
    // hence 5.
    EXPECT_EQ(b.Righe[1].Venduto, 3);
    EXPECT_EQ(b.Righe[1].Prenotate, 0);
    EXPECT_EQ(b.Righe[1].IDUscitaResa, 0);
    EXPECT_FALSE(b.Righe[1].ConAllegato());
    EXPECT_EQ(b.Righe[2].CopiePV, 12);
    EXPECT_EQ(b.Righe[2].Venduto, 5);
    EXPECT_EQ(b.Messaggi, "N° 1 Primo\r\nN° 2 Secondo\r\n");
    EXPECT_EQ(b.TotaleBolla.toString(), "100.50");
    EXPECT_EQ(b.IDDL, 20);
}

TEST_F(ControlloBollaTest, TheNotTickedViewTheEmptyNoteAndTheNineNineNineDistributor)
{
    bolla(10, 21, 1, QDate(2024, 6, 11), 1, QStringLiteral("0"));
    uscita(500, "Corriere", 0, 0);
    riga(1, 10, 1, 500, 4, "FO", 66, QVariant(), true);
    // The null has to be passed explicitly, as riga() writes false by default.
    riga(2, 10, 2, 500, 4, "FO", 66, QVariant(), QVariant());
    const BollaControllo tutte = carica(10);
    EXPECT_TRUE(tutte.Regola999);
    EXPECT_EQ(tutte.Righe.size(), 2);
    EXPECT_TRUE(tutte.Registrabile);  // a null tick counts as ticked
    EXPECT_EQ(tutte.TotaleBolla.toString(), "0");
    // Neither ticked (true) nor unticked (null).
    EXPECT_TRUE(carica(10, false).Righe.isEmpty());

    // A note without rows has nothing left to tick, so it can be closed at once.
    bolla(11, 20, 2, QDate(2024, 6, 11));
    const BollaControllo vuota = carica(11);
    EXPECT_TRUE(vuota.Righe.isEmpty());
    EXPECT_TRUE(vuota.Registrabile);
    EXPECT_EQ(vuota.TotaleCopie, 0);
    EXPECT_EQ(vuota.TotaleCalcolato.toString(2), "0.00");

    Connection cn = dati();
    // An unknown key throws, unlike the note without rows above, which loads empty.
    EXPECT_THROW(BollaCarica(cn, 404, true), Failure);
}

TEST_F(ControlloBollaTest, TypedCountsAreReadInTheWorkstationsFormat)
{
    struct Caso {
        const char* testo;
        QtaEsito esito;
        int copie;
    };
    // The point groups thousands and the comma marks decimals, so "1.000" is a thousand and "1.5"
    // is no number. Halves go to the even number: 2,5 gives 2 and 3,5 gives 4. The limit of 1000
    // is itself valid; above it the count is flagged but still returned. A number too long for an
    // int is treated as not numeric.
    const QList<Caso> casi = {
        {"10", QtaEsito::Valida, 10},       {" 8 ", QtaEsito::Valida, 8},      {"1000", QtaEsito::Valida, 1000},
        {"1001", QtaEsito::MoltoGrande, 1001}, {"1.000", QtaEsito::Valida, 1000}, {"1.001", QtaEsito::MoltoGrande, 1001},
        {"2,5", QtaEsito::Valida, 2},       {"3,5", QtaEsito::Valida, 4},      {"0", QtaEsito::Valida, 0},
        {"-1", QtaEsito::Negativa, 0},      {"", QtaEsito::NonNumerica, 0},    {"abc", QtaEsito::NonNumerica, 0},
        {"1.5", QtaEsito::NonNumerica, 0},  {"12a", QtaEsito::NonNumerica, 0}, {"99999999999", QtaEsito::NonNumerica, 0},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        const QtaLettura l = QtaLeggi(QString::fromUtf8(c.testo));
        EXPECT_EQ(l.esito, c.esito);
        if (c.esito == QtaEsito::Valida || c.esito == QtaEsito::MoltoGrande) {
            EXPECT_EQ(l.copie, c.copie);
        }
    }
    EXPECT_EQ(QtaMessaggio(QtaEsito::NonNumerica), "Inserire un valore Numerico!");
    EXPECT_EQ(QtaMessaggio(QtaEsito::Negativa), "Inserire un valore positivo!");
}

TEST_F(ControlloBollaTest, ARowIsCountedByItsOwnReason)
{
    struct Caso {
        int causale;
        int copie;
        bool conta;
    };
    // With zero copies reasons 1, 2 and 5 are skipped, while 66, 3, 4 and 7 are still counted.
    // Reason 6 is left out even with 5 copies, in line with its being ticked on loading.
    for (const Caso& c : QList<Caso>{{66, 0, true}, {66, 5, true}, {6, 5, false}, {1, 0, false}, {1, 3, true}, {2, 0, false},
                                     {5, 0, false}, {5, 1, true}, {3, 0, true}, {4, 0, true}, {7, 0, true}}) {
        SCOPED_TRACE(c.causale);
        EXPECT_EQ(RigaDaContare(c.causale, c.copie), c.conta);
    }
}

TEST_F(ControlloBollaTest, CountingTheWorkedExampleMovesClaimsAndStock)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 10, 10);
    riga(1, 10, 1, 500, 10);

    // 8 counted of 10 makes a shortage of 2, and the stock goes from 10 to 8.
    ConteggioEsito e = conta(10, 1, 8);
    EXPECT_EQ(e.stato, ConteggioEsito::Registrato);
    EXPECT_EQ(e.TipoRichiesta, "M");
    EXPECT_EQ(e.CopiePV, 8);
    EXPECT_EQ(richieste(1), "M2");
    EXPECT_EQ(giacenza(500), "8");
    EXPECT_TRUE(spuntata(1));

    // The stock moves from the previous count, not from the note: 8 + 3 = 11. The shortage gives
    // way to an excess of 1, and the table still holds a single claim.
    e = conta(10, 1, 11);
    EXPECT_EQ(e.TipoRichiesta, "E");
    EXPECT_EQ(richieste(1), "E1");
    EXPECT_EQ(giacenza(500), "11");
    EXPECT_EQ(valore("SELECT count(*) FROM MancanzeEccedenze").toInt(), 1);

    e = conta(10, 1, 10);
    EXPECT_EQ(e.TipoRichiesta, "");
    EXPECT_EQ(e.CopiePV, 10);
    EXPECT_EQ(richieste(1), "");
    EXPECT_EQ(giacenza(500), "10");
    const QStringList log = operazioni();
    ASSERT_EQ(log.size(), 3);
    // Three counts leave three entries: turning the shortage into an excess logs the new claim but
    // no removal of the old one.
    EXPECT_EQ(log.mid(0, 2), (QStringList{"MANC_INS Nuova Mancanza", "ECC_INS Nuova Eccedenza"}));
    EXPECT_TRUE(log[2].startsWith("ECC_DEL Eliminata Eccedenza "));

    // The same number as the note without a claim only ticks.
    riga(2, 10, 2, 500, 5);
    // With no claim on this row before or after, the stock of 10 stays, although it is shared with
    // row 1.
    e = conta(10, 2, 5);
    EXPECT_EQ(richieste(2), "");
    EXPECT_EQ(giacenza(500), "10");
    EXPECT_TRUE(spuntata(2));
    EXPECT_EQ(fornite(500), "10");
}

TEST_F(ControlloBollaTest, ASentClaimIsNotWithdrawnByACountEqualToTheNote)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 8, 10);
    riga(1, 10, 1, 500, 10);
    // The stock of 8 already allows for this shortage. The send time is what changes the outcome:
    // an unsent claim would be deleted and the stock raised to 10.
    richiesta(50, 10, 1, 500, "M", 2, QDateTime(QDate(2024, 6, 11), QTime(20, 0)));
    const ConteggioEsito e = conta(10, 1, 10);
    EXPECT_TRUE(e.RitiroRifiutato);
    // The count reported back is the one the claim still stands for, not the 10 typed; the row is
    // ticked all the same.
    EXPECT_EQ(e.CopiePV, 8);
    EXPECT_EQ(richieste(1), "M2");
    EXPECT_EQ(giacenza(500), "8");
    EXPECT_TRUE(spuntata(1));
}

TEST_F(ControlloBollaTest, TheNineNineNineRuleSetsStockAndSuppliedCopiesWithoutClaims)
{
    bolla(10, 21, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 3, 10, 2);
    riga(1, 10, 1, 500, 10);
    // Stock and supplied copies are both set to the 7 counted. Moving the stock by the difference
    // of -3 would have given 0. The returned copies stay at 2.
    const ConteggioEsito e = conta(10, 1, 7);
    EXPECT_EQ(e.TipoRichiesta, "");
    EXPECT_EQ(e.CopiePV, 7);
    EXPECT_EQ(giacenza(500), "7");
    EXPECT_EQ(fornite(500), "7");
    EXPECT_EQ(testo("SELECT CopieRese FROM Uscite WHERE IDUscita = 500"), "2");
    EXPECT_EQ(richieste(1), "");
    EXPECT_TRUE(spuntata(1));
    EXPECT_TRUE(operazioni().isEmpty());
}

TEST_F(ControlloBollaTest, ACountOnAClosedNoteOrAMissingRowChangesNothing)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 10, 10);
    riga(1, 10, 1, 500, 10);
    // Tried while the note is open, so that the missing row is the only reason for the refusal.
    EXPECT_EQ(conta(10, 99, 8).stato, ConteggioEsito::RigaMancante);
    esegui("UPDATE Documenti SET FlagRegistrata = true WHERE IDDocumento = 10");
    EXPECT_EQ(conta(10, 1, 8).stato, ConteggioEsito::BollaChiusa);
    EXPECT_EQ(richieste(1), "");
    EXPECT_EQ(giacenza(500), "10");
    EXPECT_FALSE(spuntata(1));
}

TEST_F(ControlloBollaTest, ACountThatFailsAtItsLastStepLeavesNoneOfItsSteps)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 8, 10);
    riga(1, 10, 1, 500, 10);
    richiesta(50, 10, 1, 500, "M", 2);
    // The tick, written last, fails.
    guasta("DocumentiRighe", "UPDATE");
    // Without the failure the claim would become E1, the stock 11 and the log would gain an entry.
    // All three have to be back where they were.
    EXPECT_THROW(conta(10, 1, 11), Failure);
    EXPECT_EQ(richieste(1), "M2");
    EXPECT_EQ(giacenza(500), "8");
    EXPECT_FALSE(spuntata(1));
    EXPECT_TRUE(operazioni().isEmpty());
}

TEST_F(ControlloBollaTest, ClosingStoresTheFlagAndOneLedgerRowWithTheTotalsFromTheData)
{
    bolla(10, 20, 1, QDate(2024, 6, 11), 1, QStringLiteral("12.35"));
    uscita(500, "Corriere", 10, 10);
    riga(1, 10, 1, 500, 3, "FO", 66, QVariant(), true, "1.234567");
    // Deposit copies are not invoiced: these 5 at 9 each would add 45 to the total.
    riga(2, 10, 2, 500, 5, "FO", 66, "S", true, "9");
    Connection cn = dati();
    EXPECT_TRUE(DocumentoIsRegistrable(cn, 10));
    const ChiusuraEsito e = BollaChiudi(cn, 10);
    EXPECT_TRUE(e.chiusa);
    // 3 x 1,234567 = 3,703701: 3,70.
    EXPECT_EQ(e.TotaleCalcolato.toString(2), "3.70");
    EXPECT_TRUE(valore("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = 10").toBool());
    // The ledger keeps the rounded 3.70, shown without its trailing zero, next to the 12.35
    // declared on the note. The two may differ without stopping the closing.
    EXPECT_EQ(estratto(), QStringList{"BC 10 3.7 12.35 20"});
    // Closing again is refused and adds no second ledger row.
    EXPECT_FALSE(BollaChiudi(cn, 10).chiusa);
    EXPECT_EQ(estratto().size(), 1);

    // A note without rows.
    bolla(11, 20, 2, QDate(2024, 6, 11), 1, QStringLiteral("0"));
    EXPECT_TRUE(BollaChiudi(cn, 11).chiusa);
    EXPECT_EQ(estratto().last(), "BC 11 0 0 20");
}

TEST_F(ControlloBollaTest, AClosingWhoseLedgerRowFailsLeavesTheNoteOpen)
{
    bolla(10, 20, 1, QDate(2024, 6, 11));
    // A note without rows can be closed, so the refused insert is all that stands in the way; the
    // flag has to be undone with it.
    guasta("EstrattoContoEdicola", "INSERT");
    Connection cn = dati();
    EXPECT_THROW(BollaChiudi(cn, 10), Failure);
    EXPECT_FALSE(valore("SELECT FlagRegistrata FROM Documenti WHERE IDDocumento = 10").toBool());
    EXPECT_TRUE(estratto().isEmpty());
}

TEST_F(ControlloBollaTest, DeletingARowTakesItsClaimsOnTheNoteAndLeavesTheStock)
{
    bolla(10, 21, 1, QDate(2024, 6, 11));
    uscita(500, "Corriere", 8, 10);
    riga(1, 10, 1, 500, 10);
    riga(2, 10, 2, 500, 10);
    // This claim has been sent, yet it goes with its row: the bar on withdrawing applies to
    // counts, not to deletion.
    richiesta(50, 10, 1, 500, "M", 2, QDateTime(QDate(2024, 6, 11), QTime(20, 0)));
    richiesta(51, 99, 1, 500, "E", 1);  // the same row key on another note
    Connection cn = dati();
    EXPECT_EQ(RigaRichiestaTipo(cn, 10, 1), "M");
    EXPECT_EQ(RigaRichiestaTipo(cn, 10, 2), "");
    EXPECT_TRUE(FornitoDelete(cn, 10, 1));
    EXPECT_EQ(valore("SELECT count(*) FROM DocumentiRighe WHERE IDDocumento = 10").toInt(), 1);
    // richieste() looks at the row key alone, so it finds the claim of note 99, which the deletion
    // has to spare.
    EXPECT_EQ(richieste(1), "E1");
    // Neither the row's 10 copies nor the 2 claimed ones are taken from or given back to the
    // stock.
    EXPECT_EQ(giacenza(500), "8");
    EXPECT_FALSE(FornitoDelete(cn, 10, 1));
}

TEST_F(ControlloBollaTest, TheBarcodeSettingIsKeptInItsParameterRow)
{
    EXPECT_FALSE(BarcodeControlloGet());
    EXPECT_TRUE(BarcodeControlloSet(true));
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = 1"), "True");
    EXPECT_TRUE(BarcodeControlloGet());
    EXPECT_TRUE(BarcodeControlloSet(false));
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = 1"), "False");
    // A text that is neither True nor False reads as off and raises no error.
    esegui("UPDATE Parametri SET Valore = 'forse' WHERE IDParametro = 1");
    EXPECT_FALSE(BarcodeControlloGet());
}

}  // namespace
