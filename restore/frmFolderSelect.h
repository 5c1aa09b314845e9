#pragma once

#include <QDialog>

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace kambrel {

// "Seleziona Cartella": the folders of the file system, from its root; "&Ok" accepts the one
// selected, "&Esci" closes without a choice.
class frmFolderSelect : public QDialog {
    Q_OBJECT
public:
    explicit frmFolderSelect(const QString& start, QWidget* parent = nullptr);
    QString Cartella() const;
    void CartellaSet(const QString& path);

private:
    void cmdOk_Click();

    QFileSystemModel* mModello;
    QTreeView* Folders;
    QPushButton* cmdOk;
    QPushButton* cmdEsci;
};

}  // namespace kambrel
