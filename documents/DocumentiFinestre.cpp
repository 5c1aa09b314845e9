/*
 * Small helpers for the document windows: they build or prepare widgets and read a number box. The
 * party-type options and TipoSoggettoOpzione work as a pair, because the index a click hands to
 * the callback is the one that function turns into a type code.
 */
#include "documents/DocumentiFinestre.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "core/DataDigitabile.h"
#include "core/FormHelpers.h"
#include "core/Globals.h"
#include "platform/Currency.h"
#include "platform/MsgBox.h"

#include <limits>

// A null picker is passed on to the caller, and a picker without the check box is returned as it
// was prepared.
QWidget* UscitaPickerPrepara(const char* procedura, const CampiFinestra& campi)
{
    QWidget* picker = Finestre::PreparaSegnalando(procedura, QStringLiteral("frmUscitaSearch"), campi);
    if (picker)
        if (auto* editoriali = picker->findChild<QCheckBox*>(QStringLiteral("chkEditoriali")))
            editoriali->setChecked(false);
    return picker;
}

QString SoggettoNessunoTesto()
{
    return QStringLiteral("Selezionare un Soggetto...");
}

// The hidden option keeps its place in the array, so the customer option stays at index 2, which
// TipoSoggettoOpzione maps to CL. The callback follows clicks; setting an option from code with
// setChecked does not call it.
QGroupBox* TipiSoggettoOpzioni(QWidget* owner, QRadioButton* (&opzioni)[3], const std::function<void(int)>& scelta)
{
    const char* testi[3] = {"&Fornitore", "&Distributore", "Cl&iente"};
    auto* gruppo = new QGroupBox(owner);
    auto* layout = new QHBoxLayout(gruppo);
    for (int i = 0; i < 3; ++i) {
        opzioni[i] = new QRadioButton(QString::fromUtf8(testi[i]), gruppo);
        opzioni[i]->setObjectName(QStringLiteral("optSoggetto_%1").arg(i));
        layout->addWidget(opzioni[i]);
        QObject::connect(opzioni[i], &QRadioButton::clicked, owner, [scelta, i] { scelta(i); });
    }
    opzioni[1]->hide();
    return gruppo;
}

// The index must be 0, 1 or 2: it is used on the array without a check.
QString TipoSoggettoOpzione(int indice)
{
    static const char* const tipi[3] = {"FO", "DL", "CL"};
    return QString::fromLatin1(tipi[indice]);
}

QDateEdit* CalendarioCrea(QWidget* owner, const char* nome)
{
    auto* d = new QDateEdit(owner);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    DataDigitabile(d);
    return d;
}

bool InteroCasellaLeggi(QLineEdit* box, int* valore)
{
    Currency numero;
    if (!NumeroCasellaLeggi(box, false, &numero))
        return false;
    // Compared in 64 bits before narrowing: 3000000000 is above the int limit of 2147483647 and is
    // refused instead of turning into another number. On refusal *valore is left untouched.
    const int64_t intero = numero.toIntegerEven();
    if (intero > std::numeric_limits<int>::max() || intero < std::numeric_limits<int>::min()) {
        MsgBox(QStringLiteral("Il valore inserito è troppo grande: \"%1\".").arg(box->text()), vbExclamation, ProgramTitle());
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        return false;
    }
    *valore = int(intero);
    return true;
}
