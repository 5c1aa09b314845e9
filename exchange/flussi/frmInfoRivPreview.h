#pragma once

#include "core/FinestraDialogo.h"

class QPlainTextEdit;
class QPushButton;

// "InfoRivPreview": how many records of each type the reader finds in one received file. The
// opener sets IDDL and FlussoFilePathName and shows the window modally.
class frmInfoRivPreview : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(int IDDL MEMBER IDDL)
    Q_PROPERTY(QString FlussoFilePathName MEMBER FlussoFilePathName)

public:
    explicit frmInfoRivPreview(QWidget* parent = nullptr);

    int IDDL = 0;
    QString FlussoFilePathName;

    QPlainTextEdit* txtFlussoPreview;
    QPushButton* cmdFlussoPreview;
    QPushButton* CmdClose;

protected:
    void Caricamento() override;

private:
    void cmdFlussoPreview_Click();
};

// "Totale Records <type>: <count>" and CR LF for every record type the reader knows, in its
// order; an empty text when the file cannot be read (reported under "InfoRivFlussoPreview").
QString InfoRivFlussoPreview(qint32 IDDL, const QString& FlussoFilePathName);
