#pragma once

#include "core/FinestraDialogo.h"

class QPushButton;
class QTreeWidget;

// The counters that number documents, with their values.
class frmNumerazioneDocumenti : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmNumerazioneDocumenti(QWidget* parent = nullptr);

    QTreeWidget* lvwNumerazioneDocumenti;
    QPushButton* cmdModify;
    QPushButton* cmdChiudi;

    // The counter of the row clicked last (empty until a row is clicked).
    QString NomeSelezionato() const { return mNome; }

    void NumerazioneDocumentiLoad();
    void NumerazioneDocumentoShow();

protected:
    void Caricamento() override;

private:
    QString mNome;
};
