/*
 * Turns a text into bars and spaces with libzint and paints them on the painter in canvas_. Moduli
 * is the common source: it returns one character per module, 1 for black and 0 for white. MyPrint
 * places an EAN symbol at a given point, one unit per module, while Refresh follows barType_ and
 * scales an EAN or Code 39 symbol to the device. Code 39 takes only the wide and narrow pattern
 * from libzint and applies its own widths. The value, the type and the canvas must be set before
 * drawing.
 */
#include "catalogue/products/CBarcode.h"

#include <zint.h>

#include <QPainter>
#include <QPaintDevice>
#include <QStringList>
#include <memory>

#include "core/Procedura.h"

namespace CBarcodeZint {

QString Moduli(int symbology, const QByteArray& source, QString* testo)
{
    // The deleter frees the symbol on every way out, including the throws below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> z(ZBarcode_Create(), ZBarcode_Delete);
    if (!z)
        throw Fallimento(QStringLiteral("libzint non disponibile"), QStringLiteral("CBarcode"));
    z->symbology = symbology;
    const int esito = ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char*>(source.constData()), int(source.size()));
    // Results below ZINT_ERROR are warnings and still give a usable symbol.
    if (esito >= ZINT_ERROR || z->rows < 1)
        throw Fallimento(QString::fromUtf8(z->errtxt), QStringLiteral("libzint"));
    QString moduli;
    moduli.reserve(z->width);
    // Only the last row of the symbol is read, so the result is a single line of modules.
    const int riga = z->rows - 1;
    // The modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
    for (int x = 0; x < z->width; ++x)
        moduli += ((z->encoded_data[riga][x >> 3] >> (x & 7)) & 1) ? QLatin1Char('1') : QLatin1Char('0');
    // The readable text belongs to the symbol, so it is copied out before the symbol is freed.
    if (testo)
        *testo = QString::fromUtf8(reinterpret_cast<const char*>(z->text));
    return moduli;
}

QStringList Code39Elementi(const QString& testo)
{
    // libzint adds start and stop itself and draws narrow as one module, wide as two, and a
    // narrow gap between characters.
    QString interno = testo;
    // At most one asterisk is taken off each end, since those would be a second start and stop.
    if (interno.startsWith(QLatin1Char('*')))
        interno = interno.mid(1);
    if (interno.endsWith(QLatin1Char('*')))
        interno.chop(1);
    // An empty text still has its start and stop: they are read around a stand-in character.
    const bool vuoto = interno.isEmpty();
    const QString moduli = Moduli(BARCODE_CODE39, vuoto ? QByteArrayLiteral("0") : interno.toLatin1());
    // Each run of equal modules becomes one width. The asterisk, 100101101101, gives
    // 1,2,1,1,2,1,2,1,1 and so the pattern 010010100.
    QList<int> larghezze;
    for (int i = 0; i < moduli.size();) {
        int j = i;
        while (j < moduli.size() && moduli[j] == moduli[i])
            ++j;
        larghezze << (j - i);
        i = j;
    }
    QStringList caratteri;
    // A character has nine elements and the tenth is the gap after it. The last character has no
    // gap, so the limit asks for nine only.
    for (int k = 0; k + 9 <= larghezze.size(); k += 10) {
        QString p;
        for (int e = 0; e < 9; ++e)
            p += larghezze[k + e] > 1 ? QLatin1Char('1') : QLatin1Char('0');
        caratteri << p;
    }
    if (vuoto && caratteri.size() == 3)
        caratteri.removeAt(1);
    // DrawCode39 picks the patterns by position, so there must be exactly one per character plus
    // start and stop.
    if (caratteri.size() != interno.size() + 2)
        throw Fallimento(QStringLiteral("Code 39 non leggibile"), QStringLiteral("CBarcode"));
    return caratteri;
}

}  // namespace CBarcodeZint

namespace {

// An empty text counts as not numeric.
bool SoloCifre(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// The asterisk is in the set although it is reserved for start and stop, so users of the set must
// exclude it themselves.
const QString kCode39 = QStringLiteral(" $%*+-./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

}  // namespace

// Characters after the thirteenth are ignored. A failure is handled here and gives an empty
// string, which callers must be ready for.
QString CBarcode::EncodeEAN13()
{
    return Procedura("EncodeEAN13", QString(), [&] {
        const QString cifre = value_.left(13);
        if (cifre.size() < 13 || !SoloCifre(cifre))
            throw Fallimento(QStringLiteral("Sono necessarie 13 cifre: ") + value_, QStringLiteral("EncodeEAN13"));
        // libzint refuses a wrong check digit: such a label would be rejected by the scanners.
        return CBarcodeZint::Moduli(BARCODE_EANX, cifre.toLatin1());
    });
}

// Unlike EncodeEAN13 this one lets its failures through, so each caller wraps it.
QString CBarcode::EncodeEAN8()
{
    const QString cifre = value_.left(8);
    if (cifre.size() < 8 || !SoloCifre(cifre))
        throw Fallimento(QStringLiteral("Immettere solo numeri"), QStringLiteral("EncodeEAN8"));
    // Seven digits make libzint draw EAN-8 and compute the check digit, which must be ours.
    QString testo;
    // For 96385074 libzint receives 9638507 and works out the 4; comparing its text with all eight
    // digits exposes a wrong last one.
    const QString moduli = CBarcodeZint::Moduli(BARCODE_EANX, cifre.left(7).toLatin1(), &testo);
    if (testo != cifre)
        throw Fallimento(QStringLiteral("Cifra di controllo errata: ") + cifre, QStringLiteral("EncodeEAN8"));
    return moduli;
}

void CBarcode::MyPrint(int x, int Y)
{
    Procedura("MyPrint", [&] {
        if (!canvas_)
            throw Fallimento(QStringLiteral("Nessuna superficie di disegno"), QStringLiteral("MyPrint"));
        QString moduli;
        // Any length other than eight goes to EAN-13. If encoding fails, moduli is empty and both
        // drawing ways below paint no bars.
        if (value_.size() == 8) {
            moduli = Procedura("EncodeEAN8", QString(), [&] { return EncodeEAN8(); });
        } else {
            moduli = EncodeEAN13();
        }
        QPen penna = canvas_->pen();
        // With a pen of width 1, the line at x + 1 covers x + 0.5 to x + 1.5 and its square ends
        // reach half a unit beyond Y and Y + 50. With x = 10 and 95 modules the box therefore runs
        // from 10.5 to 105.5 and is 51 high.
        if (penna.widthF() <= 1.0 && penna.capStyle() == Qt::SquareCap) {
            // Lines of one unit with square ends do not overlap and together cover one box: the
            // box goes white and the black lines go in one call, which a sheet of labels on a
            // printer or a PDF file draws far faster than a line at a time.
            canvas_->fillRect(QRectF(x + 0.5, Y - 0.5, moduli.size(), 51), Qt::white);
            QList<QLine> nere;
            for (int i = 1; i <= moduli.size(); ++i)
                if (moduli[i - 1] == QLatin1Char('1'))
                    nere.append(QLine(x + i, Y, x + i, Y + 50));
            penna.setColor(Qt::black);
            canvas_->setPen(penna);
            canvas_->drawLines(nere);
            return;
        }
        // Wider pens or other line ends make neighbours overlap, so black and white lines are
        // drawn strictly from left to right and the later one wins.
        for (int i = 1; i <= moduli.size(); ++i) {
            penna.setColor(moduli[i - 1] == QLatin1Char('1') ? Qt::black : Qt::white);
            canvas_->setPen(penna);
            canvas_->drawLine(x + i, Y, x + i, Y + 50);
        }
    });
}

void CBarcode::Refresh()
{
    // Any other type draws nothing.
    if (barType_ == 0)
        DrawCode39();
    else if (barType_ == 1 || barType_ == 2)
        DrawEAN();
}

void CBarcode::DrawError(const QString& errMsg)
{
    Procedura("DrawError", [&] {
        if (!canvas_ || !canvas_->device())
            return;
        QPaintDevice* d = canvas_->device();
        // Save and restore confine the changed composition mode to the clearing, so the message is
        // drawn in the painter's usual mode.
        canvas_->save();
        canvas_->setCompositionMode(QPainter::CompositionMode_Source);
        canvas_->fillRect(QRect(0, 0, d->width(), d->height()), Qt::white);
        canvas_->restore();
        const QFontMetrics fm = canvas_->fontMetrics();
        const int x = d->width() / 2 - fm.horizontalAdvance(errMsg) / 2;
        const int y = d->height() / 2 - fm.height() / 2;
        canvas_->setPen(Qt::black);
        // Text is placed by its baseline, so the ascent is added to the top edge computed above.
        canvas_->drawText(x, y + fm.ascent(), errMsg);
    });
}

void CBarcode::DrawEAN()
{
    Confine(
        [&] {
            if (!canvas_ || !canvas_->device())
                return;
            const int attesi = barType_ == 1 ? 13 : 8;
            // The length is tested on the whole value, because the encoders would cut a longer one
            // and draw it.
            if (value_.size() != attesi) {
                DrawError(barType_ == 1 ? QStringLiteral("Sono necessari 13 caratteri") : QStringLiteral("Sono necessari 8 caratteri"));
                return;
            }
            QString moduli;
            if (barType_ == 1) {
                moduli = EncodeEAN13();
                // The failure was already handled inside EncodeEAN13; going on would divide by
                // zero modules.
                if (moduli.isEmpty())
                    return;
            } else {
                if (!SoloCifre(value_)) {
                    DrawError(QStringLiteral("Immettere solo numeri"));
                    return;
                }
                moduli = EncodeEAN8();
            }
            const QPaintDevice* d = canvas_->device();
            // The symbol fills the left half of the width. A device 3800 wide with 95 modules
            // gives w = 20 and millesimi of about 13.9, which is accepted; 1900 wide gives 10 and
            // about 6.9, which is refused.
            const float w = float(d->width()) / 2.0f / float(moduli.size());
            const float millesimi = w / 1.44f;
            if (millesimi < 10.4f || millesimi > 26.0f) {
                DrawError(QStringLiteral("Larghezza modulo fuori range"));
                return;
            }
            const float h = float(d->height()) / 4.0f;
            float x = 0;
            for (const QChar m : moduli) {
                canvas_->fillRect(QRectF(x, 0, w, h), m == QLatin1Char('1') ? Qt::black : Qt::white);
                x += w;
            }
        },
        [](const Failure&) {});
}

void CBarcode::DrawCode39()
{
    ProceduraCon(
        "DrawCode39",
        [&] {
            if (!canvas_ || !canvas_->device())
                return;
            const QString testo = QLatin1Char('*') + value_.toUpper() + QLatin1Char('*');
            QString validi;
            for (const QChar c : testo) {
                // Characters from code 91 up stop the drawing. Lower ones outside the set, such as
                // #, stay in testo and take up space, but are not sent to libzint.
                if (c.unicode() >= 91)
                    throw Fallimento(QStringLiteral("Carattere non valido: ") + c, QStringLiteral("DrawCode39"));
                if (kCode39.contains(c) && c != QLatin1Char('*'))
                    validi += c;
            }
            const QStringList elementi = CBarcodeZint::Code39Elementi(validi);
            const QPaintDevice* d = canvas_->device();
            const double n = testo.size();
            // A character has three wide and six narrow elements plus the space after it: 3 * 2.75
            // + 6 + 3 = 17.25 modules. The text AB1 with its two asterisks makes n = 5, so a width
            // of 1725 gives m = 20.
            const double m = d->width() / (17.25 * n);
            if (m / 1.44 < 7.5) {
                DrawError(QStringLiteral("Larghezza modulo insufficiente"));
                return;
            }
            const double largo = 2.75 * m, spazio = 3 * m, h = d->height();
            double x = 0;
            // This index advances only for characters that were encoded. In A#B the # gets no
            // pattern, just the white space, and B still takes elementi[2].
            int prossimo = 1;  // start is elementi[0]
            for (int k = 0; k < testo.size(); ++k) {
                QString p;
                if (k == 0)
                    p = elementi.first();
                else if (k == testo.size() - 1)
                    p = elementi.last();
                else if (kCode39.contains(testo[k]) && testo[k] != QLatin1Char('*'))
                    p = elementi[prossimo++];
                // Reset for each character, because a pattern starts with a bar and then
                // alternates; its nine elements also end with a bar.
                bool nero = false;
                for (const QChar e : p) {
                    nero = !nero;
                    const double l = e == QLatin1Char('1') ? largo : m;
                    canvas_->fillRect(QRectF(x, 0, l, h), nero ? Qt::black : Qt::white);
                    x += l;
                }
                canvas_->fillRect(QRectF(x, 0, spazio, h), Qt::white);
                x += spazio;
            }
        },
        [&](const Failure& f) { DrawError(f.descrizione); });
}
