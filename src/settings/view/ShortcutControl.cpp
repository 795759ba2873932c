#include "settings/view/ShortcutControl.h"

#include "capture/CaptureController.h"
#include "capture/ShortcutRecorder.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/PlainButton.h"
#include "design/effects/IconMotion.h"
#include "motion/Moves.h"
#include "store/Notice.h"
#include "widgets/Keycap.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr const auto& kShortcutControl = DS::Style::shortcutControl;
const QString kPrompt = QStringLiteral("Press new keys…");

QFont promptFont()
{
    return kShortcutControl.prompt.font();
}

// "Press new keys…" on an accent capsule, 28 high with 10 points each side.
class RecordingPrompt : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        return {int(std::ceil(QFontMetricsF(promptFont()).horizontalAdvance(kPrompt) + 20)), 28};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look look(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.tint(0.1f, 0.15f));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setFont(promptFont());
        painter.setPen(look.accent());
        painter.drawText(rect(), Qt::AlignCenter, kPrompt);
    }
};

// A key cap that dips when the shortcut it belongs to is new: the n-th one after n × 0.12 s.
class PressingKeycap : public Keycap
{
public:
    PressingKeycap(const QString& label, int index, int tick, const ControlKit& kit, Scheduler& scheduler,
                   QWidget* parent)
        : Keycap(label, parent), m_motion(this, kit.motion, kit.clock, scheduler)
    {
        m_motion.setMove(Moves::keyPress(index), {0.5, 0.5});
        m_motion.setTrigger(tick);
    }
    IconMotion& motion() { return m_motion; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setTransform(m_motion.transform(rect()), true);
        paint(painter, {0, 0}, label(), Look(this));
    }

private:
    IconMotion m_motion;
};

} // namespace

ShortcutControl::ShortcutControl(CaptureController& capture, Notice& notice, const ControlKit& kit,
                                 Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_capture(capture), m_notice(notice), m_kit(kit), m_scheduler(scheduler),
      m_recorder(new ShortcutRecorder(capture, notice, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kShortcutControl.capGap);
    m_capsRow = new QHBoxLayout;
    m_capsRow->setSpacing(kShortcutControl.capGap);
    row->addLayout(m_capsRow);
    m_prompt = new RecordingPrompt(this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setAccessibleName(kPrompt);
    row->addWidget(m_prompt);
    row->addSpacing(kShortcutControl.buttonGap - kShortcutControl.capGap);
    m_button = new PlainButton(QStringLiteral("Change"), {}, this);
    m_button->setObjectName(QStringLiteral("changeButton"));
    row->addWidget(m_button);
    m_command = new QLabel(CaptureController::pluckCommand(), this);
    m_command->setObjectName(QStringLiteral("pluckCommand"));
    m_command->setTextFormat(Qt::PlainText);
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_command->setFont(Fonts::mono(kShortcutControl.command));
    m_capsRow->addWidget(m_command);
    m_copy = new CopyButton(CaptureController::pluckCommand(), m_notice, QStringLiteral("Copy"), this);
    m_copy->setObjectName(QStringLiteral("copyCommand"));
    row->addWidget(m_copy);
    // The offer stands apart from "Copy" as the buttons do, in a box of its own so that the gap goes with it.
    m_bindBox = new QWidget(this);
    auto* bindRow = new QHBoxLayout(m_bindBox);
    bindRow->setContentsMargins(kShortcutControl.buttonGap, 0, 0, 0);
    m_bind = new PlainButton(CaptureController::bindPluckCommandOffer(), {}, m_bindBox);
    m_bind->setObjectName(QStringLiteral("bindCommand"));
    bindRow->addWidget(m_bind);
    row->addWidget(m_bindBox);
    connect(m_bind, &QAbstractButton::clicked, this, [this] {
        if (m_capture.bindPluckCommand())
            m_notice.show(QStringLiteral("keyboard-duotone"), CaptureController::pluckCommandBound(), {});
        else
            m_notice.show(QStringLiteral("warning-circle-duotone"), CaptureController::pluckCommandNotBound(), {});
    });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_capture.shortcutSetByDesktop()) {
            m_capture.changeShortcutOnDesktop();
        } else if (m_recorder->recording())
            m_recorder->stop(true);
        else
            m_recorder->start([this](bool ok) { finished(ok); });
    });
    connect(m_recorder, &ShortcutRecorder::recordingChanged, this, &ShortcutControl::refresh);
    connect(&m_capture, &CaptureController::shortcutChanged, this, &ShortcutControl::refresh);
    connect(&m_capture, &CaptureController::shortcutProblemChanged, this, &ShortcutControl::refresh);
    refresh();
}

ShortcutControl::~ShortcutControl()
{
    qApp->removeEventFilter(this);
    // The recorder goes after this widget's own parts: it ends a recording now, without telling a half-gone view.
    m_recorder->disconnect(this);
    if (m_recorder->recording())
        m_recorder->stop(true);
}

void ShortcutControl::refresh()
{
    const bool recording = m_recorder->recording();
    if (recording)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    // While the control leaves the screen (its window may be going away) no widget is made; it is brought up
    // to date when it shows again.
    if (m_leaving) {
        m_stale = true;
        return;
    }
    m_stale = false;
    qDeleteAll(m_caps);
    m_caps.clear();
    // Where the desktop runs the pluck command on keys of its own, those keys are the shortcut.
    const QStringList commandKeys = m_capture.pluckCommandKeys();
    if (!recording && (!m_capture.shortcutProblem() || !commandKeys.isEmpty())) {
        const QStringList keys = m_capture.shortcutProblem() ? commandKeys : m_capture.shortcutKeys();
        for (int i = 0; i < keys.size(); ++i) {
            auto* cap = new PressingKeycap(keys[i], i, m_pressTick, m_kit, m_scheduler, this);
            m_capsRow->addWidget(cap);
            m_caps.append(cap);
        }
    }
    // Where no global shortcut exists the command stands in its place, with a button that copies it; where the
    // desktop assigns it, "Change" opens the desktop's own dialog, when it has one.
    const bool command = m_capture.shortcutProblem().has_value();
    m_command->setVisible(command && commandKeys.isEmpty());
    m_prompt->setVisible(recording);
    m_copy->setVisible(command && commandKeys.isEmpty());
    const bool offersBinding = command && m_capture.canBindPluckCommand();
    m_bind->setVisible(offersBinding);
    m_bindBox->setVisible(offersBinding);
    m_button->setVisible(!command && (!m_capture.shortcutSetByDesktop() || m_capture.desktopCanChangeShortcut()));
    m_button->setText(recording ? QStringLiteral("Cancel") : QStringLiteral("Change"));
    m_button->updateGeometry();
    updateGeometry();
}

bool ShortcutControl::capPressing(int index) const
{
    return index < m_caps.size() && static_cast<PressingKeycap*>(m_caps[index])->motion().choreo().playing();
}

void ShortcutControl::finished(bool ok)
{
    if (ok) {
        ++m_pressTick;
        for (Keycap* cap : std::as_const(m_caps))
            static_cast<PressingKeycap*>(cap)->motion().setTrigger(m_pressTick);
        m_notice.show(QStringLiteral("keyboard-duotone"),
                      QStringLiteral("Pluck shortcut is now ") + m_capture.shortcutSymbols(), {});
    } else {
        m_notice.show(QStringLiteral("warning-circle-duotone"), QStringLiteral("That shortcut is taken. Try another."),
                      {});
    }
}

bool ShortcutControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QWidget::eventFilter(watched, event);
    if (!m_recorder->recording())
        return false;
    // Taken where it first arrives (the window), so no widget sees it. A modifier alone waits for its key.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || ShortcutRecorder::isModifierKey(key->key()))
        return true;
    m_recorder->keyPressed(ShortcutRecorder::fromKey(key->key(), key->modifiers(), key->text()));
    return true;
}

void ShortcutControl::hideEvent(QHideEvent* event)
{
    if (m_recorder->recording()) {
        m_leaving = true;
        m_recorder->stop(true);
        m_leaving = false;
    }
    QWidget::hideEvent(event);
}

void ShortcutControl::showEvent(QShowEvent* event)
{
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}
