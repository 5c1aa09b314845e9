#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVariant>

class QWidget;

// Opening a window by its registered name: its one instance (created on first use), its public
// fields set through its Qt properties, in the order given, then shown. A window declares its
// public fields as Q_PROPERTY with the field's name; a field that the window does not declare is
// a failure, so that no window opens without what its opener means to tell it.
// A failure is thrown, for the boundary of the procedure that opens; a procedure that has no
// boundary of its own around the opening uses PreparaSegnalando.
struct CampoFinestra {
    const char* nome;
    QVariant valore;
};
using CampiFinestra = QList<CampoFinestra>;

namespace Finestre {
// The one instance with the fields set; throws a Failure when the window is not registered or
// lacks a field.
QWidget* Prepara(const QString& nome, const CampiFinestra& campi = {});
// The one instance as its own class, for an opener of the window's own library that sets its
// members itself; a window of another class under the name is not available either.
QWidget* PreparaDiClasse(const QString& nome, const QMetaObject& classe);
template <class T>
T* Prepara(const QString& nome)
{
    return static_cast<T*>(PreparaDiClasse(nome, T::staticMetaObject));
}
// Sets one field of a window; throws when the window does not declare it.
void CampoSet(QWidget* finestra, const char* campo, const QVariant& valore);
// Reads one field back; throws when the window does not declare it.
QVariant CampoGet(const QWidget* finestra, const char* campo);
// Calls the window's initialising procedure, a Q_INVOKABLE "Initialize(QString)" or
// "Initialize(int, QString)"; throws when the window has none that takes these arguments.
void Inizializza(QWidget* finestra, const QString& tipo);
void Inizializza(QWidget* finestra, int id, const QString& tipo);

// Shows the window modally and returns when it has closed. With an owner, the window is shown
// over it and belongs to it from then on. A window that is not a dialog is placed on the screen
// as a dialog is (FinestraColloca), here and in NonModaleApri. A window that asks for a right the user lacks
// (DirittiFinestre) is not shown: the user is told, and its ret is False.
void ModaleMostra(QWidget* finestra, QWidget* owner = nullptr);
// Prepara for a procedure without a boundary of its own: nullptr once the failure is reported
// under the procedure's name.
QWidget* PreparaSegnalando(const char* procedura, const QString& nome, const CampiFinestra& campi = {});
QWidget* PreparaDiClasseSegnalando(const char* procedura, const QString& nome, const QMetaObject& classe);
template <class T>
T* PreparaSegnalando(const char* procedura, const QString& nome)
{
    return static_cast<T*>(PreparaDiClasseSegnalando(procedura, nome, T::staticMetaObject));
}
// ModaleMostra, then the window's answer: true when its ret is True. Nothing for nullptr.
bool ModaleRet(QWidget* finestra);
// Prepara, then ModaleMostra; returns the window (for its fields).
QWidget* ModaleApri(const QString& nome, const CampiFinestra& campi = {}, QWidget* owner = nullptr);
// Shows the one instance without waiting, brought to the front.
QWidget* NonModaleApri(const QString& nome);
}  // namespace Finestre
