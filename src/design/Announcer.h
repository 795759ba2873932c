#pragma once

#include <QString>
#include <QWidget>

// What a screen reader speaks by itself, without the focus going there: Orca speaks an object of the role
// notification when it shows, and passes over an alert. A notice, a toast, a problem strip or a new setup step
// is therefore told through a notification, shown afresh for each new thing it says.
//
// An Announcer is such a notification inside a larger view that is itself no notice: it covers its parent,
// draws nothing, takes no click and holds no control (showing it again never moves the keyboard), and is
// shown only while it has something to say, so a reader never hears an empty one.
class Announcer final : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget* parent);

    // Spoken now, even when it says the same as before (a new notice with the same words); empty: hidden,
    // nothing is said.
    void say(const QString& name, const QString& description = {});
    // The same, unless it says just that already: for a view that tells again what it shows on every change.
    void keepSaying(const QString& name, const QString& description = {});

    // Shows `widget`, a notification already on screen, once more, so that a reader speaks what it says now. It
    // must hold no control: hiding it would take the keyboard away.
    static void showAgain(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
