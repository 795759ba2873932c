#pragma once

#include "updates/Appcast.h"

#include <QObject>
#include <functional>
#include <optional>

class Defaults;
class Updater;

// What the application knows about its updates: the display version of the release the last successful
// check found (the sidebar's card and the popover's strip show it), and what to show after a check. A check
// that fails leaves `available` as it was. Main thread only.
class UpdateState : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kFeedKey = "updateFeed";

    // `windowActive` answers whether one of the application's windows has the focus: a release found by a
    // scheduled check is offered in a dialog only then, else the card and the strip carry it.
    UpdateState(Updater& updater, const Defaults& defaults, std::function<bool()> windowActive,
                QObject* parent = nullptr);

    const std::optional<QString>& available() const { return m_available; }
    Updater& updater() const { return m_updater; }
    // A check the user asked for: "Check now", the card's "Update now" and the popover's strip.
    void install();

signals:
    void availableChanged();
    // A check ended in something to tell the user now: a release (with its notes and page), or that the
    // running version is the newest.
    void releaseToShow(const AppcastItem& item);
    void upToDateToShow();
    // A check the user asked for could not be done; `reason` says why in the updater's words.
    void failureToShow(const QString& reason);

private:
    void setAvailable(const std::optional<QString>& version);

    Updater& m_updater;
    std::function<bool()> m_windowActive;
    std::optional<QString> m_available;
};
