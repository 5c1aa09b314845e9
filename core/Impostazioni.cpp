/*
 * Reads the workstation's INI file, one value or one list per call; each call opens the settings
 * anew and this code keeps no copy.
 */
#include "core/Impostazioni.h"

#include <QSettings>

#include "platform/ProgramFolder.h"

QString ImpostazioniPathGet()
{
    return ProgramFolder() + QStringLiteral("/Nevari.ini");
}

QString ImpostazioneGet(const QString& chiave, const QString& predefinito)
{
    const QSettings settings(ImpostazioniPathGet(), QSettings::IniFormat);
    const QVariant v = settings.value(chiave);
    // A value with commas reads back as a list: it is taken whole.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    // Only a missing key gives predefinito; a key written with nothing after the equals sign gives
    // an empty text.
    return v.isValid() ? v.toString().trimmed() : predefinito;
}

QStringList ImpostazioneListaGet(const QString& chiave)
{
    const QSettings settings(ImpostazioniPathGet(), QSettings::IniFormat);
    const QVariant v = settings.value(chiave);
    QStringList out;
    // A value without commas becomes a list of one; a missing key becomes one empty item, which
    // the loop drops.
    const QStringList items = v.userType() == QMetaType::QStringList ? v.toStringList() : QStringList{v.toString()};
    for (const QString& item : items)
        if (!item.trimmed().isEmpty())
            out << item.trimmed();
    return out;
}
