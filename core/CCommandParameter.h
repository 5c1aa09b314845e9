#pragma once

#include <QList>
#include <QString>

// One word of a parameter text ("d:30"): the name before its first ":" and the value after it.
class CCommandParameter {
public:
    QString Name;
    QString Value;
};

// The parameters of a text in the order written, found by name without regard to case
// (names are keys: one parameter per name).
class CCommandParameters {
public:
    int Count() const { return int(items_.size()); }
    bool Exists(const QString& name) const { return Item(name) != nullptr; }
    // nullptr when no parameter has that name.
    const CCommandParameter* Item(const QString& name) const;
    // The value of the named parameter; empty when there is none.
    QString Value(const QString& name) const;
    const CCommandParameter& at(int index) const { return items_.at(index); }
    // False, and nothing added, when a parameter of that name is already there.
    bool Add(const CCommandParameter& parameter);
    void Clear() { items_.clear(); }

    QList<CCommandParameter>::const_iterator begin() const { return items_.cbegin(); }
    QList<CCommandParameter>::const_iterator end() const { return items_.cend(); }

private:
    QList<CCommandParameter> items_;
};
