/*
 * Builds the widgets the setup panes share and paints the two that draw themselves. Each label
 * gets its colour through paint(), which sets its palette. Each caller-supplied string is
 * HTML-escaped before it enters rich text, so only the markup written here is interpreted. point
 * and summaryLine both go through badgeRow and differ only in the badge number (0 gives the check)
 * and the joining text. StatusBox keeps a done flag and its text; set() changes both and refreshes
 * the geometry, because the text's length drives heightForWidth.
 */
#include "onboarding/SetupText.h"

#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace SetupText {

namespace {

QString hex(ColorPair color)
{
    // Colours enter inline CSS as #rrggbb, the form HexRgb writes.
    return OB::color(color).name(QColor::HexRgb);
}

void paint(QLabel* label, ColorPair color)
{
    // Both text roles are set so the colour holds whichever one the label paints with; the rest of
    // the existing palette is kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, OB::color(color));
    palette.setColor(QPalette::Text, OB::color(color));
    label->setPalette(palette);
}

// The ink badge of a point or a summary line; draws a number or the check glyph.
class Badge : public QWidget
{
public:
    Badge(int number, QWidget* parent) : QWidget(parent), m_number(number)
    {
        setFixedSize(DS::Style::setupPanes.badge, DS::Style::setupPanes.badge);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OB::color(OB::ink));
        painter.drawRoundedRect(QRectF(rect()), DS::Radius::chip, DS::Radius::chip);
        // A positive number is drawn as digits; zero or less falls through to the check glyph.
        if (m_number > 0) {
            painter.setFont(Fonts::mono(DS::Type::footnote, QFont::DemiBold));
            painter.setPen(OB::color(OB::lime));
            painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
        } else {
            const double check = DS::Style::setupPanes.badgeCheck;
            // Centres the glyph by insetting it equally on both axes, by half the difference
            // between the badge and glyph sizes.
            const double inset = (DS::Style::setupPanes.badge - check) / 2;
            DuoIcon::shared().paint(painter, QRectF(inset, inset, check, check), QStringLiteral("check-bold"),
                                    OB::color(OB::lime));
        }
    }

private:
    int m_number; // 0: the check glyph
};

QWidget* badgeRow(int number, const QString& rich, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DS::Space::padding);
    // AlignTop keeps the badge level with the first line when the text wraps. Stretch 1 gives the
    // text the rest of the row.
    layout->addWidget(new Badge(number, row), 0, Qt::AlignTop);
    auto* text = new QLabel(rich, row);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setFont(Fonts::rounded(DS::Type::headline, QFont::Normal));
    paint(text, OB::body);
    layout->addWidget(text, 1, Qt::AlignTop);
    return row;
}

} // namespace

QLabel* label(const QString& text, double size, QFont::Weight weight, ColorPair color, QWidget* parent, bool wraps)
{
    auto* label = new QLabel(text, parent);
    // PlainText shows the text exactly as given and never reads it as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::rounded(size, weight));
    label->setWordWrap(wraps);
    paint(label, color);
    return label;
}

QLabel* heading(const QString& first, const QString& second, double size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("stepHeading"));
    // Read as the words, not as the markup that marks its second half.
    label->setAccessibleName(first + second);
    label->setTextFormat(Qt::RichText);
    label->setText(
        first.toHtmlEscaped() +
        QStringLiteral("<span style=\"background-color:%1\">%2</span>").arg(hex(OB::lime), second.toHtmlEscaped()));
    label->setFont(OB::display(size));
    label->setWordWrap(true);
    paint(label, OB::ink);
    return label;
}

QLabel* lede(const QString& text, QWidget* parent)
{
    QLabel* lede = label(QString(), DS::Style::setupPanes.lede, QFont::Normal, OB::body, parent, true);
    // The line height is the font's line spacing plus the extra leading, rounded to whole pixels
    // for the px value in the CSS.
    const int lineHeight =
        int(std::round(QFontMetricsF(lede->font()).lineSpacing() + DS::Style::setupPanes.ledeLeading));
    lede->setTextFormat(Qt::RichText);
    lede->setText(
        QStringLiteral("<p style=\"line-height:%1px; margin:0\">%2</p>").arg(lineHeight).arg(text.toHtmlEscaped()));
    lede->setMaximumWidth(DS::Style::setupPanes.ledeWidth);
    return lede;
}

QString titled(const QString& title, const QString& rest)
{
    return QStringLiteral("<span style=\"color:%1; font-weight:600\">%2</span>%3")
        .arg(hex(OB::ink), title.toHtmlEscaped(), rest.toHtmlEscaped());
}

QWidget* point(int number, const QString& title, const QString& detail, QWidget* parent)
{
    // The trailing space makes the title run straight into the detail in one paragraph, as "Title
    // detail".
    return badgeRow(number, titled(title + QLatin1Char(' '), detail), parent);
}

QWidget* summaryLine(const QString& title, const QString& value, QWidget* parent)
{
    // Badge 0 selects the check glyph; the line reads "Title, value".
    return badgeRow(0, titled(title, QStringLiteral(", ") + value), parent);
}

namespace {
constexpr const auto& kSetupStatus = DS::Style::setupStatus;
} // namespace

StatusBox::StatusBox(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is fixed for a given width, and the layout asks heightForWidth, so wrapped text
    // grows the box instead of being cut.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont StatusBox::textFont() const
{
    return Fonts::rounded(DS::Type::emphasis, m_done ? QFont::DemiBold : QFont::Normal);
}

QRectF StatusBox::textBox(double width, double height) const
{
    // The text column starts after the left padding, the dot and the gap, and ends one padding
    // short of the right edge.
    const double left = kSetupStatus.padding + kSetupStatus.dot + kSetupStatus.textGap;
    return {left, 0, width - left - kSetupStatus.padding, height};
}

int StatusBox::heightForWidth(int width) const
{
    // Measures the text wrapped to the column inside a tall scratch rect, then adds vertical
    // padding on both sides, never going below the minimum. For example, text needing 40 with padY
    // 12 gives 64, if the minimum is smaller.
    const QRectF box = textBox(width, kSetupStatus.minimum);
    const QRectF needed = QFontMetricsF(textFont())
                              .boundingRect(QRectF(0, 0, box.width(), kSetupStatus.wrapRoom), Qt::TextWordWrap, m_text);
    return int(std::ceil(std::max(kSetupStatus.minimum, needed.height() + 2 * kSetupStatus.padY)));
}

void StatusBox::set(bool done, const QString& doneText, const QString& waitingText)
{
    m_done = done;
    // Both texts are passed on every call and only the one matching the state is kept; it is also
    // the name a screen reader hears.
    m_text = done ? doneText : waitingText;
    setAccessibleName(m_text);
    // New text can change the wrapped height, so the layout must ask for it again.
    updateGeometry();
    update();
}

QSize StatusBox::sizeHint() const
{
    return {kSetupStatus.width, int(kSetupStatus.minimum)};
}

void StatusBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double border = m_done ? kSetupStatus.doneBorder : 1;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_done ? OB::color(OB::lime.withOpacity(0.28f)) : OB::color(OB::white));
    painter.drawRoundedRect(box, DS::Radius::sheet, DS::Radius::sheet);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_done ? OB::color(OB::olive.withOpacity(0.45f)) : OB::color(OB::line), border));
    // Insetting by half the pen width keeps the stroke, thicker when done, inside the rect.
    const double inset = border / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), DS::Radius::sheet - inset,
                            DS::Radius::sheet - inset);

    // The dot is centred vertically, as the text is by AlignVCenter, so both stay level at any box
    // height.
    const double y = box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_done ? OB::color(OB::olive) : OB::color(OB::statusDot));
    painter.drawEllipse(QPointF(kSetupStatus.padding + kSetupStatus.dot / 2, y), kSetupStatus.dot / 2,
                        kSetupStatus.dot / 2);
    painter.setFont(textFont());
    painter.setPen(OB::color(m_done ? OB::ink : OB::body));
    painter.drawText(textBox(box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
}

} // namespace SetupText
