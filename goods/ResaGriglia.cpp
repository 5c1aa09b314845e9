/*
 * Feeds a table view with the rows of a returns note: texts, icons, colours, alignment and column
 * widths. A static table describes the columns, and the enum of the class indexes it, so both must
 * keep the same order. The window hands over rows with righeImposta or rigaImposta; the view then
 * asks data() for each role, which reads the stored rows and the closed flag. Model indexes count
 * rows from 0, while the methods that take Row count from 1.
 */
#include "goods/ResaGriglia.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>
#include <functional>

#include "core/FormHelpers.h"

namespace {

// Widths are in twips, twipsR for a closed note and twipsN for an open one. destraAlto puts the
// text at the top right and takes precedence over the default alignment in data().
struct ColonnaResa {
    const char* caption;
    int twipsR;
    int twipsN;
    bool destraAlto;
};

// Entry i belongs to enumerator i of Colonna; a new column needs both, at the same place. A width
// of 0 hides the column, so "Giac." shows on an open note (650) and not on a closed one.
const ColonnaResa kColonne[ResaGriglia::NumeroColonne] = {
    {"Mod", 500, 500, false},       {"N°Riga", 700, 700, true},         {"Testata", 2100, 2100, false},
    {"N°", 800, 800, true},         {"Prezzo", 1000, 800, false},       {"F.P.", 600, 600, false},
    {"Giac.", 0, 650, false},       {"Rese", 600, 600, false},          {"Sottotitolo", 2000, 2000, false},
    {"Prezzo netto", 1200, 1200, false}, {"Sviluppo", 1000, 1000, false}, {"IDUscita", 0, 0, false},
    {"Barcode", 0, 0, false},       {"IDCausale", 0, 0, false},         {"IDDocumentoRiga", 0, 0, false},
    {"Sottotitolo", 0, 0, false},   {"Foto", 450, 450, false},
};

// The pixmap starts transparent, so the row's background colour shows around the drawing.
// Coordinates passed to the painter run over a 16 by 16 square.
QIcon disegna(const std::function<void(QPainter&)>& f)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    f(g);
    return QIcon(p);
}

}  // namespace

const char* ResaGriglia::Caption(int colonna)
{
    return kColonne[colonna].caption;
}

int ResaGriglia::Larghezza(int colonna, bool registrata)
{
    return registrata ? kColonne[colonna].twipsR : kColonne[colonna].twipsN;
}

// A caption broken over two lines with CR LF matches the one written with a space. "Sottotitolo"
// occurs twice in the table and gives column 8, so the hidden Sottotitolo2 (15) is reached only by
// its number.
int ResaGriglia::ColonnaDi(const QString& caption)
{
    const QString c = QString(caption).replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (int i = 0; i < NumeroColonne; ++i)
        if (c.compare(QString::fromUtf8(kColonne[i].caption), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QIcon ResaGriglia::Spunta()
{
    // Drawn at the first call and shared afterwards. A QPixmap needs the GUI application to exist,
    // so these icons must not be requested earlier; the same holds for the other three.
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(QColor(0, 140, 0), 2.5));
        g.drawPolyline(QPolygonF({QPointF(2, 8), QPointF(6, 13), QPointF(14, 3)}));
    });
    return i;
}

QIcon ResaGriglia::Occhio()
{
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(Qt::black, 1.2));
        g.drawEllipse(QRectF(1, 4, 14, 8));
        // The brush is set after the outer ellipse, which therefore stays an outline; only the
        // pupil is filled.
        g.setBrush(QColor(30, 60, 160));
        g.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    });
    return i;
}

QIcon ResaGriglia::Diverso()
{
    static const QIcon i = disegna([](QPainter& g) {
        // Two horizontal strokes crossed by a slanted one: a "not equal" sign.
        g.setPen(QPen(QColor(200, 0, 0), 2));
        g.drawLine(QPointF(2, 6), QPointF(14, 6));
        g.drawLine(QPointF(2, 11), QPointF(14, 11));
        g.drawLine(QPointF(11, 2), QPointF(5, 15));
    });
    return i;
}

QIcon ResaGriglia::ConFoto()
{
    static const QIcon i = disegna([](QPainter& g) {
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(120, 120, 120));
        g.drawRoundedRect(QRectF(1, 4, 14, 10), 2, 2);
        g.setBrush(Qt::white);
        g.drawEllipse(QRectF(5, 6, 6, 6));
    });
    return i;
}

ResaGriglia::ResaGriglia(QObject* parent) : QAbstractTableModel(parent) {}

void ResaGriglia::righeImposta(const QList<Rese::RigaResa>& righe, bool registrata)
{
    // Rows and closed flag change together inside the reset, because the flag decides when the
    // difference mark appears. A reset makes views drop their selection and current cell.
    beginResetModel();
    mRighe = righe;
    mRegistrata = registrata;
    endResetModel();
}

void ResaGriglia::rigaImposta(int Row, const Rese::RigaResa& riga)
{
    if (Row < 1 || Row > mRighe.size())
        return;
    mRighe[Row - 1] = riga;
    // The whole line is announced, not one cell: a new count also changes Sviluppo and possibly
    // the tick, the marks and the colour.
    emit dataChanged(index(Row - 1, 0), index(Row - 1, NumeroColonne - 1));
}

QString ResaGriglia::cella(int Row, const QString& caption) const
{
    const int c = ColonnaDi(caption);
    if (c < 0 || Row < 1 || Row > mRighe.size())
        return QString();
    return testo(mRighe[Row - 1], c);
}

int ResaGriglia::rowCount(const QModelIndex& parent) const
{
    // In a flat table a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(mRighe.size());
}

int ResaGriglia::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : NumeroColonne;
}

QString ResaGriglia::testo(const Rese::RigaResa& r, int colonna) const
{
    switch (colonna) {
    case NRiga: return QString::number(r.NumeroRiga);
    case Testata: return r.Testata;
    case Numero: return r.NumeroCopertina;
    case Prezzo: return FormatImporto(r.Prezzo);
    case FP: return QString::number(r.QtaRec);
    case Giac: return QString::number(r.Giacenza);
    case Rese: return QString::number(r.Rese);
    case Sottotitolo:
    case Sottotitolo2: return r.Sottotitolo;
    case PrezzoNetto: return FormatDecimali6(r.PrezzoNetto);
    case Sviluppo: return FormatDecimali6(r.Sviluppo());
    case IDUscita: return QString::number(r.IDUscita);
    case Barcode: return r.Barcode;
    case IDCausale: return QString::number(r.IDCausaleMovimento);
    case IDDocumentoRiga: return QString::number(r.IDDocumentoRiga);
    // Mod and Foto end here: they show only an icon, drawn through the decoration role.
    default: return QString();
    }
}

QVariant ResaGriglia::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= mRighe.size())
        return {};
    const Rese::RigaResa& r = mRighe[index.row()];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return testo(r, c);
    case Qt::DecorationRole:
        if (c == Mod && r.Spunta)
            return Spunta();
        if (c == FP && r.FornituraDiversa())
            return Occhio();
        // With 3 copies shown and stock 5 the mark appears on an open note, since the two differ,
        // and on a closed one, since stock is left. With both at 0 it appears on neither.
        if (c == Rese && r.QuantitaDiversa(mRegistrata))
            return Diverso();
        if (c == Foto && r.Foto)
            return ConFoto();
        return {};
    case Qt::BackgroundRole:
        // Before "::" the compiler looks only for namespaces and types, so Rese is the namespace
        // here and not the column enumerator. fromRgb ignores the alpha byte, so the colour is
        // opaque.
        return QBrush(QColor::fromRgb(QRgb(Rese::ColoreResaRgb(r.IDCausaleMovimento))));
    case Qt::TextAlignmentRole:
        if (kColonne[c].destraAlto)
            return int(Qt::AlignRight | Qt::AlignTop);
        // The grid's default: numbers to the right, text to the left.
        if (c == Prezzo || c == FP || c == Giac || c == Rese || c == PrezzoNetto || c == Sviluppo)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResaGriglia::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < NumeroColonne)
        return QString::fromUtf8(kColonne[section].caption);
    // Vertical headers get the base class numbering from 1, which agrees with the Row numbers used
    // by cella() and riga().
    return QAbstractTableModel::headerData(section, orientation, role);
}
