#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

// The counters that number documents, with their values.
class frmNumerazioneDocumenti : public QDialog {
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
    void showEvent(QShowEvent* event) override;

private:
    QString mNome;
};
