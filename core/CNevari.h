#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/CEvent.h"
#include "core/CUser.h"

class Connection;

// The application object: one for the program's life.
class CNevari {
public:
    QString Name;                                // the database chosen at login
    std::shared_ptr<CUser> User;                 // empty until a login succeeds
    QList<std::shared_ptr<CEvent>> Events;       // due scheduled events

    bool ConnectionCheck();
    bool EventsLoad();
    QString EdicolaRagioneSociale();
    bool Initialize();
    bool Login(const QString& username, const QString& password);
    int Edicola(Connection& cn);
    bool ToolbarShow() const;
};

// The logged-in user's key, as the rows and documents they write record it; 0 when no one is
// logged in.
int IDUtenteCollegato();
