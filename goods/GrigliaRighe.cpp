/*
 * Holds the grid's rows in memory and serves them to a Qt view. Rows enter through righeImposta or
 * rigaAggiungi, which bring them to the width of the captions; data and setData rely on that width
 * when they index a cell. Changes are wrapped in the begin and end calls of the Qt model, so that
 * attached views stay in step. A cell shows either its text or a number formatted on reading.
 */
#include "goods/GrigliaRighe.h"

#include <QBrush>

#include "core/FormHelpers.h"

// A number set in the cell wins over testo; testo shows only while numero is No.
QString GrigliaRighe::Cella::testoMostrato() const
{
    switch (numero) {
    case Numero::Intero: return QString::number(numeroValore);
    case Numero::Importo: return FormatImporto(Currency::fromRaw(numeroValore));
    case Numero::No: break;
    }
    return testo;
}

GrigliaRighe::GrigliaRighe(const QStringList& captions, QObject* parent) : QAbstractTableModel(parent), mCaptions(captions) {}

int GrigliaRighe::colonna(const QString& caption) const
{
    // With two equal captions the first column is returned.
    for (int c = 0; c < mCaptions.size(); ++c)
        if (mCaptions[c].compare(caption, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GrigliaRighe::righeImposta(QList<Riga> righe)
{
    beginResetModel();
    mRighe = std::move(righe);
    // Short rows are filled with empty cells and surplus cells are dropped, so that each caption
    // has its cell.
    for (Riga& r : mRighe)
        r.resize(mCaptions.size());
    endResetModel();
}

void GrigliaRighe::rigaAggiungi(Riga riga)
{
    riga.resize(mCaptions.size());
    // Both positions are the current row count, because one row is added after the last; they must
    // be taken before the append.
    beginInsertRows(QModelIndex(), int(mRighe.size()), int(mRighe.size()));
    mRighe << std::move(riga);
    endInsertRows();
}

int GrigliaRighe::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(mRighe.size());
}

int GrigliaRighe::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mCaptions.size());
}

QVariant GrigliaRighe::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= mRighe.size() || index.column() >= mCaptions.size())
        return QVariant();
    const Cella& c = mRighe[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return c.testoMostrato();
    case Qt::DecorationRole: return c.icona.isNull() ? QVariant() : QVariant(c.icona);
    // An empty value, unlike a brush without a style, leaves the background to the view.
    case Qt::BackgroundRole: return c.sfondo.style() == Qt::NoBrush ? QVariant() : QVariant(c.sfondo);
    case Qt::TextAlignmentRole: return QVariant::fromValue(c.allineamento | Qt::AlignVCenter);
    case RuoloValore: return c.valore;
    default: return QVariant();
    }
}

bool GrigliaRighe::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= mRighe.size() || index.column() >= mCaptions.size())
        return false;
    Cella& c = mRighe[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        c.testo = value.toString();
        // Without this testoMostrato would go on showing the old number instead of the new text.
        c.numero = Cella::Numero::No;
        break;
    case Qt::DecorationRole: c.icona = value.value<QIcon>(); break;
    case Qt::BackgroundRole:
        // Callers may pass a colour or a brush. An empty value becomes a brush without a style and
        // so restores the grid's own background.
        c.sfondo = value.metaType().id() == QMetaType::QColor ? QBrush(value.value<QColor>()) : value.value<QBrush>();
        break;
    case RuoloValore: c.valore = value; break;
    default: return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QVariant GrigliaRighe::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < mCaptions.size())
        return mCaptions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool GrigliaRighe::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > mRighe.size())
        return false;
    // Qt expects the last row included: row 3 and count 2 announce rows 3 to 4.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    mRighe.remove(row, count);
    endRemoveRows();
    return true;
}
