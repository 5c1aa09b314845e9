#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Windows of every subsystem are opened by name: each library registers its windows when the
// program starts. A window exists once, created on first use, and keeps its public fields after
// it closes.
namespace WindowRegistry {
using Factory = std::function<QWidget*()>;

void add(const QString& name, Factory factory);
bool has(const QString& name);
// The one instance, created when first asked for; nullptr when the window is not registered.
QWidget* get(const QString& name);
// The instance only when it already exists.
QWidget* existing(const QString& name);
template <class T>
T* get(const QString& name) { return dynamic_cast<T*>(get(name)); }
// Closes and destroys every window created so far but the one to keep (the program's end, and tests).
void unloadAll(QWidget* keep = nullptr);
// Forgets factories and instances (tests).
void clear();
QStringList names();
}  // namespace WindowRegistry
