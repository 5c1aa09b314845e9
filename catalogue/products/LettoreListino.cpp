/*
 * Runs the reader program on one workbook as a child process and turns what it prints into a
 * Lettura. The answer is gathered in a local event loop that the end of the process closes; a
 * timer and a size check can kill the process sooner. Once it has stopped, the causes of failure
 * are tested in a set order, and only a normal exit with code 0 passes the text on to
 * ListinoRigheLeggi.
 */
#include "catalogue/products/LettoreListino.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace TabacchiListino {

namespace {

Lettura fallita(const QString& perche, bool difettoso)
{
    Lettura l;
    l.difettoso = difettoso;
    l.errore = perche;
    return l;
}

}  // namespace

QString LettorePercorso()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/NevariListino");
}

Lettura LeggiSeparato(const QString& lettore, const QString& file, int attesaMs, const std::function<void()>& attesa)
{
    // A reader that is missing or does not start says nothing about the workbook, so difettoso
    // stays false here.
    if (!QFileInfo(lettore).isExecutable())
        return fallita(QStringLiteral("manca il programma di lettura ") + lettore, false);
    QProcess p;
    p.setProgram(lettore);
    p.setArguments({QFileInfo(file).absoluteFilePath()});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QByteArray risposta;
    bool troppo = false;
    bool scaduto = false;
    QEventLoop ciclo;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &ciclo, [&] {
        risposta += p.readAllStandardOutput();
        if (risposta.size() > kRispostaMassima && !troppo) {
            troppo = true;
            risposta.clear();
            p.kill();
        }
        if (attesa)
            attesa();
    });
    QObject::connect(&p, &QProcess::finished, &ciclo, &QEventLoop::quit);
    // QProcess does not emit finished when the start fails, so the loop needs this second way out.
    QObject::connect(&p, &QProcess::errorOccurred, &ciclo, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            ciclo.quit();
    });
    QTimer tempo;
    tempo.setSingleShot(true);
    QObject::connect(&tempo, &QTimer::timeout, &ciclo, [&] {
        scaduto = true;
        p.kill();
    });
    p.start();
    if (!p.waitForStarted())
        return fallita(QStringLiteral("il programma di lettura ") + lettore + QStringLiteral(" non si avvia: ") + p.errorString(), false);
    tempo.start(attesaMs);
    // A quit that comes before exec has no effect: with the process already ended, the loop would
    // wait for a signal that is past.
    if (p.state() != QProcess::NotRunning)
        ciclo.exec();
    tempo.stop();
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(-1);
    }
    if (!troppo)
        risposta += p.readAllStandardOutput();
    // Time and size are tested before the exit status, since their kill would otherwise be
    // reported as a damaged file.
    if (scaduto)
        return fallita(QStringLiteral("la lettura del file non è finita nel tempo concesso"), true);
    if (troppo)
        return fallita(QStringLiteral("la lettura del file ha dato una risposta troppo lunga"), true);
    if (p.exitStatus() != QProcess::NormalExit)
        return fallita(QStringLiteral("il file è danneggiato: la sua lettura si è interrotta"), true);
    if (p.exitCode() != 0)
        return fallita(QStringLiteral("la lettura del file non è riuscita"), true);
    return ListinoRigheLeggi(risposta);
}

}  // namespace TabacchiListino
