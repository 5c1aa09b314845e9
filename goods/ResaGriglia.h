#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

#include "goods/Resa.h"

// The grid of a returns note: one line per row of the note, its 17 columns known by their
// captions, in the layout of an open note (N) or of a closed one (R). The rows are the rules'
// own, so that what the grid shows is what the totals and the closing read.
class ResaGriglia : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna {
        Mod, NRiga, Testata, Numero, Prezzo, FP, Giac, Rese, Sottotitolo, PrezzoNetto, Sviluppo, IDUscita, Barcode,
        IDCausale, IDDocumentoRiga, Sottotitolo2, Foto, NumeroColonne
    };
    static const char* Caption(int colonna);
    // Width in twips of a column in a layout (0: hidden).
    static int Larghezza(int colonna, bool registrata);
    // The first column of a caption, compared without regard to case; -1 when none.
    static int ColonnaDi(const QString& caption);

    // The pictures of the grid and of the legend.
    static QIcon Spunta();
    static QIcon Occhio();
    static QIcon Diverso();
    static QIcon ConFoto();

    explicit ResaGriglia(QObject* parent = nullptr);

    void righeImposta(const QList<Rese::RigaResa>& righe, bool registrata);
    const QList<Rese::RigaResa>& righe() const { return mRighe; }
    bool registrata() const { return mRegistrata; }
    // Rewrites one line (1-based row as the window counts them).
    void rigaImposta(int Row, const Rese::RigaResa& riga);
    const Rese::RigaResa& riga(int Row) const { return mRighe[Row - 1]; }
    // The text of a cell by caption; empty when the row or the caption is not there.
    QString cella(int Row, const QString& caption) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString testo(const Rese::RigaResa& r, int colonna) const;
    QList<Rese::RigaResa> mRighe;
    bool mRegistrata = false;
};
