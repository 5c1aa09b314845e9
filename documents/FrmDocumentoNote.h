#pragma once

#include "core/FinestraDialogo.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Nota": adds a free-text note row to a document or changes one. A note row has no issue, no
// movement reason, quantities and prices 0, and its text in Descrizione. The opener sets the
// fields and shows the window modally; the fields outlive the window.
class FrmDocumentoNote : public FinestraDialogo {
    Q_OBJECT
    Q_PROPERTY(bool ret MEMBER ret)
    Q_PROPERTY(int IDDocumento MEMBER IDDocumento)
    Q_PROPERTY(QString NotaRigaPrecedente MEMBER NotaRigaPrecedente)
    Q_PROPERTY(int IDDocumentoRiga MEMBER IDDocumentoRiga)

public:
    explicit FrmDocumentoNote(QWidget* parent = nullptr);

    bool ret = false;            // true when the note was stored
    int IDDocumento = 0;
    QString NotaRigaPrecedente;  // the note as it was when the window opened
    int IDDocumentoRiga = 0;     // 0 for a new note; the stored row's key after a save

    QLabel* LabelNota;
    QLineEdit* TxtNota;
    QPushButton* CmdConfirm;
    QPushButton* CmdClose;

    void DocumentoNotaLoad(int IDDocumentoRiga);
    bool SaveNote();

protected:
    void Caricamento() override;
    QWidget* PrimoCampo() const override;

private:
    void CmdConfirm_Click();
};
