/*
 * Makes and loads sample InfoRiv rows for the tests, and turns optional results into text so that
 * EXPECT_EQ can compare and print a failure like any other value.
 */
#include "Prova.h"

#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "inforiv/CInfoRivTable.h"

namespace Prova {

QByteArray Riga(const QString& tipo, const QList<std::pair<int, QByteArray>>& testi)
{
    QByteArray riga = InfoRivGen::Genera(tipo, InfoRivGen::Parametri(), 1).value(0).bytes;
    // Positions count from 1, hence da - 1. Each text overwrites as many bytes as it has, so the
    // row keeps its length as long as the text fits inside it.
    for (const auto& [da, testo] : testi)
        riga.replace(da - 1, testo.size(), testo);
    return riga;
}

void Carica(CInfoRivTable& tabella, const QString& tipo, const QByteArray& riga)
{
    ASSERT_TRUE(tabella.Parse(tipo, QByteArrayView(riga))) << riga.constData();
}

QString Testo(const std::optional<qint32>& v)
{
    return v ? QString::number(*v) : QStringLiteral("fallito");
}

QString Testo(const std::optional<bool>& v)
{
    return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("fallito");
}

QString Testo(const std::optional<QString>& v)
{
    return v ? *v : QStringLiteral("fallito");
}

}  // namespace Prova
