#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The listing of a remote folder: a record set held in memory, with the fields "Name" and
// "Size" (bytes), rows in the order the server listed them. It needs no connection once
// filled; the caller owns it.
class ElencoFtp {
public:
    struct Riga {
        QString Name;
        double Size = 0;
    };

    void AddNew(const QString& name, double size);

    int RecordCount() const { return static_cast<int>(righe_.size()); }
    bool Eof() const { return pos_ >= righe_.size(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext();

    // Fields of the current row: an empty name and 0 past the last row.
    QString Name() const;
    double Size() const;
    // A field by its name ("Name", "Size", in any case); invalid past the last row or for another name.
    QVariant Fields(const QString& campo) const;

    // Empties the record set.
    void Close();

    const QList<Riga>& Righe() const { return righe_; }

private:
    QList<Riga> righe_;
    qsizetype pos_ = 0;
};
