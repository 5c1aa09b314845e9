#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A ZIP file with these entries (name, content), written by Python's zipfile as given: names with
// ".." or a leading "/" stay as they are, so that a test can hand the reader a hostile archive.
QByteArray ZipFa(const QList<QPair<QString, QByteArray>>& voci);
