/*
 * Finds the issue behind a typed barcode, asking the user to choose when several issues carry it.
 */
#include "goods/requests/UscitaBarcode.h"

#include <QLineEdit>

#include "core/Finestre.h"
#include "core/Procedura.h"
#include "goods/requests/ConnessioneRichieste.h"
#include "goods/requests/VariazioniServizio.h"
#include "platform/MsgBox.h"

std::optional<VariazioneUscita> UscitaBarcodeCerca(QWidget* owner, QLineEdit* box, int* scelta)
{
    const QString codice = box->text();
    if (!VariazioneBarcodeValido(codice)) {
        MsgBox(QStringLiteral("Barcode Errato"), vbExclamation);
        box->clear();
        return std::nullopt;
    }
    // Stays empty on an unknown code, a closed chooser or a failure, so the caller has one test
    // for all of them.
    std::optional<VariazioneUscita> trovata;
    Procedura("CercaTitoliBarcode", [&] {
        Connection cn = ConnessioneRichieste();
        const QList<VariazioneUscita> uscite = VariazioneUsciteBarcode(cn, codice);
        if (uscite.isEmpty()) {
            MsgBox(QStringLiteral("Barcode non assegnato"), vbOKOnly);
            box->clear();
            return;
        }
        if (uscite.size() == 1) {
            trovata = uscite.first();
            return;
        }
        QWidget* chooser = Finestre::Prepara(QStringLiteral("frmBarcodes"), {{"BarCode", codice}});
        Finestre::ModaleMostra(chooser, owner);
        *scelta = Finestre::CampoGet(chooser, "ret").toBool() ? Finestre::CampoGet(chooser, "IDUscita").toInt() : 0;
        // scelta is written only on the chooser's path; with no match or a single one it keeps the
        // caller's value. The chosen key is then read back as a full issue.
        if (*scelta != 0)
            trovata = VariazioneUscitaLeggi(cn, *scelta);
    });
    return trovata;
}
