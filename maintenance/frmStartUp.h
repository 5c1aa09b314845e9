#pragma once

#include <QWidget>

// The first-run set-up wizard.
class frmStartUp : public QWidget {
    Q_OBJECT
public:
    explicit frmStartUp(QWidget* parent = nullptr);
};
