#pragma once

#include <QString>

class QPainter;

// The bars of one code on a drawing surface. The pattern of EAN-13, EAN-8 and Code 39 comes from
// libzint; the drawing is ours: MyPrint at one surface unit per module and 50 units high (every
// label print), Refresh scaled to the surface, whose width and height it takes as twips.
class CBarcode {
public:
    // The 95 modules ("1" dark, "0" light) of Value as EAN-13; empty, with an error line, when
    // its first 13 characters are not 13 digits with their right check digit.
    QString EncodeEAN13();
    // Clears the surface and writes errMsg in its middle.
    void DrawError(const QString& errMsg);
    // The bars of Value at (x, Y): EAN-8 when it has 8 characters, EAN-13 otherwise.
    void MyPrint(int x, int Y);
    // Value in the symbology of barType scaled to the surface (0 Code 39, 1 EAN-13, 2 EAN-8).
    void Refresh();

    void setCanvas(QPainter* surface) { canvas_ = surface; }
    QPainter* canvas() const { return canvas_; }
    void setBarType(int vData) { barType_ = vData; }
    int barType() const { return barType_; }
    void setValue(const QString& value) { value_ = value; }
    QString Value() const { return value_; }

private:
    QString EncodeEAN8();
    void DrawEAN();
    void DrawCode39();

    QPainter* canvas_ = nullptr;
    int barType_ = 0;
    QString value_;
};

namespace CBarcodeZint {
// The module text libzint gives for source in a symbology (BARCODE_*); throws its refusal.
QString Moduli(int symbology, const QByteArray& source, QString* testo = nullptr);
// The nine-element width pattern ("1" wide) of each character of a Code 39 text (start and stop
// included) as libzint encodes it; throws when a character has no pattern.
QStringList Code39Elementi(const QString& testo);
}  // namespace CBarcodeZint
