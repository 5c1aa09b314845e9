/*
 * Keeps names unique by scanning the list before each append: after d:5, D:30 is refused and the
 * first value stays.
 */
#include "core/CCommandParameter.h"

// The pointer leads into items_, so it must not be kept across Add or Clear.
const CCommandParameter* CCommandParameters::Item(const QString& name) const
{
    for (const CCommandParameter& p : items_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

QString CCommandParameters::Value(const QString& name) const
{
    const CCommandParameter* p = Item(name);
    return p ? p->Value : QString();
}

bool CCommandParameters::Add(const CCommandParameter& parameter)
{
    if (Exists(parameter.Name))
        return false;
    items_.append(parameter);
    return true;
}
