/*
 * Draws the party icons and the card picture with QPainter, so no image files are needed. An icon
 * starts from the type code, which selects letters and a colour from a table, and is then painted
 * once per size. Measures derive from the requested size, so the pictures keep their proportions.
 */
#include "parties/SoggettiIcone.h"

#include <QFont>
#include <QPainter>

namespace {

struct IconaTipo {
    const char* tipo;
    const char* sigla;
    QRgb colore;
};

const IconaTipo kIcone[] = {
    {"CL", "CL", 0xff2e7d32}, {"FO", "FO", 0xff1565c0}, {"ET", "ET", 0xff6a1b9a}, {"CC", "CC", 0xffef6c00},
    {"DL", "DL", 0xffc62828}, {"ED", "ED", 0xff00838f}, {"VE", "VE", 0xff4e342e},
};

QPixmap disegna(const QString& sigla, QColor colore, int lato)
{
    QPixmap p(lato, lato);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colore);
    g.setPen(Qt::NoPen);
    // One pixel stays free on each side, so the smoothed edge is not cut off by the pixmap.
    g.drawRoundedRect(QRectF(1, 1, lato - 2, lato - 2), lato / 6.0, lato / 6.0);
    QFont f;
    f.setBold(true);
    f.setPixelSize(lato * 2 / 5);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, lato, lato), Qt::AlignCenter, sigla);
    return p;
}

}  // namespace

QIcon SoggettoIcona(const QString& IDTipoSoggetto)
{
    // Table codes are upper case, so "cl" is found as "CL"; "SE" in any case takes the "ED" entry.
    const QString tipo = IDTipoSoggetto.compare(QLatin1String("SE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ED")
                                                                                                 : IDTipoSoggetto.toUpper();
    // These values stand when no table entry matches.
    QString sigla = QStringLiteral("S");
    QColor colore(0x607d8b);
    for (const IconaTipo& i : kIcone)
        if (tipo == QLatin1String(i.tipo)) {
            sigla = QString::fromLatin1(i.sigla);
            colore = QColor::fromRgba(i.colore);
        }
    QIcon icona;
    // With three sizes stored, QIcon can pick a fitting one instead of scaling a single picture.
    for (int lato : {16, 32, 48})
        icona.addPixmap(disegna(sigla, colore, lato));
    return icona;
}

QPixmap BadgeImmagine(int larghezza)
{
    // Multiplying before dividing keeps the integer result close: width 300 gives 16200 / 86 =
    // 188.
    const int altezza = larghezza * 54 / 86;
    QPixmap p(larghezza, altezza);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sfondo(0, 0, larghezza, altezza);
    sfondo.setColorAt(0, QColor(0x1e88e5));
    sfondo.setColorAt(1, QColor(0x0d47a1));
    g.setBrush(sfondo);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(0, 0, larghezza, altezza), larghezza / 18.0, larghezza / 18.0);
    QFont f;
    f.setBold(true);
    f.setPixelSize(qMax(8, altezza / 6));
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, altezza / 8, larghezza, altezza / 3), Qt::AlignCenter, QStringLiteral("Fidelity Card"));
    // A strip of bars where the card's barcode is printed.
    g.setBrush(Qt::white);
    g.drawRect(QRectF(larghezza * 0.12, altezza * 0.6, larghezza * 0.76, altezza * 0.25));
    g.setBrush(Qt::black);
    // Bars start at 14% of the width and the last at 14% + 29 * 2.4% = 83.6%, inside the white
    // strip that ends at 88%. Every third bar is wider: at width 300, 2.5 pixels against 1.5.
    for (int i = 0; i < 30; ++i) {
        const double x = larghezza * 0.14 + i * larghezza * 0.024;
        g.drawRect(QRectF(x, altezza * 0.63, (i % 3 == 0 ? 2.0 : 1.0) * larghezza / 300.0 + 0.5, altezza * 0.19));
    }
    return p;
}
