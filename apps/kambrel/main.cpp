#include <QApplication>
#include <memory>

#include "core/Logs.h"
#include "core/Traduzione.h"
#include "platform/Clock.h"
#include "restore/Kambrel.h"
#include "restore/frmBackUpRestore.h"

// The restore tool: its window alone, shown without being modal; closing it ends the tool.
int main(int argc, char** argv)
{
    Clock::ZonaLocaleFissa();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kambrel"));
    kambrel::KambrelAvvia();
    QtMessaggiNelLog();
    TraduzioneQtCarica();
    std::unique_ptr<kambrel::frmBackUpRestore> finestra(kambrel::KambrelMain());
    if (!finestra)
        return 1;
    QObject::connect(finestra.get(), &QDialog::finished, &app, &QApplication::quit);
    finestra->show();
    return app.exec();
}
