#pragma once

#include <QDialog>
#include <QStringList>

#include "restore/Kambrel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace kambrel {

// "Gestione DataBase": backup, restore, copy, compaction and drop of any database of the server,
// with the tool's three settings. The lists and the tree are filled at the first showing and
// after each restore, copy and drop that succeeded.
class frmBackUpRestore : public QDialog {
    Q_OBJECT
public:
    explicit frmBackUpRestore(const Impostazioni& impostazioni, QWidget* parent = nullptr);

    void MostraServer(const QString& server);

    // Refills the two lists and the tree, and selects the first entry of each list.
    void DBListLoadInContainer();
    // The copy of the database of the selected node under a name asked for.
    bool DataBaseClone();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cboDBBackupName_Click();
    void cmdBackUp_Click();
    void cmdDBBackUpFilePathName_Click();
    void cmdDBRestoreFilePathName_Click();
    void cmdRestore_Click();
    void cmdClona_Click();
    void cmdCompact_Click();
    void cmdDelete_Click();
    // Fills the list with every user database, upper-cased, the stored name kept as its data.
    bool DataBaseList(QComboBox* list);
    bool DataBaseTreeLoad();
    // The stored name of the selected node; empty for no node and for the root.
    QString NodoScelto() const;
    // The same, after telling the user (under the caption) to choose one when there is none.
    QString DataBaseScelto(const QString& caption);

    Impostazioni mImpostazioni;
    bool mCaricata = false;
    QString mAvvisoCopia;  // what the last copy's restore had to tell

    QLabel* lblServer;
    QTabWidget* TabDB;
    QComboBox* cboDBBackupName;
    QLabel* lblDataBaseSize;
    QLineEdit* txtDBBackUpPath;
    QPushButton* cmdDBBackUpFilePathName;
    QLineEdit* txtDBBackUpFileName;
    QPushButton* cmdBackUp;
    QLineEdit* txtDBRestoreFilePathName;
    QPushButton* cmdDBRestoreFilePathName;
    QComboBox* cboDBRestoreName;
    QPushButton* cmdRestore;
    QTreeWidget* TreeViewDB;
    QPushButton* cmdClona;
    QPushButton* cmdCompact;
    QPushButton* cmdDelete;
    QPushButton* cmdChiudi;
};

// The tool's entry: the configuration read (a file that could not be loaded told to the user),
// the window made with its server shown. The caller shows it; closing it ends the tool.
frmBackUpRestore* KambrelMain();

}  // namespace kambrel
