#include "platform/report/ReportEngine.h"

#include "platform/report/ReportPreview.h"

ReportEngine::ReportEngine() = default;

ReportEngine::~ReportEngine() = default;

void ReportEngine::showPreview(const QString& title)
{
    preview_ = std::make_unique<ReportPreview>(&pages_, title);
    preview_->show();
    preview_->raise();
}
