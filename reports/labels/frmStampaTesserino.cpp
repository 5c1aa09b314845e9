/*
 * Adapts the shared label window to cards: it passes the card format, preview and column headings
 * to the base, searches the cards and draws the bars with the holder's name. The base calls
 * LabelDatiLoad and then Disegno for each ticked row, with LabelText[0] carrying the name from one
 * to the other.
 */
#include "reports/labels/frmStampaTesserino.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include "core/ConnectionStrings.h"
#include "core/Procedura.h"
#include "platform/Confine.h"
#include "platform/Connection.h"
#include "reports/labels/EtichetteSoggetti.h"

frmStampaTesserino::frmStampaTesserino(QWidget* parent)
    : frmEtichetteSoggetti({"frmStampaTesserino", "StampaTesserino Badge", "Tessere", "frmPrintPreviewBadge", "Tessere",
                            {QStringLiteral("CodBadge"), QStringLiteral("IDSoggetto"), QStringLiteral("Regione Sociale"),
                             QStringLiteral("Città"), QStringLiteral("Indirizzo"), QStringLiteral("CAP"), QStringLiteral("Prov")},
                            {2500, 2000, 2500, 1500, 1500, 1500, 1500}},
                           parent)
{
    // The cards go into the first two columns only.
    chkCol3->setChecked(false);
    // Hiding also matters to Caricamento, which ticks the columns not hidden.
    chkCol3->hide();
}

void frmStampaTesserino::Cerca(Connection& cn, const QString& tipo, const std::function<void(const QStringList&)>& riga)
{
    TessereCerca(cn, tipo, riga);
}

QString frmStampaTesserino::LabelDatiLoad()
{
    for (QString& t : LabelText)
        t.clear();
    Procedura("LabelDatiLoad", [&] {
        Connection cn;
        cn.openOrThrow(DataConnectionString());
        // On a failed read the name stays empty and the card is still drawn, with its code alone.
        if (!TesseraTestoLeggi(cn, LabelKey.trimmed(), &LabelText[0]))
            throw Fallimento(QStringLiteral("Tessera non trovata: ") + LabelKey, QStringLiteral("LabelDatiLoad"));
    });
    return QString();
}

std::function<void(Caratteri&, QPainter*)> frmStampaTesserino::Disegno(int x, int y, const QString& testo) const
{
    // The name is copied here, since painting happens after LabelText has moved on to other cards.
    return [x, y, testo, nome = LabelText[0]](Caratteri& caratteri, QPainter* p) { TesseraDisegna(caratteri, p, x, y, testo, nome); };
}

void frmStampaTesserino::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8) {
        cmdCerca->setFocus();
        return;
    }
    frmEtichetteSoggetti::keyPressEvent(event);
}
