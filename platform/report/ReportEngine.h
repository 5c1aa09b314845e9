#pragma once

#include <QString>
#include <memory>

#include "platform/report/ReportPages.h"

class QWidget;
class ReportPreview;

// What a window keeps of its last print: the pages and their preview window. A new print
// replaces the engine, and with it the preview; the preview stays open while the engine lives.
class ReportEngine {
public:
    ReportEngine();
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    ReportPages& pages() { return pages_; }
    const ReportPages& pages() const { return pages_; }
    // Opens the preview with that title, without waiting for it.
    void showPreview(const QString& title);
    ReportPreview* preview() const { return preview_.get(); }

private:
    ReportPages pages_;
    std::unique_ptr<ReportPreview> preview_;  // destroyed before the pages it shows
};
