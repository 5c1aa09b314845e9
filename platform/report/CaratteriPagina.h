#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <utility>

class QPainter;

// The page font of a label run at the sizes the run uses, each made and measured once a run on
// each device the run is drawn on.
// Texts are drawn in black with their top-left corner at the given position.
class Caratteri {
public:
    void Testo(QPainter* p, int x, int y, const QString& testo, int punti, bool grassetto = false);

private:
    QHash<qint64, std::pair<QFont, int>> mFont;
};
