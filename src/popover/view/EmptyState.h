#pragma once

#include <QWidget>

class Bob;
class Clock;
class Motion;

// What the popover shows in place of its list when no row is listed: for an empty library a fish, "Nothing
// plucked yet" and how to pluck; for a search or folder without matches a magnifying glass and
// "No links match “…”". The icon is in the accent and bobs.
class EmptyState : public QWidget
{
    Q_OBJECT
public:
    EmptyState(const Motion& motion, const Clock& clock, QWidget* parent = nullptr);

    // `libraryEmpty`: no active link at all; `query` as typed; `shortcut` the capture shortcut's text.
    void setState(bool libraryEmpty, const QString& query, const QString& shortcut);

    QString icon() const;
    QString title() const;
    // Empty when no hint shows.
    QString hint() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_libraryEmpty = true;
    QString m_query;
    QString m_shortcut;
    Bob* m_bob;
};
