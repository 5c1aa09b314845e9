#include "tests/support/Percorsi.h"

#include <QCoreApplication>

// The one compile that carries the checkout's folder.
QString Sorgente(const QString& relativo)
{
    return QStringLiteral(NEVARI_SOURCE_DIR "/") + relativo;
}

QString CartellaProgrammi()
{
    return QCoreApplication::applicationDirPath();
}

QString Programma(const QString& nome)
{
    return CartellaProgrammi() + QLatin1Char('/') + nome;
}
