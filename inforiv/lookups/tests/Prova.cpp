#include "Prova.h"

#include <QFile>
#include <gtest/gtest.h>

#include "InfoRivGen.h"
#include "core/Logs.h"
#include "inforiv/CInfoRivTable.h"

namespace Prova {

void Soggetto(Connection& admin, int id, const QString& tipo, const QVariant& ragioneSociale, const QVariant& codiceFIEG)
{
    ExecOrThrow(admin, QStringLiteral("INSERT INTO Soggetti (IDSoggetto, IDTipoSoggetto, RagioneSociale, CodiceFIEG) VALUES (?, ?, ?, ?)"),
                {id, tipo, ragioneSociale, codiceFIEG});
}

namespace {
bool vista(Connection& admin, const QString& nome)
{
    return !ScalarOrThrow(admin, QStringLiteral("SELECT 1 FROM pg_views WHERE viewname = ?"), {nome}).isNull();
}
void rinomina(Connection& admin, const QString& da, const QString& a)
{
    ExecOrThrow(admin, QStringLiteral("ALTER %1 %2 RENAME TO %3")
                           .arg(vista(admin, da) ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), QuoteIdentifier(da), QuoteIdentifier(a)));
}
QStringList righe()
{
    QFile f(LogErrorPathGet());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
}  // namespace

void Guasta(Connection& admin, const QString& nome)
{
    rinomina(admin, nome.toLower(), nome.toLower() + QStringLiteral("_guasta"));
}

void Ripara(Connection& admin, const QString& nome)
{
    rinomina(admin, nome.toLower() + QStringLiteral("_guasta"), nome.toLower());
}

int RigheErrore()
{
    return int(righe().size());
}

QString UltimaRigaErrore()
{
    const QStringList r = righe();
    return r.isEmpty() ? QString() : r.last();
}

QByteArray Riga(const QString& tipo, const QList<std::pair<int, QByteArray>>& testi)
{
    QByteArray riga = InfoRivGen::Genera(tipo, InfoRivGen::Parametri(), 1).value(0).bytes;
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
