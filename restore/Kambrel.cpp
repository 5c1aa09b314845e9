/*
 * Holds the rules of the restore tool that need no window: where its three server settings come
 * from, what the user is told when they could not be loaded, and how typed names become a backup
 * file, a restore target or an accepted copy name. ReadKambrelXML hands back how the file was
 * found, and AvvisoConfigurazione turns that state into the message. The name functions show
 * nothing themselves; they return a name or a text. KambrelAvvia and KambrelTermina are a pair,
 * since the title and the error sink they set are program-wide.
 */
#include "restore/Kambrel.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "core/Globals.h"
#include "core/Logs.h"
#include "maintenance/BackUpRegole.h"
#include "platform/ProgramFolder.h"

namespace kambrel {

Impostazioni ImpostazioniPredefinite()
{
    return {QString(), QStringLiteral("sa"), QString()};
}

QString KambrelXmlPath()
{
    return ProgramFolder() + QStringLiteral("/KAMBREL.XML");
}

bool ReadKambrelXML(const QString& path, Impostazioni& impostazioni, FileConfigurazione* stato)
{
    const auto esito = [&](FileConfigurazione s) {
        if (stato)
            *stato = s;
    };
    pugi::xml_document doc;
    const QByteArray nome = QFile::encodeName(path);
    if (!QFileInfo(path).isFile() || !doc.load_file(nome.constData())) {
        impostazioni = ImpostazioniPredefinite();
        // A path that is a file but failed to load is Illeggibile; no file at all, or a folder of
        // that name, is Mancante.
        esito(QFileInfo(path).isFile() ? FileConfigurazione::Illeggibile : FileConfigurazione::Mancante);
        return true;
    }
    esito(FileConfigurazione::Letto);
    // Cleared before the loop, so that a false return cannot leave the caller's old values in the
    // settings not reached.
    impostazioni = Impostazioni();
    QString* campi[] = {&impostazioni.server, &impostazioni.login, &impostazioni.password};
    const char* percorsi[] = {"/kambrel/DBServerName", "/kambrel/DBAdminUsername", "/kambrel/DBAdminPassword"};
    for (int i = 0; i < 3; ++i) {
        const pugi::xml_node n = doc.select_node(percorsi[i]).node();
        if (!n) {
            ErrorReport(QStringLiteral("ReadKambrelXML"));
            return false;
        }
        *campi[i] = QString::fromUtf8(n.text().get());
    }
    return true;
}

QString AvvisoConfigurazione(FileConfigurazione stato, const QString& path)
{
    switch (stato) {
    case FileConfigurazione::Letto:
        return QString();
    case FileConfigurazione::Mancante:
        return QStringLiteral("Il file di configurazione %1 non esiste: si usano il server locale e l'utente \"sa\" senza password.")
            .arg(path);
    case FileConfigurazione::Illeggibile:
        return QStringLiteral("Il file di configurazione %1 non è un XML leggibile: si usano il server locale e l'utente \"sa\" senza password.")
            .arg(path);
    }
    return QString();
}

namespace {
void SoloNelLog(const QString&, const QString& line, const QString&, const Failure*)
{
    LogAppWrite(line);
}
}  // namespace

void KambrelAvvia()
{
    ProgramTitleSet(QStringLiteral("Kambrel"));
    ErrorReportSinkSet(SoloNelLog);
}

void KambrelTermina()
{
    ErrorReportSinkSet(nullptr);
    ProgramTitleSet(QString());
}

QString BackUpFileName(const QString& typed, const QDate& day)
{
    if (typed.isEmpty())
        return QStringLiteral("DB_") + day.toString(QStringLiteral("dd/MM/yyyy")).replace(QLatin1Char('/'), QLatin1Char('_')) +
               QStringLiteral(".BAK");
    // The last four characters decide: "shop.bak" stays as typed, "shop.ba" becomes "shop.ba.BAK".
    if (typed.right(4).toUpper() == QLatin1String(".BAK"))
        return typed;
    return typed + QStringLiteral(".BAK");
}

// With "Shop" stored, a typed "SHOP" gives "Shop"; without a match the typed name stands, as that
// of a new database.
QString RestoreTarget(const QString& typed, const QStringList& stored)
{
    for (const QString& nome : stored)
        if (nome.compare(typed, Qt::CaseInsensitive) == 0)
            return nome;
    return typed;
}

QString CloneNameError(const QString& name, const QStringList& treeTexts)
{
    if (name.isEmpty())
        return QStringLiteral("E' necessario specificare il nome da assegnare alla copia del Database.");
    // Both sides are upper-cased, so "SHOP" is refused beside "Shop", and "database" beside a root
    // shown as "DataBase".
    for (const QString& t : treeTexts)
        if (t.toUpper() == name.toUpper())
            return QStringLiteral("DataBase già esistente Cambiare nome al DataBase");
    return DatabaseNameError(name);
}

}  // namespace kambrel
