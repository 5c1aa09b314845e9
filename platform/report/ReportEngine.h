#pragma once

#include <QPointer>
#include <QString>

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
    // Opens the preview with that title, without waiting for it. The preview belongs to the
    // window that asked for the print (owner; without one, the window in use: the modal one
    // when there is one): it stands over that window and takes input at once, also when that
    // window is modal, and it closes when that window is closed.
    void showPreview(const QString& title, QWidget* owner = nullptr);
    ReportPreview* preview() const;

private:
    ReportPages pages_;
    QPointer<ReportPreview> preview_;  // destroyed before the pages it shows
};
