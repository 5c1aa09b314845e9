#pragma once

#include <QPointer>
#include <memory>

#include "core/FinestraDialogo.h"
#include "platform/report/ReportPages.h"

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

// Shows pages that another window draws, pages through them, zooms and prints them.
// The drawing window stores itself in frmSource and shows this window; on loading, this window
// calls the source's MyPrint (a slot or invokable of that name), in which the source calls
// PrintPreviewClear once, draws on picbarcode.page(Page).painter(), and calls PrintPreviewNewPage
// for every further page. Closing the window unloads its pages.
class frmPrintPreview : public FinestraDialogo {
    Q_OBJECT
public:
    explicit frmPrintPreview(QWidget* parent = nullptr);
    ~frmPrintPreview() override;

    QPointer<QObject> frmSource;

    // Leaves only page 0, blank and sized to the current printer's paper; Page becomes 0.
    void PrintPreviewClear(ReportPages& PrintPicture, int& Page);
    // Adds a blank page of page 0's size; Page becomes its index. The label sizes have no effect.
    void PrintPreviewNewPage(ReportPages& PrintPicture, int& Page, int LabelWidth, int LabelHeight);
    // Every page on the printer, one sheet each. A page that fails ends the print and is told to the user.
    bool PrintPreviewPrint(QPrinter* MyPrinter, ReportPages& PrintPicture);

    QWidget* picToolbar;
    QLabel* Label1;
    QComboBox* cboPage;
    QLabel* Label2;
    QComboBox* cboZoom;
    QPushButton* cmdPrint;
    QScrollArea* picPreviewArea;
    QLabel* picPreview;
    ReportPages picbarcode;  // the pages, never shown themselves

    // The printer the pages are sized to and printed on.
    QPrinter* printer() const { return printer_.get(); }

protected:
    void Caricamento() override;
    void Chiusura() override { Form_Unload(); }

private:
    void Form_Unload();
    void LoadZoomValue();
    int ZoomValue();
    void PreviewRefresh(const ReportPage& PicSrc, QLabel* PicDest, int Zoom);
    void RefreshSelected();
    void cboPage_Click();
    void cmdPrint_Click();

    std::unique_ptr<QPrinter> printer_;
};
