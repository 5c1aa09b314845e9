/*
 * Checks what a sale sends to the cash registers: the files built by ScontrinoFile, the one-line
 * serial and RCH commands, the choice of a model by its name and the conversion to Windows-1252.
 * The file cases call Scrive, then Riga for each row, then Fine, and compare Byte with golden
 * files byte for byte. The helpers in the unnamed namespace supply the rows and read those files,
 * so a change to the rows needs new golden files as well.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "sales/registers/RegistratoreInvio.h"
#include "sales/registers/ScontrinoTesti.h"
#include "tests/support/Percorsi.h"

namespace {

RigaScontrino riga(const char* descrizione, int qta, double prezzo, int reparto, const char* nome)
{
    RigaScontrino r;
    r.Descrizione = QString::fromUtf8(descrizione);
    r.Qta = Currency(qta);
    r.Prezzo = Currency::fromDouble(prezzo);
    r.NumeroReparto = reparto;
    r.NomeReparto = QString::fromUtf8(nome);
    return r;
}

// The two rows of the golden files (tests/data/genera_scontrini.py), in the order sent.
QList<RigaScontrino> righeProva()
{
    // The first row strains the layouts: its long description holds a semicolon, the character
    // that separates fields in the OLIVETTIELA lines, and its price reaches the thousands.
    return {riga("SETTIMANALE: SPORT; MOTORI E ALTRO ANCORA IN EDICOLA", 1, 1234.5, 3, "RIVISTE"),
            riga("QUOTIDIANO LOCALE", 2, 1.5, 1, "GIORNALI")};
}

QByteArray atteso(const QString& nome)
{
    QFile f(Sorgente(QStringLiteral("sales/registers/tests/data/") + nome));
    // If the file does not open, readAll gives an empty array, so the comparison in the caller
    // fails too and the message here names the file.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

}  // namespace

TEST(ScontrinoTesti, EveryFileModelWritesTheLayoutOfItsDriverProgram)
{
    const struct {
        ModelloRegistratore modello;
        int pagamento;
        const char* file;
    } casi[] = {
        {ModelloRegistratore::Olivetti, 0, "OLIVETTI.txt"},       {ModelloRegistratore::OlivettiEla, 0, "OLIVETTIELA_0.txt"},
        {ModelloRegistratore::OlivettiEla, 1, "OLIVETTIELA_1.txt"}, {ModelloRegistratore::DataProcess, 0, "DATAPROCESS.txt"},
        {ModelloRegistratore::Fasy, 1, "FASY.txt"},               {ModelloRegistratore::CustomFile, 0, "CUSTOMFILE.txt"},
        // The payment mode is read by OLIVETTIELA and FASY only.
        {ModelloRegistratore::Olivetti, 2, "OLIVETTI.txt"},       {ModelloRegistratore::CustomFile, 2, "CUSTOMFILE.txt"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.file);
        ScontrinoFile s(c.modello, c.pagamento);
        // False here would mean that the model writes nothing for this payment, so the rows are
        // not tried.
        ASSERT_TRUE(s.Scrive());
        for (const RigaScontrino& r : righeProva())
            s.Riga(r);
        s.Fine();
        EXPECT_EQ(s.Byte(), atteso(QString::fromLatin1(c.file)));
    }
}

TEST(ScontrinoTesti, PaymentByTransferWritesNothingForTheElaAndFasyFormats)
{
    for (ModelloRegistratore m : {ModelloRegistratore::OlivettiEla, ModelloRegistratore::Fasy}) {
        // Payment 2 makes Scrive false. Riga and Fine are called all the same: they must leave
        // Byte empty even if the caller ignores that result.
        ScontrinoFile s(m, 2);
        EXPECT_FALSE(s.Scrive());
        s.Riga(righeProva().first());
        s.Fine();
        EXPECT_TRUE(s.Byte().isEmpty());
    }
}

TEST(ScontrinoTesti, AnEmptySaleStillOpensAndClosesTheReceipt)
{
    // Neither Scrive nor Riga is called, so Fine alone has to give both the opening and the
    // closing lines.
    ScontrinoFile ela(ModelloRegistratore::OlivettiEla, 0);
    ela.Fine();
    // The repeated carriage returns are part of the expected bytes.
    EXPECT_EQ(ela.Byte(), QByteArray("1020;1\r\r\n1030;1;1;0,00 \r\r\r\n"));
    ScontrinoFile fasy(ModelloRegistratore::Fasy, 0);
    fasy.Fine();
    EXPECT_EQ(fasy.Byte(), QByteArray("0 0 0\r\n6") + QByteArray(48, ' ') + QByteArray("0  0\r\n\r\n\r\n"));
}

TEST(ScontrinoTesti, TheSerialCommandOfARow)
{
    const RigaScontrino giornali = riga("QUOTIDIANO LOCALE", 2, 1.5, 1, "GIORNALI");
    const RigaScontrino caro = riga("ATLANTE", 1, 1234.5, 4, "LIBRI");
    const RigaScontrino senzaReparto = riga("CARAMELLE", 3, 0.2, 1, "");
    // Custom takes the price in cents without separators, Sarema as Italian money text: 1.5 is 150
    // for one and 1,50 for the other.
    EXPECT_EQ(ComandoSeriale(ModelloRegistratore::Custom, giornali), "\"GIORNALI\"2*150H1R");
    EXPECT_EQ(ComandoSeriale(ModelloRegistratore::Sarema, giornali), "\"GIORNALI\"2*1,50H1R");
    EXPECT_EQ(ComandoSeriale(ModelloRegistratore::Custom, caro), "\"LIBRI\"1*123450H4R");
    EXPECT_EQ(ComandoSeriale(ModelloRegistratore::Sarema, caro), "\"LIBRI\"1*1.234,50H4R");
    // Without a department name the quotes stay, empty; the description does not take its place.
    EXPECT_EQ(ComandoSeriale(ModelloRegistratore::Custom, senzaReparto), "\"\"3*20H1R");
    // Cents are those of the money text: a price of more decimals counts rounded to the cent.
    EXPECT_EQ(ScontrinoCentesimi(Currency::fromRaw(15550)), "156");
}

TEST(ScontrinoTesti, TheRchCommands)
{
    // Here the department comes first and the quantity last, and the department's name is not
    // sent.
    EXPECT_EQ(ComandoRchRiga(riga("QUOTIDIANO", 2, 1.5, 1, "GIORNALI")), "=R1/$150/*2");
    const struct {
        const char* contante;
        // An amount of at least one cent after rounding gives the T3 command. Anything else, such
        // as 0,001 or a text that is no number, gives T1 with the word and no amount.
        const char* comando;
    } pagamenti[] = {
        {"20", "=T3/$2000"}, {"20,5", "=T3/$2050"}, {"1.234,50", "=T3/$123450"},
        // Whole cents only: a fraction would be read by the register as more cents.
        {"20,555", "=T3/$2056"}, {"0,001", "=T1/$Contanti"},
        {"", "=T1/$Contanti"}, {"0", "=T1/$Contanti"}, {"0,00", "=T1/$Contanti"}, {"abc", "=T1/$Contanti"},
    };
    for (const auto& p : pagamenti)
        EXPECT_EQ(ComandoRchPagamento(QString::fromUtf8(p.contante)), QString::fromLatin1(p.comando)) << p.contante;
}

TEST(ScontrinoTesti, ModelNamesAreComparedExactly)
{
    EXPECT_EQ(ModelloDi("CUSTOMFILE"), ModelloRegistratore::CustomFile);
    EXPECT_EQ(ModelloDi("custom"), ModelloRegistratore::Nessuno);
    EXPECT_EQ(ModelloDi(""), ModelloRegistratore::Nessuno);
    // Date and time parts are not padded with zeros: 9:05:02 gives 9_5_2.
    EXPECT_EQ(ScontrinoCustomNome(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))), "SCO_2024_3_7_9_5_2.TXT");
    EXPECT_EQ(ScontrinoCustomNome(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 0))), "SCO_2024_12_31_23_59_0.TXT");
}

TEST(ScontrinoTesti, TextGoesOutInWindows1252)
{
    // The space after each hex escape also ends it; a hex digit written there would be read as
    // part of the escape.
    EXPECT_EQ(ScontrinoByte(QStringLiteral("PIÙ € 1")), QByteArray("PI\xD9 \x80 1"));
    // A letter the code page lacks becomes one question mark and is not dropped.
    EXPECT_EQ(ScontrinoByte(QStringLiteral("ă")), QByteArray("?"));
}
