#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>

class CaptureController;
class Clock;
class Motion;
class Notice;
class Onboarding;
class OnboardingModel;
class ShortcutRecorder;

// The right-hand panes of the setup window, one per step: welcome, shortcut, browser access, import, AI
// agents and done. Each draws from the walk's state and follows its changes; presses go back to it. A pane
// holds no state of its own.
namespace OnboardingPanes {

struct Context
{
    OnboardingModel& model;
    Onboarding& onboarding;
    CaptureController& capture;
    ShortcutRecorder& recorder;
    Notice& notice;
    const Motion& motion;
    const Clock& clock;
    // An installed application's icon by application id; a null icon when none is found.
    std::function<QIcon(const QString& appId)> appIcon;
};

// The pane of a step (5 and above: done).
QWidget* make(int step, const Context& context, QWidget* parent);

// The shortcut pane's lede for the shortcut shown: the default one keeps its own sentence, and one the desktop
// holds (`byDesktop`) says that it holds it in every app.
QString shortcutLede(const QString& symbols, bool byDesktop = false);

} // namespace OnboardingPanes
