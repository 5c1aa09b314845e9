// Rejected returns: the copies come back into the stock with the day they came.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/Finestre.h"
#include "goods/ResaWindows.h"
#include "goods/frmResaRespinta.h"
#include "goods/tests/ReseImportate.h"
#include "tests/support/ModalDriver.h"

namespace {

class ResaRespintaTest : public ReseImportateTest {
protected:
    void SetUp() override
    {
        ReseImportateTest::SetUp();
        ResaWindowsRegister();
        uscita(101, "Corriere", 5, 10);
        esegui("UPDATE Uscite SET NumeroCopertina = '  12 ', DataResaRespinta = '2024-01-02' WHERE IDUscita = 101");
    }
    frmResaRespinta* respinta() { return WindowRegistry::get<frmResaRespinta>("frmResaRespinta"); }

    // Opens the dialog for the issue as the issue window does, types the copies and confirms with
    // Enter in the box or clicks a button; the labels it showed and its answer.
    struct Esito {
        QString descrizione, numero;
        bool ret = false;
        bool apertaDopo = false;
    };
    Esito usa(int IDUscita, const QString& copie, QPushButton* frmResaRespinta::*pulsante = nullptr)
    {
        Esito e;
        frmResaRespinta* d = respinta();
        quandoVisibile(d, [&, d] {
            e.descrizione = d->lblDescrizione->text();
            e.numero = d->lblNumero->text();
            EXPECT_EQ(d->txtQta->text(), "0");
            d->txtQta->setText(copie);
            if (pulsante)
                QTest::mouseClick(d->*pulsante, Qt::LeftButton);
            else
                QTest::keyClick(d->txtQta, Qt::Key_Return);
            e.apertaDopo = d->isVisible();
            if (d->isVisible())
                d->reject();
        });
        e.ret = Finestre::ModaleRet(Finestre::Prepara(QStringLiteral("frmResaRespinta"), {{"IDUscita", IDUscita}}));
        return e;
    }
    QString stato(int IDUscita)
    {
        return LoadersProva::Valore(*admin, "SELECT trim_scale(Giacenza), ResaRespinta, DataResaRespinta::date FROM Uscite WHERE IDUscita = ?",
                                    {IDUscita});
    }
};

TEST_F(ResaRespintaTest, TheCopiesGoBackIntoStockAndReplaceTheLastRejectedFigureWithToday)
{
    risposte({});
    const Esito prima = usa(101, "3");
    EXPECT_EQ(prima.descrizione, "Corriere");
    EXPECT_EQ(prima.numero, "N.12");
    EXPECT_TRUE(prima.ret);
    EXPECT_FALSE(prima.apertaDopo);
    EXPECT_EQ(respinta()->windowTitle(), "Resa Respinta");
    EXPECT_EQ(stato(101), "8|3|2024-06-12");

    adesso = adesso.addDays(1);
    EXPECT_TRUE(usa(101, "2", &frmResaRespinta::cmdOk).ret);
    EXPECT_EQ(stato(101), "10|2|2024-06-13");

    // Nothing rejected: the day is recorded, the stock stays.
    adesso = adesso.addDays(1);
    EXPECT_TRUE(usa(101, "0").ret);
    EXPECT_EQ(stato(101), "10|0|2024-06-14");
    EXPECT_EQ(messaggi(), QStringList{});
}

TEST_F(ResaRespintaTest, ChiudiWritesNothingAndAFailedSaveSaysSoAndStaysOpen)
{
    risposte({});
    const Esito chiusa = usa(101, "4", &frmResaRespinta::CmdClose);
    EXPECT_FALSE(chiusa.ret);
    EXPECT_FALSE(chiusa.apertaDopo);
    EXPECT_EQ(stato(101), "5|0|2024-01-02");

    struct Caso {
        int IDUscita;
        const char* copie;
        const char* descrizione;
        const char* numero;
    };
    // Typed with letters and confirmed straight from the box; an issue that is not there.
    for (const Caso& c : {Caso{101, "3x", "Corriere", "N.12"}, Caso{999, "3", "Testata", "Numero"}}) {
        risposte({});
        const Esito e = usa(c.IDUscita, QString::fromLatin1(c.copie));
        EXPECT_EQ(e.descrizione, c.descrizione);
        EXPECT_EQ(e.numero, c.numero);
        EXPECT_FALSE(e.ret);
        EXPECT_TRUE(e.apertaDopo);
        EXPECT_EQ(messaggi(), QStringList{"Resa Respinta: Impossibile completare l'operazione"});
        EXPECT_EQ(stato(101), "5|0|2024-01-02");
    }
}

}  // namespace
