/*
 * Turns Qt key presses into stored shortcut terms and records a new capture shortcut from them.
 * fromKey maps a Qt key to a keysym, then to the first stored code below 128 with that keysym, and
 * builds the modifier mask and the cap's label. start pauses the capture shortcut and keeps the
 * callback; keyPressed takes presses until Escape or a tried combination ends it through stop,
 * which drops the callback.
 */
#include "capture/ShortcutRecorder.h"

#include "base/KeyCodes.h"
#include "base/KeyGlyphs.h"
#include "capture/CaptureController.h"
#include "store/Notice.h"

#include <array>

namespace {

// Keys whose cap reads a word or an arrow, by macOS code.
struct Label
{
    quint32 code;
    const char* label;
};
// A code found here overrides the cap label fromKey would otherwise take from the key or its text.
constexpr std::array kLabels{Label{49, "Space"}, Label{36, "Return"}, Label{48, "Tab"}, Label{51, "Delete"},
                             Label{123, "←"},    Label{124, "→"},     Label{125, "↓"},  Label{126, "↑"}};

// The X keysym a US layout gives for a Qt key, for the keys the shortcut table knows.
std::optional<quint32> keysymOf(int qtKey)
{
    // Qt's letter keys are the upper-case codes 0x41 to 0x5A, inside the printable range below, so
    // they are caught first and given lower-case keysyms: Qt::Key_D (0x44) gives 0x64.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return quint32(qtKey - Qt::Key_A + 'a');
    if (qtKey >= 0x20 && qtKey <= 0x7e)
        return quint32(qtKey);
    // F1 is keysym 0xffbe and the function keys follow one by one, so F3 gives 0xffc0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return quint32(0xffbe + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0xff0d;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Help:
        return 0xff6a;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return std::nullopt;
    }
}

std::optional<quint32> storedCodeOf(int qtKey)
{
    // Escape takes its fixed code without a keysym lookup, so keyPressed can recognise it as the
    // cancel key.
    if (qtKey == Qt::Key_Escape)
        return ShortcutRecorder::kEscape;
    const std::optional<quint32> keysym = keysymOf(qtKey);
    if (!keysym)
        return std::nullopt;
    // Codes are searched from 0 up, so when two codes share a keysym the lower one is stored; a
    // keysym that no code below 128 carries gives no code.
    for (quint32 code = 0; code < 128; ++code)
        if (KeyCodes::keysym(code) == keysym)
            return code;
    return std::nullopt;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(CaptureController& capture, Notice& notice, QObject* parent)
    : QObject(parent), m_capture(capture), m_notice(notice)
{}

ShortcutRecorder::~ShortcutRecorder()
{
    // The global shortcut never stays paused behind a recorder that is gone.
    if (m_recording)
        stop(true);
}

void ShortcutRecorder::start(std::function<void(bool)> done)
{
    if (m_recording)
        return;
    m_recording = true;
    m_done = std::move(done);
    m_capture.pauseShortcut();
    emit recordingChanged();
}

void ShortcutRecorder::stop(bool resume)
{
    const bool was = m_recording;
    m_recording = false;
    // Dropping the callback here means that Escape, or a stop from outside, never calls it.
    m_done = {};
    if (resume)
        m_capture.resumeShortcut();
    if (was)
        emit recordingChanged();
}

bool ShortcutRecorder::keyPressed(const Press& press)
{
    if (!m_recording)
        return false;
    if (press.code == kEscape) {
        stop(true);
        return true;
    }
    if (!(press.modifiers & (KeyCodes::kControl | KeyCodes::kOption | KeyCodes::kCommand))) {
        m_notice.show(QStringLiteral("keyboard-duotone"),
                      KeyGlyphs::shownText(QStringLiteral("Use ⌃, ⌥ or ⌘ with a key")), {});
        return true;
    }
    // A key this desktop cannot grab (a modifier alone, a key of another layout) keeps the recording going.
    if (!press.code)
        return true;
    const bool ok = m_capture.setShortcut(*press.code, press.modifiers, press.label);
    // The callback is taken before stop, which clears it; the old shortcut is resumed only when
    // the new one was not set.
    std::function<void(bool)> done = std::move(m_done);
    stop(!ok);
    if (done)
        done(ok);
    return true;
}

ShortcutRecorder::Press ShortcutRecorder::fromKey(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    Press press;
    press.code = storedCodeOf(qtKey);
    if (modifiers & Qt::MetaModifier)
        press.modifiers |= KeyCodes::kControl;
    if (modifiers & Qt::AltModifier)
        press.modifiers |= KeyCodes::kOption;
    if (modifiers & Qt::ShiftModifier)
        press.modifiers |= KeyCodes::kShift;
    if (modifiers & Qt::ControlModifier)
        press.modifiers |= KeyCodes::kCommand;
    for (const Label& label : kLabels)
        if (press.code == label.code)
            press.label = QString::fromUtf8(label.label);
    // For Qt::Key_D (0x44) the label is "D"; a key outside 0x21 to 0x7E uses its printable text
    // upper-cased, else "?".
    if (press.label.isEmpty()) {
        // With modifiers held the typed text is a control character; the key itself names the cap.
        if (qtKey >= 0x21 && qtKey <= 0x7e)
            press.label = QString(QChar(qtKey)).toUpper();
        else if (!text.isEmpty() && text.at(0).isPrint())
            press.label = text.toUpper();
        else
            press.label = QStringLiteral("?");
    }
    return press;
}

bool ShortcutRecorder::isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}
