#pragma once

#include "design/Metrics.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;
class SettingsRow;

// A titled settings card: the title above (shown as given, no case change), the rows stacked on a `card`
// rounded rectangle (radius 14) with a `line` edge, and an optional footer note with a sparkle under it; 22
// points of room below the whole group separate it from the next.
class SettingsGroup : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsGroup(const QString& title, const QString& footer = {}, QWidget* parent = nullptr);

    // Adds a row at the bottom of the card; the first row added is marked first, the others get their line.
    void addRow(SettingsRow* row);
    // Adds a widget below the rows that draws its own line along its top (a list of rows that changes, a
    // section that is not a row).
    void addBlock(QWidget* block);
    // Shows or hides the footer, for a footer that depends on the settings.
    void setFooterShown(bool shown);
    QList<SettingsRow*> rows() const { return m_rows; }
    QString title() const { return m_title; }
    QString footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_footer;
    QWidget* m_card;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_footerView = nullptr;
    QList<SettingsRow*> m_rows;
};
