#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class ReportEngine;

// One print of a request list: the rows of its statement, the template and field file of the Rpt
// folder, the preview's title and the operations-log entry (none when logTipo is empty).
struct StampaRichieste {
    const char* procedura = "";
    QString sql;
    QVariantList valori;
    QString modello;
    QString campi;
    QString titolo;
    QString logTipo;
    QString logMessaggio;
};
// False once the failure is reported under the procedura's name; no log entry then.
bool StampaRichiesteEsegui(const StampaRichieste& s, std::unique_ptr<ReportEngine>& engine);
