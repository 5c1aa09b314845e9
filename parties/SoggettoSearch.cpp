/*
 * Hands the caller's conditions to the picker, runs it modally and copies a confirmed choice back.
 * The picker's fields are set before exec, which returns only once the window closes.
 */
#include "parties/SoggettoSearch.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/ConnectionStrings.h"
#include "core/Logs.h"
#include "core/Finestre.h"
#include "core/Procedura.h"
#include "core/WindowRegistry.h"
#include "parties/SoggettiLookups.h"
#include "parties/frmSoggettoSearch.h"
#include "platform/Connection.h"

void SoggettoSearch(const SoggettiElenco& elenco, QLineEdit* txt, int& IDSoggetto, bool tutti, const QString& IDTipoSoggetto)
{
    Procedura("SoggettoSearch", [&] {
        auto* picker = Finestre::Prepara<frmSoggettoSearch>(QStringLiteral("frmSoggettoSearch"));
        picker->IDTipoSoggetto = IDTipoSoggetto;
        picker->Elenco = elenco;
        picker->chkTutti->setVisible(tutti);
        picker->exec();
        if (!picker->ret)
            return;
        IDSoggetto = picker->IDSoggetto;
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // Key 0 reads as "Tutti" only if tutti is set; otherwise it is looked up like other keys,
        // giving an empty text when no party has it.
        const QString nome = (IDSoggetto == 0 && tutti) ? QStringLiteral("Tutti") : SoggettoRagionesocialeGet(cn, IDSoggetto);
        if (txt)
            txt->setText(nome);
    });
}
