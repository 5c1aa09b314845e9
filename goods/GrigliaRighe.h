#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "platform/Currency.h"

// The rows grid of the delivery-note check: a model whose columns are known by their captions,
// each cell a text with an optional picture, background and value of its own. A whole note is
// put in at once, so that a thousand rows reach the view in one reset.
class GrigliaRighe : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value a cell keeps besides its text.
    static constexpr int RuoloValore = Qt::UserRole + 1;

    struct Cella {
        QString testo;
        QIcon icona;
        QBrush sfondo;  // none: the grid's own
        QVariant valore;
        Qt::Alignment allineamento = Qt::AlignLeft;
        // A number kept as such and written out only when the cell is read, so that a whole note
        // reaches the grid without its rows' numbers turned into text first. A text set later
        // takes its place.
        enum class Numero : quint8 { No, Intero, Importo };
        Numero numero = Numero::No;
        qint64 numeroValore = 0;  // the whole number, or the amount's raw units
        void intero(qint64 n) { numero = Numero::Intero; numeroValore = n; }
        void importo(const Currency& c) { numero = Numero::Importo; numeroValore = c.raw(); }
        QString testoMostrato() const;
    };
    using Riga = QList<Cella>;

    explicit GrigliaRighe(const QStringList& captions, QObject* parent = nullptr);

    // The column of a caption, compared without regard to case; -1 when none.
    int colonna(const QString& caption) const;
    void righeImposta(QList<Riga> righe);
    void rigaAggiungi(Riga riga);
    void svuota() { righeImposta({}); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    QStringList mCaptions;
    QList<Riga> mRighe;
};
