#pragma once

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Presses Tab from the focused widget until the focus comes back to it, and answers what a screen reader
// names at each stop, the last being where it started. A stop outside `inside` answers "left" and ends the
// round; a round that never comes back ends after `limit` stops.
inline QStringList focusRound(const QWidget* inside, int limit = 8)
{
    QStringList names;
    QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || !inside->isAncestorOf(now)) {
            names << QStringLiteral("left");
            break;
        }
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(now);
        names << (reader ? reader->text(QAccessible::Name) : QString());
        if (now == start)
            break;
    }
    return names;
}
