#include "core/WindowRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {
struct Registry {
    QHash<QString, WindowRegistry::Factory> factories;
    QHash<QString, QPointer<QWidget>> instances;
    QStringList order;  // creation order, so windows unload newest first
};

Registry& reg()
{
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
    r.order.removeAll(name);
    r.order.append(name);
    return w;
}

QWidget* existing(const QString& name)
{
    return reg().instances.value(name);
}

void unloadAll()
{
    Registry& r = reg();
    for (auto it = r.order.crbegin(); it != r.order.crend(); ++it) {
        if (QWidget* w = r.instances.value(*it)) {
            w->close();
            delete w;
        }
    }
    r.instances.clear();
    r.order.clear();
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
