/*
 * Keeps a user's key, name and administrator flag behind read-only getters; the key starts at 0,
 * the flag false.
 */
#pragma once

#include <QString>

// The logged-in user.
class CUser {
public:
    bool Admin() const { return admin_; }
    int IDUser() const { return idUser_; }
    QString Name() const { return name_; }
    bool Initialize(int pIDUser);
    bool Login(const QString& pUsername, const QString& pPassword);

private:
    int idUser_ = 0;
    QString name_;
    bool admin_ = false;
};
