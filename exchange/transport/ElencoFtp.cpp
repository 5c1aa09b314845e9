/*
 * Keeps a listing in memory as rows with a cursor; reads at the cursor give empty values once it
 * has passed the last row.
 */
#include "exchange/transport/ElencoFtp.h"

void ElencoFtp::AddNew(const QString& name, double size)
{
    // The cursor stays put, so a row added at Eof becomes the current one.
    righe_.append({name, size});
}

void ElencoFtp::MoveNext()
{
    if (pos_ < righe_.size())
        ++pos_;
}

QString ElencoFtp::Name() const
{
    return Eof() ? QString() : righe_.at(pos_).Name;
}

double ElencoFtp::Size() const
{
    return Eof() ? 0 : righe_.at(pos_).Size;
}

QVariant ElencoFtp::Fields(const QString& campo) const
{
    if (Eof())
        return {};
    if (campo.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return righe_.at(pos_).Name;
    if (campo.compare(QLatin1String("Size"), Qt::CaseInsensitive) == 0)
        return righe_.at(pos_).Size;
    return {};
}

void ElencoFtp::Close()
{
    righe_.clear();
    pos_ = 0;
}
