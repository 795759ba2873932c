#pragma once

#include "design/ScreenStyles.h"
#include "store/SavedLink.h"

#include <QList>
#include <QWidget>

class SiteIconImages;

// The column beside the links pane while several links are picked: how many, from which folders, how many
// unread, the first eight titles with their site icons, and a pointer to the bulk bar. 290 points wide,
// painted on the panel colour with a line along its leading edge. It changes nothing.
class BulkSummary : public QWidget
{
    Q_OBJECT
public:
    BulkSummary(const QList<SavedLink>& links, SiteIconImages* icons, QWidget* parent = nullptr);

    const QList<SavedLink>& links() const { return m_links; }

    QSize sizeHint() const override { return {DS::Style::bulkSummary.width, 600}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SavedLink> m_links;
    SiteIconImages* m_icons;
};
