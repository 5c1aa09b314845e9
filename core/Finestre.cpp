/*
 * Fetches windows by name from WindowRegistry, sets their fields through Qt properties and shows
 * them, modally or not. istanza refuses a missing window or one of the wrong class, and the fields
 * are set before the window is shown. Failures travel as exceptions; the two Segnalando functions
 * turn them into a report and nullptr. A FinestraDialogo asks for the user's right by itself when
 * it is shown, so the check is made here just for other windows.
 */
#include "core/Finestre.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "core/DirittiFinestre.h"
#include "core/FinestraDialogo.h"
#include "core/Logs.h"
#include "core/Schermo.h"
#include "core/WindowRegistry.h"
#include "platform/Confine.h"
#include "platform/Failure.h"

namespace {

Failure nonSupportato(const QWidget* finestra, const QString& cosa)
{
    return Failure(QStringLiteral("438"), finestra->objectName() + QStringLiteral(": ") + cosa + QStringLiteral(" non supportato"),
                   finestra->objectName());
}

// Ends the wait of a modal window that is not a dialog when it is hidden or destroyed.
class FineAttesa : public QObject {
public:
    // As a child of the window the filter outlives the loop, which is on the stack of
    // ModaleMostra. That function deletes the filter when the wait ends, or a later hide would
    // call quit on a loop that is gone.
    FineAttesa(QWidget* finestra, QEventLoop* loop) : QObject(finestra), loop_(loop) { finestra->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

QWidget* istanza(const QString& nome, const QMetaObject* classe)
{
    QWidget* finestra = WindowRegistry::get(nome);
    if (!finestra || (classe && !finestra->metaObject()->inherits(classe)))
        throw Fallimento(QStringLiteral("Finestra ") + nome + QStringLiteral(" non disponibile"), nome);
    return finestra;
}

template <class F>
QWidget* segnalando(const char* procedura, F prepara)
{
    try {
        return prepara();
    } catch (const Failure& f) {
        ErrorReport(QString::fromLatin1(procedura), QString(), f);
        return nullptr;
    }
}

}  // namespace

namespace Finestre {

QWidget* Prepara(const QString& nome, const CampiFinestra& campi)
{
    QWidget* finestra = istanza(nome, nullptr);
    for (const CampoFinestra& c : campi)
        CampoSet(finestra, c.nome, c.valore);
    return finestra;
}

QWidget* PreparaDiClasse(const QString& nome, const QMetaObject& classe)
{
    return istanza(nome, &classe);
}

void CampoSet(QWidget* finestra, const char* campo, const QVariant& valore)
{
    // The check for a declared field comes first: setProperty on an undeclared name would add a
    // dynamic property to the window and return false, leaving a stray value behind. A declared
    // property that refuses the value throws as well.
    if (finestra->metaObject()->indexOfProperty(campo) < 0 || !finestra->setProperty(campo, valore))
        throw nonSupportato(finestra, QString::fromLatin1(campo));
}

QVariant CampoGet(const QWidget* finestra, const char* campo)
{
    if (finestra->metaObject()->indexOfProperty(campo) < 0)
        throw nonSupportato(finestra, QString::fromLatin1(campo));
    return finestra->property(campo);
}

void Inizializza(QWidget* finestra, const QString& tipo)
{
    if (!QMetaObject::invokeMethod(finestra, "Initialize", Qt::DirectConnection, Q_ARG(QString, tipo)))
        throw nonSupportato(finestra, QStringLiteral("Initialize"));
}

void Inizializza(QWidget* finestra, int id, const QString& tipo)
{
    if (!QMetaObject::invokeMethod(finestra, "Initialize", Qt::DirectConnection, Q_ARG(int, id), Q_ARG(QString, tipo)))
        throw nonSupportato(finestra, QStringLiteral("Initialize"));
}

void ModaleMostra(QWidget* finestra, QWidget* owner)
{
    // A window of the program asks for its right when it is shown; any other here.
    if (!qobject_cast<FinestraDialogo*>(finestra) && !FinestraConsentita(finestra))
        return;
    // setParent hides the window and replaces its flags, so the old flags go back in with
    // Qt::Window; without that flag it would be drawn inside the owner.
    if (owner && finestra->parentWidget() != owner)
        finestra->setParent(owner, finestra->windowFlags() | Qt::Window);
    if (auto* dialog = qobject_cast<QDialog*>(finestra)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(finestra);
    QEventLoop loop;
    auto* fine = new FineAttesa(finestra, &loop);
    // A window destroyed during the wait also ends it; otherwise the loop could run on with
    // nothing left to close.
    QObject::connect(finestra, &QObject::destroyed, &loop, &QEventLoop::quit);
    finestra->setWindowModality(Qt::ApplicationModal);
    FinestraColloca(finestra, owner);
    finestra->show();
    loop.exec();
    // If the window was destroyed, its child filter went with it and neither may be touched.
    if (guard) {
        delete fine;
        finestra->setWindowModality(Qt::NonModal);
    }
}

QWidget* PreparaSegnalando(const char* procedura, const QString& nome, const CampiFinestra& campi)
{
    return segnalando(procedura, [&] { return Prepara(nome, campi); });
}

QWidget* PreparaDiClasseSegnalando(const char* procedura, const QString& nome, const QMetaObject& classe)
{
    return segnalando(procedura, [&] { return PreparaDiClasse(nome, classe); });
}

bool ModaleRet(QWidget* finestra)
{
    if (!finestra)
        return false;
    ModaleMostra(finestra);
    // A window with no ret property yields an invalid QVariant, which reads as false.
    return finestra->property("ret").toBool();
}

QWidget* ModaleApri(const QString& nome, const CampiFinestra& campi, QWidget* owner)
{
    QWidget* finestra = Prepara(nome, campi);
    ModaleMostra(finestra, owner);
    return finestra;
}

QWidget* NonModaleApri(const QString& nome)
{
    QWidget* finestra = Prepara(nome);
    // A window of the program asks for its right as it is shown.
    if (!qobject_cast<FinestraDialogo*>(finestra) && !FinestraConsentita(finestra))
        return finestra;
    FinestraColloca(finestra);
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
    return finestra;
}

}  // namespace Finestre
