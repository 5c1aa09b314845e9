#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows-1252, the text of the files exchanged with the distributors. Every byte is one
// character both ways, so widths counted in bytes are widths in characters.
namespace Cp1252 {
// The characters of the 256 bytes, taken once from iconv. The five bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081..U+009D, as Windows reads them.
const char16_t* Table();

QString ToUnicode(QByteArrayView bytes);
// Into a string that is reused from record to record: no allocation once it is large enough.
void ToUnicode(QByteArrayView bytes, QString* out);
// One byte per UTF-16 unit; a character that Windows-1252 cannot hold becomes '?'.
QByteArray FromUnicode(QStringView text);
}
