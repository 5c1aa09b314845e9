#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The functions an administrator can switch off per user: the captions of the permission
// editor's boxes, stored in UtentiLivelli and asked for by the guarded entries, exactly so.
struct PermessoVoce {
    const char* nome;
    const char* cornice;  // the frame the box stands in
};
constexpr int kPermessiCount = 31;
extern const PermessoVoce kPermessi[kPermessiCount];

// The stored rows of a user: name (blanks around it removed) to enabled; throws on a failure.
QHash<QString, bool> PermessiCarica(int idUtente);
// The user's rows replaced by one per name, in one transaction; throws on a failure.
void PermessiSalva(int idUtente, const QList<std::pair<QString, bool>>& permessi);
