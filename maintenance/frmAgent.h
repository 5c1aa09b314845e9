#pragma once

#include <QWidget>

// The scheduled-events agent: loaded without being shown on the master workstation.
class frmAgent : public QWidget {
    Q_OBJECT
public:
    explicit frmAgent(QWidget* parent = nullptr);
};
