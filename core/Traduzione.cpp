#include "core/Traduzione.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/Logs.h"

bool TraduzioneQtCarica()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    static QTranslator* qt = nullptr;
    if (qt)
        return true;
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italiano);
    auto* t = new QTranslator(app);
    const QString cartella = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"), cartella)) {
        delete t;
        ErrorReport(QStringLiteral("TraduzioneQtCarica"), QStringLiteral("Traduzione italiana di Qt non trovata in ") + cartella);
        return false;
    }
    app->installTranslator(t);
    qt = t;
    return true;
}
