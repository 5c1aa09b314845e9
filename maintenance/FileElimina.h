#pragma once

#include <QString>

// Deletes a file, a read-only one too (the owner's write permission is added first; nothing else
// of its mode changes). False, with the reason in motivo, when it stays.
bool FileElimina(const QString& path, QString* motivo = nullptr);
// The owner's write permission added to the file, its other permissions as they were.
bool FileScrivibile(const QString& path);
