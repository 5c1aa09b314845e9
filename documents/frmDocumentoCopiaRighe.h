#pragma once

#include "core/FinestraDialogo.h"
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Documento Copia Righe": copies ticked rows of another document into the document being edited.
// The documents offered are those of the destination's type and of its type's source type that
// still have rows not taken over. A copied row remembers its source row; a source row copied into
// a document of another type is marked as taken over and is not offered again. Each row is copied
// in a transaction of its own, together with the stock movement that the new row causes in a
// customer document whose type moves stock, so the opener corrects no stock afterwards.
class frmDocumentoCopiaRighe : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDDocumentoDest MEMBER IDDocumentoDest)

public:
    explicit frmDocumentoCopiaRighe(QWidget* parent = nullptr);

    bool ret = false;  // true once a copy was made or attempted during this opening
    int IDDocumentoDest = 0;

    QLabel* Label1;
    QComboBox* cboDocumento;
    QLabel* Label2;
    QTreeWidget* lvwRighe;
    QLabel* lblTotRighe;
    QPushButton* cmdSelectAll;
    QPushButton* cmdCopy;
    QPushButton* cmdChiudi;

    bool DocumentiLoad(int IDTipoDocumentoDest);
    bool DocumentoRigheLoad(int IDDocumentoSorgente);
    bool DocumentoRigaCopy(int IDDocumentoSorgente, int IDDocumentoRigaSorgente, int IDDocumentoDestinazione);
    int DocumentiRigheTotalSelected() const;

protected:
    void Caricamento() override;

private:
    void colonneImposta();
    void cboDocumento_Click(int indice);
    void lvwRighe_ItemCheck(QTreeWidgetItem* item, int colonna);
    void cmdSelectAll_Click();
    void cmdCopy_Click();

    int mIDTipoDocumento = 0;           // the destination's type
    QString mValorizzazioneMagazzino;   // that type's sign
    int mIDDocumentoSorgente = 0;       // the source chosen in cboDocumento
};
