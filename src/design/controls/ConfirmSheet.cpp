#include "design/controls/ConfirmSheet.h"

#include "base/ShownText.h"
#include "design/AccessibleFactory.h"
#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/DSButton.h"
#include "design/controls/DangerButton.h"
#include "design/controls/KeyActivation.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr const auto& kConfirmSheet = DS::Style::confirmSheet;

QFont titleFont()
{
    return kConfirmSheet.title.font();
}

QFont messageFont()
{
    return kConfirmSheet.message.font();
}

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The text with every word too long for a line shortened in its middle to the line's width, so that lines
// break between words only, never inside one (a folder's name of thousands of letters).
QString wholeWords(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (metrics.horizontalAdvance(word) > width)
            word = metrics.elidedText(word, Qt::ElideMiddle, width);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

ConfirmSheet::ConfirmSheet(const QString& title, const QString& message, const QString& action, const ControlKit& kit,
                           QWidget* parent, bool destructive)
    : Sheet(parent), m_title(ShownText::withoutControls(title)), m_message(ShownText::withoutControls(message)),
      m_cancel(new DSButton(QStringLiteral("Cancel"), QString(), false, false, kit, this)),
      m_confirm(destructive ? static_cast<QAbstractButton*>(new DangerButton(ShownText::withoutControls(action), this))
                            : new DSButton(ShownText::withoutControls(action), QString(), true, false, kit, this))
{
    // A question a reader hears as it opens: a dialog named by the question, the consequence its description.
    installAccessibleFactory<ConfirmSheet, RoleAccessible<QAccessible::Dialog>>();
    setAccessibleName(m_title);
    setAccessibleDescription(m_message);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setFocusPolicy(Qt::TabFocus);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(m_cancel, m_confirm);
    connect(m_cancel, &QAbstractButton::clicked, this, &Sheet::reject);
    connect(m_confirm, &QAbstractButton::clicked, this, &Sheet::accept);
    // Return is Cancel's wherever the focus is, so no held or stray Return destroys anything; Space presses
    // the focused button.
    KeyActivation::keepReturn(this);
    relayout();
}

void ConfirmSheet::relayout()
{
    const double inner = kConfirmSheet.width - 2 * kConfirmSheet.padding;
    const auto height = [inner](const QFont& font, const QString& text) {
        return std::ceil(QFontMetricsF(font).boundingRect(QRectF(0, 0, inner, 10000), kTextFlags, text).height());
    };
    m_shownTitle = wholeWords(m_title, titleFont(), inner);
    m_shownMessage = wholeWords(m_message, messageFont(), inner);
    double y = kConfirmSheet.padding;
    m_titleBox = QRectF(kConfirmSheet.padding, y, inner, height(titleFont(), m_shownTitle));
    y = m_titleBox.bottom() + kConfirmSheet.messageGap;
    m_messageBox =
        QRectF(kConfirmSheet.padding, y, inner, m_message.isEmpty() ? 0 : height(messageFont(), m_shownMessage));
    y = m_messageBox.bottom() + kConfirmSheet.buttonsGap;
    const QSize confirm = m_confirm->sizeHint();
    const QSize cancel = m_cancel->sizeHint();
    const int buttonHeight = int(DS::Style::button.height);
    m_confirm->setGeometry(kConfirmSheet.width - kConfirmSheet.padding - confirm.width(), int(y), confirm.width(),
                           buttonHeight);
    m_cancel->setGeometry(m_confirm->x() - kConfirmSheet.buttonGap - cancel.width(), int(y), cancel.width(),
                          buttonHeight);
    setFixedSize(kConfirmSheet.width, int(y) + buttonHeight + kConfirmSheet.padding);
    update();
}

void ConfirmSheet::keyPressEvent(QKeyEvent* event)
{
    // Cancel is the default button: Return answers with it wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_cancel->click();
        return;
    }
    Sheet::keyPressEvent(event);
}

void ConfirmSheet::changeEvent(QEvent* event)
{
    Sheet::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void ConfirmSheet::showEvent(QShowEvent* event)
{
    Sheet::showEvent(event);
    // The sheet opens on Cancel. Taken as it shows, not as it is made: by then the window knows where its focus
    // was, to give it back after.
    m_cancel->setFocus(Qt::OtherFocusReason);
}

void ConfirmSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look(this);
    paintPanel(painter, look);
    painter.setFont(titleFont());
    painter.setPen(look(DS::ink));
    painter.drawText(m_titleBox, kTextFlags, m_shownTitle);
    painter.setFont(messageFont());
    painter.setPen(look(DS::body));
    painter.drawText(m_messageBox, kTextFlags, m_shownMessage);
}
