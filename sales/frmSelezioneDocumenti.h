#pragma once

#include <QStringList>

#include "core/FinestraDialogo.h"

class QPushButton;
class QTableWidget;

// The documents another screen has just created for several customers at once, one entry
// each: the customer's key, "#" and the document's key. Filled by that screen before it shows
// "Visualizza Documenti".
extern QStringList gDocumentiCreati;
extern int gDocumentiCreatiCount;

// "Visualizza Documenti": the documents of gDocumentiCreati by customer; the chosen one opens in
// the document editor, and the list stays open.
class frmSelezioneDocumenti : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmSelezioneDocumenti(QWidget* parent = nullptr);

    void InitializeGRD();
    void VisualizzaDocumento();

    QTableWidget* grdDocumenti;
    QPushButton* cmdSeleziona;
    QPushButton* cmdChiudi;

protected:
    void Caricamento() override;
};
