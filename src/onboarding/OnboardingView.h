#pragma once

#include "onboarding/OnboardingModel.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class Announcer;
class CaptureController;
class Clock;
class Motion;
class MotionCurve;
class Notice;
class OnboardingStage;
class SetupButton;
class ShortcutRecorder;

// The setup window: the stage on the left, and on the right the step header (label and six bars), the
// current step's pane and the footer (Back, Skip, the primary button). 820 × 540, always drawn in the setup
// palette whatever the desktop's appearance. A change of step slides the new pane in from 16 points to the
// right while the old one fades, along (0.22, 1, 0.36, 1) over 0.45 s, at once under reduced motion. Each time
// it comes on screen it runs its step's entry effects again, so a window reopened on the shortcut step holds
// the shortcut for its test; leaving the screen lets it go.
class OnboardingView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 540;

    struct Services
    {
        OnboardingModel::Services model;
        CaptureController& capture;
        Notice& notice;
        const Motion& motion;
        const Clock& clock;
        // An installed application's icon by application id; a null icon when none is found.
        std::function<QIcon(const QString& appId)> appIcon = {};
    };

    explicit OnboardingView(Services services, int step = OnboardingModel::Welcome, QWidget* parent = nullptr);
    ~OnboardingView() override;

    OnboardingModel& model() const { return *m_model; }
    ShortcutRecorder& recorder() const { return *m_recorder; }
    OnboardingStage* stage() const { return m_stage; }

    static const MotionCurve& stepCurve();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stepChanged();
    void transition(double progress);
    void refreshFooter();
    // A press of the capture shortcut inside this window counts as its test, the setup window being one where
    // the shortcut must work while the step listens. Where the desktop's global shortcut takes the keys first the
    // window never sees them; where it has none, or holds another combination, or none at all (its dialog was
    // dismissed), this is the keyboard's way on.
    bool testPressInside(QKeyEvent* key);

    Services m_services;
    std::unique_ptr<OnboardingModel> m_model;
    ShortcutRecorder* m_recorder;
    OnboardingStage* m_stage;
    QWidget* m_header;
    QWidget* m_paneHost;
    QPointer<QWidget> m_pane;
    QPixmap m_leaving; // the old pane, fading out
    double m_progress = 1;
    int m_from;
    QVariantAnimation m_steps;
    SetupButton* m_back;
    SetupButton* m_skip;
    SetupButton* m_primary;
    Announcer* m_stepSaid; // tells a reader which step came
};
