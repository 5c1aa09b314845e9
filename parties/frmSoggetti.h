#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The list of the parties of one type: search by the beginning of the name, open, create,
// delete. The opener calls Initialize with the type code and shows it modally.
class frmSoggetti : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(QString IDTipoSoggetto MEMBER IDTipoSoggetto)
    Q_PROPERTY(int IDSoggetto MEMBER IDSoggetto)
public:
    explicit frmSoggetti(QWidget* parent = nullptr);

    QString IDTipoSoggetto;
    int IDSoggetto = 0;

    QLabel* lblTitle;
    QLabel* Label2;
    QLineEdit* txtDescrizione;
    QPushButton* cmdSearch;
    QPushButton* cmdNew;
    QPushButton* cmdOk;
    QPushButton* cmdDelete;
    QPushButton* cmdCancel;
    QLabel* lblMsg;
    QTreeWidget* lvwSoggetti;

    Q_INVOKABLE void Initialize(const QString& pIDTipoSoggetto);

    void Form_Load();
    void SoggettiRefresh(const QString& Descrizione);
    void ItemSelect(QTreeWidgetItem* item);
    void SetControls();
    void SoggettoShow();
    void cmdNew_Click();
    void cmdDelete_Click();
    void Annulla();

private:
    void EditorApri(int id);
};
