#pragma once

#include <QIcon>
#include <QWidget>
#include <functional>

class CaptureController;
class Onboarding;
class OnboardingModel;
class QPainter;

// The dark picture on the left of the setup window, one per step: the application's mark, the shortcut's key
// caps (lime once tested), the browsers to be asked, the library's largest folders after an import, and the
// agent connection. It keeps no state: it draws the walk's state, and while the step changes it fades the
// old picture out and the new one in as the window's transition says.
class OnboardingStage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 340;

    OnboardingStage(OnboardingModel& model, Onboarding& onboarding, CaptureController& capture,
                    std::function<QIcon(const QString&)> appIcon, QWidget* parent = nullptr);

    // Crossfades from the picture of `from` to the current one: 0 shows `from`, 1 the current step.
    void setTransition(int from, double progress);

    QSize sizeHint() const override { return {kWidth, 540}; }

    // The application's mark: the hand on a lime tile, as the tray shows it.
    static void paintMark(QPainter& painter, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPicture(QPainter& painter, int step);
    void paintKeys(QPainter& painter);
    void paintBrowsers(QPainter& painter);
    void paintFolders(QPainter& painter);
    void paintAgent(QPainter& painter);

    OnboardingModel& m_model;
    Onboarding& m_onboarding;
    CaptureController& m_capture;
    std::function<QIcon(const QString&)> m_appIcon;
    int m_from = 0;
    double m_progress = 1;
};
