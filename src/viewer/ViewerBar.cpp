/*
 * Builds and paints the viewer's top bar: the constructor makes every child once and lays them out
 * in a single row, and the setters only change what those children show. The progress line, the
 * read flash and the divider have no widgets of their own; paintEvent draws them from the bar's
 * tweens and the divider's geometry. A FrameTicker repaints the bar while the progress or flash
 * tweens move, and each setter that starts an animation kicks it. The label colours come from Look
 * and are applied again on show and on every palette change.
 */
#include "viewer/ViewerBar.h"

#include "base/KeyGlyphs.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/controls/DSSegmented.h"
#include "design/effects/Dip.h"
#include "design/effects/FrameTicker.h"
#include "design/effects/Hover.h"
#include "motion/Motion.h"
#include "widgets/Favicon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

constexpr auto& kBar = DS::Style::viewerBar;
// One hover wash shared by both button kinds, so bar buttons and the back button react alike.
constexpr Hover::Style kBarHover{.tint = DS::hoverWash, .amount = kBar.hover, .radius = DS::Radius::barButton};

// The usual ease-in control points; the flash's fall uses it, so it starts slowly and speeds up as
// it ends.
MotionCurve easeIn(double seconds)
{
    return MotionCurve::bezier(0.42, 0, 1, 1, seconds);
}

// One line of plain text that ends in an ellipsis when the row is too narrow for it.
class OneLine : public QLabel
{
public:
    explicit OneLine(QWidget* parent) : QLabel(parent) {}

protected:
    // The text is elided to the current width on every paint, so a resize shortens or restores it
    // while text() keeps the whole string.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// "Read" after a tick, in the accent colour. It comes in fading and moving from the leading edge, and
// leaves the same way.
class ReadBadge : public QWidget
{
public:
    // The ticker repaints the badge only while m_shown is moving.
    ReadBadge(const Clock& clock, QWidget* parent)
        : QWidget(parent), m_shown(clock), m_ticker(new FrameTicker(this, this, [this] { return m_shown.moving(); }))
    {
        setFont(Fonts::rounded(DS::Type::footnote, QFont::DemiBold));
        // Clicks fall through to the bar, whose background drags the window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // This reads the target, not the current value, so it turns true as the fade-in starts and
    // false as the fade-out starts.
    bool shown() const { return m_shown.target() > 0; }
    void setShown(bool shown, bool animated)
    {
        if (animated)
            m_shown.animate(shown ? 1 : 0, Motion::easeOut(kBar.badgeMotion));
        else
            m_shown.set(shown ? 1 : 0);
        // The badge stays visible during a fade-out, so the leaving motion can be painted;
        // paintEvent hides it afterwards.
        setVisible(shown || m_shown.moving());
        m_ticker->kick();
    }
    QSize sizeHint() const override
    {
        // The width is tick plus gap plus the word's advance, rounded up; the height is one line
        // of the footnote font.
        return {
            int(std::ceil(kBar.badgeTick + kBar.badgeGap + fontMetrics().horizontalAdvance(QStringLiteral("Read")))),
            fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double shown = qBound(0.0, m_shown.value(), 1.0);
        // Once fully faded out, the hide is queued rather than done inside painting. The check
        // repeats in the lambda because a setShown(true) may arrive before the queued call runs.
        if (!this->shown() && !m_shown.moving()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!this->shown() && !m_shown.moving())
                        hide();
                },
                Qt::QueuedConnection);
            return;
        }
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // At shown 0.5 the badge is half transparent and sits half of badgeSlide left of its
        // place; at 1 it rests at x 0.
        painter.setOpacity(shown);
        painter.translate(-kBar.badgeSlide * (1 - shown), 0);
        constexpr double kTick = kBar.badgeTick;
        DuoIcon::shared().paint(painter, QRectF(0, (height() - kTick) / 2.0, kTick, kTick),
                                QStringLiteral("check-bold"), look.accent());
        painter.setPen(look.accent());
        constexpr double kText = kTick + kBar.badgeGap;
        painter.drawText(QRectF(kText, 0, width() - kText, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("Read"));
    }

private:
    Tween m_shown;
    FrameTicker* m_ticker;
};

} // namespace

// A square button with a duotone icon; its tooltip and accessible name are its help text.
class ViewerBar::BarButton : public QAbstractButton
{
public:
    BarButton(const Motion& motion, const Clock& clock, QWidget* parent)
        : QAbstractButton(parent), m_hover(new Hover(this, clock, kBarHover)), m_dip(new Dip(this, motion, clock))
    {
        setFixedSize(kBar.button, kBar.button);
        // Focus comes only from Tab, so a click does not take focus from the page.
        setFocusPolicy(Qt::TabFocus);
    }
    // The colour pointer is kept, not copied; the callers here pass DS constants. A null pointer
    // paints in the accent.
    void set(const QString& icon, const ColorPair* colour, const QString& help)
    {
        m_icon = icon;
        m_colour = colour;
        setToolTip(help);
        setAccessibleName(help);
        update();
    }
    QString iconName() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Combined with the painter's transform, so a press shrinks the icon and the hover wash
        // together.
        painter.setTransform(m_dip->transform(rect()), true);
        const QColor colour = m_colour ? look(*m_colour) : look.accent();
        DuoIcon::shared().paint(painter,
                                QRectF((width() - kBar.buttonIcon) / 2.0, (height() - kBar.buttonIcon) / 2.0,
                                       kBar.buttonIcon, kBar.buttonIcon),
                                m_icon, colour);
        // The hover wash is painted last, so it lies over the icon.
        m_hover->paint(painter, rect());
    }

private:
    Hover* m_hover;
    Dip* m_dip;
    QString m_icon;
    const ColorPair* m_colour = nullptr; // none: the accent
};

// The caret and the section's name.
class ViewerBar::BackButton : public QAbstractButton
{
public:
    BackButton(const QString& title, const Motion& motion, const Clock& clock, QWidget* parent)
        : QAbstractButton(parent), m_hover(new Hover(this, clock, kBarHover)), m_dip(new Dip(this, motion, clock))
    {
        setText(title);
        setFont(Fonts::rounded(DS::Type::body, QFont::DemiBold));
        setFocusPolicy(Qt::TabFocus);
        setToolTip(QStringLiteral("Back to ") + title + QStringLiteral(" (Esc)"));
        setAccessibleName(QStringLiteral("Back to ") + title);
    }
    QSize sizeHint() const override
    {
        // Width = backInset + caret + backGap + text advance + backEnd, rounded up; the height is
        // fixed.
        return {int(std::ceil(kTextLeft + fontMetrics().horizontalAdvance(text()) + kBar.backEnd)), kBar.backHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(m_dip->transform(rect()), true);
        DuoIcon::shared().paint(
            painter, QRectF(kBar.backInset, (height() - kBar.backCaret) / 2.0, kBar.backCaret, kBar.backCaret),
            QStringLiteral("caret-left-bold"), look(DS::body));
        painter.setPen(look(DS::body));
        // The text box stops backEnd short of the trailing edge, matching the room that sizeHint
        // adds.
        painter.drawText(QRectF(kTextLeft, 0, width() - (kTextLeft + kBar.backEnd), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
        m_hover->paint(painter, rect());
    }

private:
    static constexpr double kTextLeft = kBar.backInset + kBar.backCaret + kBar.backGap;

    Hover* m_hover;
    Dip* m_dip;
};

ViewerBar::ViewerBar(const Services& services, const QString& url, const QString& title, const QString& backTitle,
                     const QString& source, QWidget* parent)
    : QWidget(parent), m_motion(services.motion), m_sidebarRoom(new QWidget(this)),
      m_back(new BackButton(backTitle, services.motion, services.clock, this)),
      m_favicon(new Favicon(services.siteIcons, url,
                            {.box = kBar.favicon, .icon = kBar.faviconGlyph, .fill = DS::field, .invertDark = false},
                            this)),
      m_title(new OneLine(this)), m_host(new OneLine(this)), m_badge(new ReadBadge(services.clock, this)),
      m_switch(new DSSegmented(
          {{QStringLiteral("web"), QStringLiteral("Web")}, {QStringLiteral("reader"), QStringLiteral("Reader")}},
          QStringLiteral("web"), {services.motion, services.clock}, this)),
      m_shield(new BarButton(services.motion, services.clock, this)),
      m_open(new BarButton(services.motion, services.clock, this)), m_progress(services.clock),
      m_landUp(services.clock), m_landDown(services.clock, 1), m_ticker(new FrameTicker(this, this, [this] {
          // The bar needs frames while either the progress or one of the two flash curves moves.
          return m_progress.moving() || m_landUp.moving() || m_landDown.moving();
      }))
{
    setFixedHeight(kHeight);
    m_sidebarRoom->setFixedSize(kBar.sidebarRoomWidth, kBar.sidebarRoomHeight);
    // Hidden until setSidebarCollapsed(true) makes room for the window's sidebar button.
    m_sidebarRoom->hide();

    // An empty widget used only for its place in the row; the bar's paintEvent fills its geometry,
    // found by this object name.
    QWidget* divider = new QWidget(this);
    divider->setFixedSize(1, kBar.dividerHeight);
    divider->setObjectName(QStringLiteral("divider"));
    m_back->setObjectName(QStringLiteral("back"));
    m_open->setObjectName(QStringLiteral("open"));
    m_host->setObjectName(QStringLiteral("host"));

    for (QLabel* label : {m_title, m_host}) {
        // Titles and hosts come from the sites: never read as markup.
        label->setTextFormat(Qt::PlainText);
        // Yields its width before anything else in the row.
        label->setMinimumWidth(1);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_title->setFont(Fonts::rounded(DS::Type::emphasis, QFont::DemiBold));
    m_host->setFont(Fonts::rounded(DS::Type::footnote, QFont::Normal));
    m_title->setText(title);

    auto* titleBlock = new QWidget(this);
    titleBlock->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With an ignored horizontal policy, long titles never widen the row; the block takes only the
    // width its stretch gives it, and the labels elide.
    titleBlock->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(titleBlock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DS::Space::hairline);
    column->addWidget(m_title);
    auto* hostRow = new QHBoxLayout;
    hostRow->setSpacing(DS::Space::itemGap);
    hostRow->addWidget(m_host, 0);
    hostRow->addWidget(m_badge, 0);
    // The stretch keeps the badge right after the host instead of pushed to the end.
    hostRow->addStretch(1);
    column->addLayout(hostRow);
    m_title->setParent(titleBlock);
    m_host->setParent(titleBlock);
    m_badge->setParent(titleBlock);

    m_switch->setIcons({{QStringLiteral("web"), QStringLiteral("globe-duotone")},
                        {QStringLiteral("reader"), QStringLiteral("book-open-duotone")}});
    m_switch->setHelps({{QStringLiteral("web"), QStringLiteral("The page as the site made it")},
                        {QStringLiteral("reader"), KeyGlyphs::shownText(QStringLiteral("Just the article (⇧⌘R)"))}});
    m_switch->setItemHeight(kBar.switchHeight);

    // m_open is stored as QAbstractButton, but it was made as a BarButton above, so the cast
    // reaches set().
    auto* open = static_cast<BarButton*>(m_open);
    // An empty source gives the generic wording; otherwise the source's name is used, e.g. "Open
    // in X (⌘↩)".
    const QString opener = source.isEmpty() ? QStringLiteral("Open in browser (⌘↩)")
                                            : QStringLiteral("Open in ") + source + QStringLiteral(" (⌘↩)");
    open->set(QStringLiteral("arrow-square-out-duotone"), &DS::body, KeyGlyphs::shownText(opener));
    // The bar starts showing blocking, and m_blocking follows it, until the owner says otherwise.
    setBlocking(true);
    colourLabels();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(DS::Space::sectionGap, 0, DS::Space::sectionGap, 0);
    row->setSpacing(DS::Space::inset);
    row->addWidget(m_sidebarRoom, 0, Qt::AlignVCenter);
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    row->addWidget(divider, 0, Qt::AlignVCenter);
    row->addWidget(m_favicon, 0, Qt::AlignVCenter);
    // The title block is the only item with stretch, so it absorbs all spare width and gives it up
    // first.
    row->addWidget(titleBlock, 1, Qt::AlignVCenter);
    row->addSpacing(DS::Space::padding);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    row->addWidget(m_shield, 0, Qt::AlignVCenter);
    row->addWidget(m_open, 0, Qt::AlignVCenter);

    connect(m_back, &QAbstractButton::clicked, this, &ViewerBar::backClicked);
    connect(m_shield, &QAbstractButton::clicked, this, &ViewerBar::shieldClicked);
    connect(m_open, &QAbstractButton::clicked, this, &ViewerBar::openClicked);
    // The segmented control's value is turned into a bool: only "reader" counts as true.
    connect(m_switch, &DSSegmented::selectionChanged, this,
            [this](const QString& value) { emit readerChosen(value == QLatin1String("reader")); });
}

void ViewerBar::colourLabels()
{
    const Look look(this);
    // OneLine paints with the foreground role, so setting WindowText here colours it: the title in
    // ink, the host in muted.
    for (auto [label, colour] : {std::pair{m_title, &DS::ink}, std::pair{m_host, &DS::muted}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, look(*colour));
        label->setPalette(palette);
    }
}

void ViewerBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Look depends on the current appearance, so a palette change (such as light to dark) must
    // recolour the labels.
    if (event->type() == QEvent::PaletteChange)
        colourLabels();
}

void ViewerBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again, possibly under another appearance than when built, so the colours are taken
    // afresh.
    colourLabels();
}

void ViewerBar::setSidebarCollapsed(bool collapsed)
{
    m_sidebarRoom->setVisible(collapsed);
}

void ViewerBar::setHost(const QString& host)
{
    m_host->setText(host);
}

void ViewerBar::setTitle(const QString& title)
{
    m_title->setText(title);
}

bool ViewerBar::readBadgeShown() const
{
    return static_cast<ReadBadge*>(m_badge)->shown();
}

void ViewerBar::setRead(bool read, bool flash)
{
    // A change while the bar is on screen moves the badge in or out.
    static_cast<ReadBadge*>(m_badge)->setShown(read, isVisible() && !m_motion.reduced());
    // The flash plays only when a page becomes read and flash is asked for; un-reading never
    // flashes.
    if (!read || !flash || m_motion.reduced())
        return;
    // Thickens and glows at once, then settles back after a moment.
    m_landUp.set(0);
    m_landUp.animate(1, Motion::easeOut(kBar.landUp));
    m_landDown.set(1);
    m_landDown.animate(0, easeIn(kBar.landDown), kBar.landDownDelay);
    m_ticker->kick();
}

void ViewerBar::setReader(bool reader)
{
    m_switch->setSelection(reader ? QStringLiteral("reader") : QStringLiteral("web"));
}

void ViewerBar::setBlocking(bool blocking)
{
    // Blocking shows the shield-check in the accent (null colour); allowing shows the slashed
    // shield in muted.
    m_blocking = blocking;
    auto* shield = static_cast<BarButton*>(m_shield);
    if (blocking)
        shield->set(QStringLiteral("shield-check-duotone"), nullptr,
                    QStringLiteral("Ads and trackers blocked. Click to allow them on this page"));
    else
        shield->set(QStringLiteral("shield-slash-duotone"), &DS::muted,
                    QStringLiteral("Ads and trackers allowed on this page. Click to block them again"));
}

void ViewerBar::setProgress(bool loading, double value)
{
    // This compares against the target, not the current value, so repeating the same value does
    // not restart a running animation; m_loading is stored either way.
    const bool changed = loading != m_loading || value != m_progress.target();
    m_loading = loading;
    if (!changed)
        return;
    // A hidden bar or reduced motion jumps straight to the value.
    if (m_motion.reduced() || !isVisible())
        m_progress.set(value);
    else
        m_progress.animate(value,
                           loading ? Motion::easeOut(kBar.progressMotion) : MotionCurve::linear(kBar.finishMotion));
    m_ticker->kick();
}

void ViewerBar::paintEvent(QPaintEvent*)
{
    const Look look(this);
    QPainter painter(this);
    painter.fillRect(rect(), look(DS::window));
    // A one-pixel rule along the bottom edge, under the progress line.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), look(DS::line));
    if (const QWidget* divider = findChild<QWidget*>(QStringLiteral("divider")))
        painter.fillRect(divider->geometry(), look(DS::line));

    const double landed = qBound(0.0, this->landed(), 1.0);
    const double value = qBound(0.0, m_progress.value(), 1.0);
    // The thickness goes from kBar.line at rest to twice that at full flash.
    const double thickness = kBar.line + kBar.line * landed;
    // The line is anchored bottom-left; e.g. value 0.25 on an 800-wide bar gives 200 wide.
    const QRectF line(0, height() - thickness, value * width(), thickness);
    // At zero progress nothing is drawn, glow included.
    if (line.width() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The glow is full while loading; after loading it shows only during the flash, scaled by
    // landed.
    const double glow = (m_loading ? kBar.glow : kBar.glow * landed);
    if (glow > 0) {
        // A soft halo in the accent fill: rings a point apart that fade outwards.
        QColor halo = look.accentFill();
        constexpr int kRings = kBar.haloRings;
        // The outermost ring is painted first and faintest. Ring r reaches r points up and r to
        // the right with alpha factor (kRings+1−r)/kRings; with 3 rings that is 1/3, 2/3 and 1.
        // The rings overlap, so the wash deepens toward the line.
        for (int ring = kRings; ring >= 1; --ring) {
            halo.setAlphaF(float(glow * kBar.haloAlpha * (kRings + 1 - ring) / double(kRings)));
            painter.fillRect(line.adjusted(0, -ring, ring, 0), halo);
        }
    }
    painter.fillRect(line, look.accentFill());
}

void ViewerBar::mousePressEvent(QMouseEvent* event)
{
    // The library window has no title bar: the bar's background moves it.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        // The window system takes over the drag. Buttons take their own presses, and the labels
        // pass theirs through, so only background presses reach here.
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
