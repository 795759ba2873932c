/*
 * Builds the setup window: the stage on the left and, on the right, a step header, a host for the
 * current pane, and a footer whose Back, Skip and primary buttons call the model. When the model
 * reports a new step, the view snapshots the old pane, builds the new one, and runs m_steps from
 * 0. Each value goes to transition, which feeds the stage, slides and fades the new pane in, and
 * repaints the host, which draws the snapshot fading out. An application-wide event filter sends
 * keys to the shortcut recorder while it records, and catches the shortcut itself while the walk
 * listens for it. Show and hide events tell the model the step was entered or left.
 */
#include "onboarding/OnboardingView.h"

#include "capture/CaptureController.h"
#include "capture/ShortcutRecorder.h"
#include "design/Announcer.h"
#include "design/Design.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/controls/KeyActivation.h"
#include "motion/Motion.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingPanes.h"
#include "onboarding/OnboardingStage.h"
#include "onboarding/SetupButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The setup window's metrics: the right column's margins, the progress bars and the pane's slide
// distance.
constexpr const auto& kSetup = DS::Style::setup;
// The grey of the progress bars for steps still ahead.
const QColor kBarToCome = OB::color(OB::barToCome);

QFont headerFont()
{
    return Fonts::mono(DS::Type::footnote, QFont::DemiBold);
}

// The step's label in capitals, and six bars: ink for steps done, olive for this one, grey for those to come.
class StepHeader final : public QWidget
{
public:
    // One line of the header font, rounded up so the capitals are never clipped.
    explicit StepHeader(const OnboardingModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        setFixedHeight(int(std::ceil(QFontMetricsF(headerFont()).height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(headerFont());
        painter.setPen(OB::color(OB::mute));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_model.label().toUpper());
        const double barWidth = kSetup.progressBar;
        const double gap = kSetup.progressGap;
        // The bars are right-aligned: the first starts kSteps bar widths and kSteps − 1 gaps in
        // from the right edge. For example, six bars 20 wide with gaps of 4 start 140 from the
        // right.
        double x = width() - OnboardingModel::kSteps * barWidth - (OnboardingModel::kSteps - 1) * gap;
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < OnboardingModel::kSteps; ++i) {
            const int step = m_model.step();
            painter.setBrush(i < step ? OB::color(OB::ink) : i == step ? OB::color(OB::olive) : kBarToCome);
            // Each bar is 4 tall and centred vertically; a radius of half its height gives it
            // round ends.
            const QRectF bar(x, height() / 2.0 - 2, barWidth, 4);
            painter.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
            x += barWidth + gap;
        }
    }

private:
    const OnboardingModel& m_model;
};

// Where the panes show; draws the pane that is leaving while it fades.
class PaneHost final : public QWidget
{
public:
    // Holds references to the view's snapshot and progress, so every paint reads their current
    // values without being told.
    PaneHost(const QPixmap& leaving, const double& progress, QWidget* parent)
        : QWidget(parent), m_leaving(leaving), m_progress(progress)
    {}

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Keeps each direct child pane filling the host whenever the host is resized.
        for (QWidget* pane : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            pane->setGeometry(rect());
    }
    void paintEvent(QPaintEvent*) override
    {
        // Nothing to draw without a snapshot, or once the step change has finished.
        if (m_leaving.isNull() || m_progress >= 1)
            return;
        QPainter painter(this);
        painter.setOpacity(1 - m_progress);
        painter.drawPixmap(0, 0, m_leaving);
    }

private:
    const QPixmap& m_leaving;
    const double& m_progress;
};

} // namespace

// The one curve that every step change uses, built once on first call.
const MotionCurve& OnboardingView::stepCurve()
{
    static const MotionCurve kCurve = MotionCurve::bezier(0.22, 1, 0.36, 1, 0.45);
    return kCurve;
}

OnboardingView::OnboardingView(Services services, int step, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)),
      m_model(std::make_unique<OnboardingModel>(m_services.model, step)),
      m_recorder(new ShortcutRecorder(m_services.capture, m_services.notice, this)), m_from(m_model->step())
{
    setWindowTitle(QStringLiteral("Welcome to Brambin"));
    // As a window, a dialog of one size: a title and a close button, nothing to minimise or maximise. (Placed
    // inside another widget, as the gallery does, it stays a child.)
    if (!parent)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    // Return goes on to the next step wherever the focus is, as the setup has always answered it; Space
    // presses the focused control.
    KeyActivation::keepReturn(this);
    // Light whatever the desktop and the "theme" setting say, down to Qt's own widgets (the lists' scroll bars).
    Design::forceScheme(this, ColorScheme::Light);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stage = new OnboardingStage(*m_model, m_services.model.onboarding, m_services.capture, m_services.appIcon, this);
    row->addWidget(m_stage);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(kSetup.steps);
    right->setSpacing(0);
    row->addLayout(right, 1);
    m_header = new StepHeader(*m_model, this);
    right->addWidget(m_header);
    right->addSpacing(DS::Space::sheetPadding);
    // The host reads m_leaving and m_progress by reference, so it must not outlive the view that
    // owns them.
    m_paneHost = new PaneHost(m_leaving, m_progress, this);
    right->addWidget(m_paneHost, 1);
    right->addSpacing(DS::Space::sectionGap);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(DS::Space::inset);
    m_back = new SetupButton(QStringLiteral("Back"), SetupButton::ghost(), this);
    m_skip = new SetupButton(QStringLiteral("Skip"), SetupButton::ghost(), this);
    m_back->setObjectName(QStringLiteral("back"));
    m_skip->setObjectName(QStringLiteral("skip"));
    // Starts without a title; refreshFooter sets the title and enabled state from the model.
    m_primary = new SetupButton(QString(), SetupButton::primary(), this);
    m_primary->setObjectName(QStringLiteral("primary"));
    m_primary->setDip(m_services.motion, m_services.clock);
    m_stepSaid = new Announcer(this);
    m_stepSaid->setObjectName(QStringLiteral("stepSaid"));
    footer->addWidget(m_back);
    footer->addStretch();
    footer->addWidget(m_skip);
    footer->addWidget(m_primary);
    right->addLayout(footer);

    connect(m_back, &QAbstractButton::clicked, m_model.get(), &OnboardingModel::back);
    connect(m_skip, &QAbstractButton::clicked, m_model.get(), &OnboardingModel::skip);
    connect(m_primary, &QAbstractButton::clicked, m_model.get(), &OnboardingModel::primary);
    // Any model change refreshes the footer and repaints the header; only a step change rebuilds
    // the pane.
    connect(m_model.get(), &OnboardingModel::changed, this, &OnboardingView::refreshFooter);
    connect(m_model.get(), &OnboardingModel::changed, m_header, qOverload<>(&QWidget::update));
    connect(m_model.get(), &OnboardingModel::stepChanged, this, &OnboardingView::stepChanged);
    connect(&m_steps, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { transition(value.toDouble()); });

    // The first pane is made directly, with no animation. Its geometry is set again on show,
    // because the host has no final size until it has been laid out.
    m_pane = OnboardingPanes::make(m_model->step(),
                                   {*m_model, m_services.model.onboarding, m_services.capture, *m_recorder,
                                    m_services.notice, m_services.motion, m_services.clock, m_services.appIcon},
                                   m_paneHost);
    m_pane->setObjectName(QStringLiteral("stepPane"));
    m_pane->setGeometry(m_paneHost->rect());
    refreshFooter();
    // Filtering at the application level sees each key before any widget in the window can act on
    // it; the destructor removes this filter.
    qApp->installEventFilter(this);
}

OnboardingView::~OnboardingView()
{
    qApp->removeEventFilter(this);
    // Cuts the recorder's connections to this view, so none of its signals reach the view while it
    // is being torn down.
    m_recorder->disconnect(this);
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), OB::color(OB::paper));
}

void OnboardingView::refreshFooter()
{
    m_back->setVisible(m_model->backShown());
    m_skip->setVisible(m_model->skipShown());
    m_primary->setText(m_model->primaryTitle());
    m_primary->setEnabled(m_model->primaryEnabled());
    // The title's length changes the button's size hint, so the footer is asked to lay it out
    // again.
    m_primary->updateGeometry();
}

void OnboardingView::stepChanged()
{
    // The shortcut pane never leaves the shortcut paused behind it.
    if (m_recorder->recording())
        m_recorder->stop(true);
    // With no pane yet there is nothing to fade out, and the old step is taken to be the current
    // one.
    const int from = m_pane ? m_from : m_model->step();
    if (m_pane) {
        // The old pane is grabbed into a pixmap before it is deleted, so the host can keep fading
        // its picture out.
        m_leaving = m_pane->grab();
        delete m_pane;
    }
    m_from = from;
    m_pane = OnboardingPanes::make(m_model->step(),
                                   {*m_model, m_services.model.onboarding, m_services.capture, *m_recorder,
                                    m_services.notice, m_services.motion, m_services.clock, m_services.appIcon},
                                   m_paneHost);
    m_pane->setObjectName(QStringLiteral("stepPane"));
    m_pane->setGeometry(m_paneHost->rect());
    m_pane->show();
    // The keyboard stays on the footer's button from step to step: a reader hears the new step from this.
    const auto* heading = m_pane->findChild<QLabel*>(QStringLiteral("stepHeading"));
    // Announces the step's label, followed by the new pane's heading when it has a label named
    // stepHeading.
    m_stepSaid->say(heading ? m_model->label() + QStringLiteral(": ") + heading->accessibleName() : m_model->label());
    // Every change starts from the beginning: from the old picture and pane, whatever ran before.
    m_steps.stop();
    // Stopping the animation and zeroing its values before the new run means transition(0) shows
    // the start state at once, even if a previous change was still running.
    m_steps.setStartValue(0.0);
    m_steps.setEndValue(0.0);
    m_steps.setCurrentTime(0);
    m_progress = 0;
    transition(0);
    m_services.motion.animate(m_steps, 1.0, stepCurve());
    m_from = m_model->step();
}

void OnboardingView::transition(double progress)
{
    m_progress = progress;
    m_stage->setTransition(m_from, progress);
    if (m_pane) {
        const QRect area = m_paneHost->rect();
        // The pane starts slid right by the slide distance and reaches its place at 1. With a
        // slide of 24 and progress 0.5, it sits 12 pixels right.
        m_pane->setGeometry(area.translated(int(std::round(kSetup.slide * (1 - progress))), 0));
        if (progress < 1) {
            // The opacity effect is made once per pane and reused on each tick. At 1 it is removed
            // and the snapshot is dropped.
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_pane->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(m_pane);
                m_pane->setGraphicsEffect(effect);
            }
            effect->setOpacity(progress);
        } else {
            m_pane->setGraphicsEffect(nullptr);
            m_leaving = {};
        }
    }
    m_paneHost->update();
}

bool OnboardingView::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses and shortcut overrides are handled here; every other event passes through.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_recorder->recording()) {
        // Every key goes to the recorder, taken where it first arrives so no widget sees it; a modifier
        // alone waits for its key.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (!key->isAutoRepeat() && !ShortcutRecorder::isModifierKey(key->key()))
            m_recorder->keyPressed(ShortcutRecorder::fromKey(key->key(), key->modifiers(), key->text()));
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only presses aimed at widgets in this window are checked for the shortcut.
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this && testPressInside(key))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool OnboardingView::testPressInside(QKeyEvent* key)
{
    // True only while the walk listens, for a first press, when the key matches the current
    // shortcut. The walk is then told, and the filter swallows the key.
    if (!m_services.model.onboarding.listeningForShortcut() || key->isAutoRepeat())
        return false;
    if (!ShortcutRecorder::fromKey(key->key(), key->modifiers(), key->text()).is(m_services.capture.shortcut()))
        return false;
    m_services.model.onboarding.shortcutPressed();
    return true;
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    // Return or Enter with no modifier clicks the primary button if it is enabled; the key is
    // consumed even when it is not.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (m_primary->isEnabled())
            m_primary->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_pane)
        m_pane->setGeometry(m_paneHost->rect());
    // Only shows the application makes count as entering the step; spontaneous shows from the
    // window system do not.
    if (!event->spontaneous())
        m_model->enterStep();
}

void OnboardingView::hideEvent(QHideEvent* event)
{
    // As with show, only non-spontaneous hides stop any recording and tell the model the window
    // was hidden.
    if (!event->spontaneous()) {
        if (m_recorder->recording())
            m_recorder->stop(true);
        m_model->hidden();
    }
    QWidget::hideEvent(event);
}
