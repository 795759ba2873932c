#pragma once

#include "design/controls/ControlKit.h"
#include "details/SummaryBoxState.h"
#include "motion/Tween.h"
#include "store/SavedLink.h"

#include <QWidget>
#include <functional>

class Announcer;
class Defaults;
class DSButton;
class FrameTicker;
class LinkStore;
class QAbstractButton;
class TokenLabel;

// One link's summary in the inspector: the summary "by Brambin", "reading the page…" with two bars while it
// is being written, a "Summarise" button when the model can write one, or the sentence about the missing
// model with a × that hides it for good ("hideSummaryHint"). Hidden when there is nothing to show. The
// model's availability is asked at every refresh. A summary that arrives or goes while the link is shown fades
// in or out (ease-out, 0.25 s; at once under reduced motion); the bars shimmer while they show.
class SummaryBox : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        LinkStore& store;
        Defaults& defaults;
        ControlKit kit;
        std::function<bool()> modelAvailable; // missing: never available
        QString unavailableText;              // the desktop's sentence about the missing model
        // Calls `changed` while `context` lives, whenever the model comes or goes; missing: not followed.
        std::function<void(QObject* context, std::function<void()> changed)> watchModel;
        // Told whether the box, shown, waits for a model (so one that starts is looked for within seconds).
        std::function<void(QObject* box, bool waiting)> waitForModel;
    };

    static constexpr double kFadeSeconds = 0.25;

    SummaryBox(const Services& services, const SavedLink& link, QWidget* parent = nullptr);

    void setLink(const SavedLink& link);
    const SummaryBoxState& state() const { return m_state; }
    QString trailingText() const;
    QString contentText() const;
    // How far the summary text has faded in, 0 to 1.
    double textOpacity() const;
    // The summary taken away while it fades out, 0 once gone.
    double leavingOpacity() const;
    bool shimmering() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void tellWaiting();

    Services m_services;
    SavedLink m_link;
    SummaryBoxState m_state;
    bool m_waiting = false;
    TokenLabel* m_trailing;
    TokenLabel* m_text;
    Tween m_textShown;
    FrameTicker* m_textTicker;
    TokenLabel* m_leaving;
    Tween m_leavingShown;
    FrameTicker* m_leavingTicker;
    QWidget* m_bars;
    DSButton* m_summarise;
    Announcer* m_failure; // tells a reader why the summary asked for did not come
    QAbstractButton* m_hide;
};
