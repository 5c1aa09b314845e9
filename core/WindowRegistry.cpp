/*
 * Keeps the windows' factories and the windows made from them, by name, in one Registry shared by
 * all the functions. get creates a window on first request and records the order of creation,
 * which unloadAll walks backwards.
 */
#include "core/WindowRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {
struct Registry {
    QHash<QString, WindowRegistry::Factory> factories;
    // QPointer becomes null when a window is deleted elsewhere, so get then makes a new one.
    QHash<QString, QPointer<QWidget>> instances;
    QStringList order;  // creation order, so windows unload newest first
};

Registry& reg()
{
    // Built at the first call, so add works even while other static objects are being initialised.
    static Registry r;
    return r;
}
}  // namespace

namespace WindowRegistry {
void add(const QString& name, Factory factory)
{
    reg().factories.insert(name, std::move(factory));
}

bool has(const QString& name)
{
    return reg().factories.contains(name);
}

QWidget* get(const QString& name)
{
    Registry& r = reg();
    if (QWidget* w = r.instances.value(name))
        return w;
    const auto it = r.factories.constFind(name);
    if (it == r.factories.constEnd())
        return nullptr;
    QWidget* w = it.value()();
    if (!w)
        return nullptr;
    w->setObjectName(name);
    r.instances.insert(name, w);
    // A window made again after its deletion still has its old place in the order; a name must
    // appear once, at its newest creation.
    r.order.removeAll(name);
    r.order.append(name);
    return w;
}

QWidget* existing(const QString& name)
{
    return reg().instances.value(name);
}

void unloadAll(QWidget* keep)
{
    Registry& r = reg();
    // A copy, because the loop removes names from r.order.
    const QStringList order = r.order;
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        QWidget* w = r.instances.value(*it);
        if (w && w == keep)
            continue;
        // Forgotten before it closes, so code run by the closing does not find it through
        // existing.
        r.instances.remove(*it);
        r.order.removeAll(*it);
        if (w) {
            w->close();
            delete w;
        }
    }
}

void clear()
{
    unloadAll();
    reg().factories.clear();
}

QStringList names()
{
    return reg().factories.keys();
}
}  // namespace WindowRegistry
