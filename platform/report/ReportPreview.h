#pragma once

#include <QPrintPreviewDialog>

class ReportPages;

// The preview window of a print: the pages, paged and zoomed, and printed from there.
// Shown without blocking; it lives as long as the engine of the window that printed.
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(const ReportPages* pages, const QString& title, QWidget* parent = nullptr);
    // Pages the preview shows.
    int pageCount() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintPages(QPrinter* printer);

    const ReportPages* pages_;
    bool painting_ = false;
};
