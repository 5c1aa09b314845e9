/*
 * Supplies the address label's part of frmEtichetteSoggetti: the list's columns, the search, the
 * texts and the drawing. LabelDatiLoad fills LabelText for the party in LabelKey, and Disegno
 * copies those lines, so the load must come first for each label.
 */
#include "reports/labels/frmEtichetteIndirizzi.h"

#include <QComboBox>
#include <QEvent>

#include "core/ConnectionStrings.h"
#include "core/FormHelpers.h"
#include "core/Procedura.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "reports/labels/EtichetteSoggetti.h"

frmEtichetteIndirizzi::frmEtichetteIndirizzi(QWidget* parent)
    : frmEtichetteSoggetti({"frmEtichetteIndirizzi", "Etichette Indirizzi", "Indirizzi", "frmPrintPreview", "Etichette",
                            {QStringLiteral("IDSoggetto"), QStringLiteral("Regione Sociale"), QStringLiteral("Città"),
                             QStringLiteral("Indirizzo"), QStringLiteral("CAP"), QStringLiteral("Prov")},
                            {2000, 2500, 1500, 1500, 1500, 1500}},
                           parent)
{
    cboTipoSoggetto->installEventFilter(this);
}

void frmEtichetteIndirizzi::Cerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga)
{
    IndirizziCerca(cn, tipo, riga);
}

// Clears the three lines first, so a failed read cannot leave the previous party's address behind.
// The texts go out through LabelText; the returned string is empty.
QString frmEtichetteIndirizzi::LabelDatiLoad()
{
    for (QString& t : LabelText)
        t.clear();
    Procedura("LabelDatiLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        if (!IndirizzoTestiLeggi(cn, LabelKey.toInt(), LabelText))
            throw Fallimento(QStringLiteral("Soggetto non trovato: ") + LabelKey, QStringLiteral("LabelDatiLoad"));
    });
    return QString();
}

std::function<void(Caratteri&, QPainter*)> frmEtichetteIndirizzi::Disegno(int x, int y, const QString&) const
{
    // The lines are captured by value, so the drawing keeps its own address even if LabelText is
    // refilled for the next label before it is painted.
    return [x, y, r0 = LabelText[0], r1 = LabelText[1], r2 = LabelText[2]](Caratteri& caratteri, QPainter* p) {
        const QString righe[3] = {r0, r1, r2};
        IndirizzoDisegna(caratteri, p, x, y, righe);
    };
}

bool frmEtichetteIndirizzi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboTipoSoggetto) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            TextBoxGotFocus(cboTipoSoggetto);
        else if (event->type() == QEvent::FocusOut)
            TextBoxLostFocus(cboTipoSoggetto);
    }
    // Focus changes are just observed here; the event still goes on to the base filter.
    return frmEtichetteSoggetti::eventFilter(watched, event);
}
