#include "maintenance/FileElimina.h"

#include <QFile>

bool FileScrivibile(const QString& path)
{
    QFile file(path);
    // The "User" flags tell what this process may do, not the file's mode: setting them back
    // would add the owner's execute permission.
    const QFileDevice::Permissions p = file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    return (p & QFileDevice::WriteOwner) || file.setPermissions(p | QFileDevice::WriteOwner);
}

bool FileElimina(const QString& path, QString* motivo)
{
    FileScrivibile(path);
    QFile file(path);
    if (file.remove())
        return true;
    if (motivo)
        *motivo = file.errorString();
    return false;
}
