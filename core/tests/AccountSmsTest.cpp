#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/AccountSms.h"
#include "platform/Failure.h"
#include "tests/support/AlLavoro.h"
#include "tests/support/QtPrint.h"

namespace {

class AccountSmsTest : public AlLavoroTest {
protected:
    // The failure's description, or empty when f did not fail.
    template <class F>
    static QString fallisce(F&& f)
    {
        try {
            f();
        } catch (const Failure& e) {
            return e.descrizione;
        }
        return QString();
    }
    QString righe() { return testo("SELECT string_agg(IDParametro || ' ' || Descrizione || ' ' || COALESCE(Valore, '-'), '|' ORDER BY IDParametro) "
                                   "FROM Parametri WHERE IDParametro BETWEEN 15 AND 17"); }
};

TEST_F(AccountSmsTest, ThePasswordIsStoredEncryptedUnderAnOwnerOnlyKeyAndAPlainOneLoadsAsItIs)
{
    const QString chiave = ChiaveSmsPathGet();
    EXPECT_EQ(QFileInfo(chiave).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    EXPECT_FALSE(QFile::exists(chiave));
    // A password long enough that no random text of the stored form holds it by chance.
    const QString password = QString::fromUtf8("segreta-di-prova è&=");
    const QString a = PasswordSmsProteggi(password);
    ASSERT_TRUE(QFile::exists(chiave));
    EXPECT_EQ(QFile::permissions(chiave) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser), QFile::Permissions());
    const QString b = PasswordSmsProteggi(password);
    EXPECT_TRUE(PasswordSmsProtetta(a));
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains("segreta"));
    EXPECT_FALSE(QByteArray::fromBase64(a.mid(6).toLatin1()).contains("segreta"));
    EXPECT_EQ(PasswordSmsInChiaro(a), password);
    EXPECT_EQ(PasswordSmsInChiaro(b), password);
    EXPECT_EQ(PasswordSmsProteggi(QString()), "");
    EXPECT_EQ(PasswordSmsInChiaro(""), "");
    // An earlier installation's plain value.
    EXPECT_FALSE(PasswordSmsProtetta("vecchia"));
    EXPECT_EQ(PasswordSmsInChiaro("vecchia"), "vecchia");

    // A key others can read, another key, no key, a damaged value: nothing opens.
    QFile::setPermissions(chiave, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_TRUE(fallisce([&] { PasswordSmsInChiaro(a); }).contains("leggibile da altri utenti"));
    QFile::remove(chiave);
    EXPECT_TRUE(fallisce([&] { PasswordSmsInChiaro(a); }).startsWith("Manca il file della chiave"));
    PasswordSmsProteggi("x");
    EXPECT_TRUE(fallisce([&] { PasswordSmsInChiaro(a); }).contains("non si apre"));
    EXPECT_TRUE(fallisce([&] { PasswordSmsInChiaro("{NVX1}AAAA"); }).contains("danneggiata"));
}

TEST_F(AccountSmsTest, TheRowsAreReadByTheirDescriptionAndReplacedWhole)
{
    // The rows as a new database has them.
    EXPECT_EQ(righe(), "15 UtenteSMS |16 PasswordSMS |17 Mittente ");
    esegui("UPDATE Parametri SET Valore = 'vecchia' WHERE IDParametro = 16");
    esegui("DELETE FROM Parametri WHERE IDParametro = 17");
    AccountSms a = AccountSmsLeggi(*admin);
    EXPECT_EQ(a.utente, std::optional<QString>(""));
    EXPECT_EQ(a.password, std::optional<QString>("vecchia"));
    EXPECT_FALSE(a.mittente.has_value());

    const QString altre = "SELECT string_agg(IDParametro || Descrizione || COALESCE(Valore, ''), '|' ORDER BY IDParametro) FROM Parametri "
                          "WHERE IDParametro NOT BETWEEN 15 AND 17";
    const QString prima = testo(altre);
    AccountSmsScrivi(*admin, "user", "pw", "Edicola");
    const QString stored = testo("SELECT Valore FROM Parametri WHERE IDParametro = 16");
    EXPECT_TRUE(stored.startsWith("{NVX1}"));
    EXPECT_EQ(righe(), "15 UtenteSMS user|16 PasswordSMS " + stored + "|17 Mittente Edicola");
    a = AccountSmsLeggi(*admin);
    EXPECT_EQ(a.utente, std::optional<QString>("user"));
    EXPECT_EQ(a.password, std::optional<QString>("pw"));
    EXPECT_EQ(a.mittente, std::optional<QString>("Edicola"));
    EXPECT_EQ(testo(altre), prima);

    // Without its key the stored account cannot be read.
    QFile::remove(ChiaveSmsPathGet());
    EXPECT_TRUE(fallisce([&] { AccountSmsLeggi(*admin); }).startsWith("Manca il file della chiave"));
}

// Every workstation holds a copy of one key. One without it, or with another, refuses to save
// rather than make a key whose password the others could not read.
TEST_F(AccountSmsTest, AWorkstationWithoutTheShopsKeyRefusesToSaveAndMakesNone)
{
    const QString chiave = ChiaveSmsPathGet();
    AccountSmsScrivi(*admin, "user", "pw", "Edicola");
    QFile f(chiave);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray delNegozio = f.readAll();
    f.close();
    const QString memorizzata = testo("SELECT Valore FROM Parametri WHERE IDParametro = 16");
    auto rimetti = [&](const QByteArray& contenuto) {
        QFile::remove(chiave);
        QFile k(chiave);
        ASSERT_TRUE(k.open(QIODevice::WriteOnly));
        k.write(contenuto);
        k.close();
        k.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };

    QFile::remove(chiave);
    QString errore = fallisce([&] { AccountSmsScrivi(*admin, "user", "nuova", "Edicola"); });
    EXPECT_TRUE(errore.startsWith("Manca il file della chiave")) << errore.toStdString();
    EXPECT_TRUE(errore.contains("copiare Nevari.key da un'altra postazione")) << errore.toStdString();
    EXPECT_FALSE(QFile::exists(chiave));
    EXPECT_TRUE(fallisce([&] { AccountSmsLeggi(*admin); }).contains("copiare Nevari.key")) << errore.toStdString();

    // Another key, as a workstation that once made its own.
    PasswordSmsProteggi("x");
    ASSERT_TRUE(QFile::exists(chiave));
    errore = fallisce([&] { AccountSmsScrivi(*admin, "user", "nuova", "Edicola"); });
    EXPECT_TRUE(errore.contains("non si apre")) << errore.toStdString();
    EXPECT_TRUE(errore.contains("copiare Nevari.key")) << errore.toStdString();
    EXPECT_EQ(testo("SELECT Valore FROM Parametri WHERE IDParametro = 16"), memorizzata);

    // The shop's key copied here: the save goes, and every copy of that key reads it.
    rimetti(delNegozio);
    AccountSmsScrivi(*admin, "user", "nuova", "Edicola");
    EXPECT_EQ(AccountSmsLeggi(*admin).password, std::optional<QString>("nuova"));
    QFile copia(chiave);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), delNegozio);

    // A stored value no key opens is replaced; a plain one is encrypted under the key there is.
    esegui("UPDATE Parametri SET Valore = '{NVX1}AAAA' WHERE IDParametro = 16");
    AccountSmsScrivi(*admin, "user", "terza", "Edicola");
    EXPECT_EQ(AccountSmsLeggi(*admin).password, std::optional<QString>("terza"));
    esegui("UPDATE Parametri SET Valore = 'vecchia' WHERE IDParametro = 16");
    QFile::remove(chiave);
    AccountSmsScrivi(*admin, "user", "quarta", "Edicola");
    EXPECT_TRUE(QFile::exists(chiave));
    EXPECT_EQ(AccountSmsLeggi(*admin).password, std::optional<QString>("quarta"));
}

}  // namespace
