/*
 * Reads the ini settings to replace the serial port devices and the receipt folder, and works out
 * where the update share is mounted.
 */
#include "shell/Impostazioni.h"

#include <QSettings>

#include "core/Globals.h"
#include "core/Registratori.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPortSetup.h"

void DispositiviImpostazioniApplica()
{
    QSettings settings(ImpostazioniPathGet(), QSettings::IniFormat);
    SerialPortDevicesClear();
    settings.beginGroup(QStringLiteral("Porte"));
    for (const QString& chiave : settings.childKeys()) {
        bool ok = false;
        // "COM3" gives 3, while "COMx" or a key without the prefix leaves ok false and is skipped.
        const int numero = chiave.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ? chiave.mid(3).toInt(&ok) : 0;
        if (ok && numero > 0)
            SerialPortDeviceSet(numero, settings.value(chiave).toString().trimmed());
    }
    // Left open, the group would turn the next key into "Porte/Registratore/Cartella".
    settings.endGroup();
    RegistratoreCartellaBaseSet(settings.value(QStringLiteral("Registratore/Cartella")).toString().trimmed());
}

QString CartellaServerAggiornamentiGet()
{
    const QString cartella = ImpostazioneGet(QStringLiteral("Aggiornamenti/CartellaServer"));
    if (!cartella.isEmpty())
        return cartella;
    // The server's name without its port ("host:5432", "host,5432").
    const QString host = gDBServerName.section(QLatin1Char(','), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    // The name becomes a folder under /mnt, so one that fails this test gives an empty path.
    if (!IsPlainFileName(host))
        return QString();
    return QStringLiteral("/mnt/") + host + QStringLiteral("/Nevari");
}
