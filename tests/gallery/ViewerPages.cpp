/*
 * Builds one gallery page showing the viewer's bar, progress line, failure panels and swipe
 * indicator in fixed states. Every piece shares one fake clock that starts at a fixed instant, and
 * one Motion built from the gallery defaults. The constructor sets each widget's state and then
 * advances the clock once, so all of them are drawn at the same moment. addViewerPages registers a
 * factory that builds the page when called.
 */
#include "Gallery.h"
#include "base/Defaults.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/controls/ControlKit.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "viewer/FailurePanel.h"
#include "viewer/SwipeIndicator.h"
#include "viewer/ViewerBar.h"
#include "viewer/ViewerEngine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Where the web page would be: a plain panel that names itself.
class PagePlaceholder : public QWidget
{
public:
    // 440 wide, the same width the failure panels below are fixed to.
    explicit PagePlaceholder(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(440, 160); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Look look(this);
        QPainter painter(this);
        painter.fillRect(rect(), look(DS::panel));
        painter.setPen(look(DS::faint));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("web page"));
    }
};

// The viewer's pieces in the states that matter: bars, the progress line, both failure messages and the
// swipe indicator half-way and armed.
class ViewerPage : public QWidget
{
public:
    ViewerPage()
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 16);
        column->setSpacing(6);
        auto caption = [&](const QString& text) {
            auto* label = new QLabel(text, this);
            label->setContentsMargins(16, 10, 0, 0);
            // Captions use the rounded caption font at demi-bold, so they stand apart from the
            // widgets they label.
            QFont font = Fonts::rounded(DS::Type::caption, QFont::DemiBold);
            label->setFont(font);
            column->addWidget(label);
        };
        // Every bar starts with the same address, title and list name, and with blocking on.
        // Callers then change what their caption names through the returned pointer.
        auto bar = [&](const QString& source, bool read) {
            auto* b = new ViewerBar({m_motion, m_clock}, QStringLiteral("https://www.example.org/posts/slow-web"),
                                    QStringLiteral("The case for a slower web, and what it would take to build it"),
                                    QStringLiteral("Inbox"), source, this);
            b->setHost(QStringLiteral("www.example.org"));
            b->setRead(read, false);
            b->setBlocking(true);
            column->addWidget(b);
            return b;
        };

        caption(QStringLiteral("Web page, blocking, unread, from Firefox; read to 35%"));
        // The first argument is false here and true in the loading row below; it is the only
        // difference between the "read to" and "Loading" calls.
        bar(QStringLiteral("Firefox"), false)->setProgress(false, 0.35);
        caption(QStringLiteral("Reader, shield off, read, no source, sidebar collapsed; read to the end"));
        ViewerBar* reader = bar(QString(), true);
        reader->setReader(true);
        // This undoes the setBlocking(true) made inside bar(), giving the caption's "shield off".
        reader->setBlocking(false);
        reader->setSidebarCollapsed(true);
        reader->setProgress(false, 1);
        caption(QStringLiteral("Loading at 40%, glowing"));
        bar(QStringLiteral("Firefox"), false)->setProgress(true, 0.4);
        caption(QStringLiteral("Landed: just marked read, the line thick and glowing"));
        ViewerBar* landed = bar(QStringLiteral("Firefox"), false);
        landed->setProgress(false, 1);
        landed->setRead(true, true);

        caption(QStringLiteral("Failure panels: an address that is not valid, a page that did not load, and an engine "
                               "that cannot run as root"));
        auto* failures = new QGridLayout;
        failures->setContentsMargins(16, 0, 16, 0);
        int shown = 0;
        // The third message is taken from ViewerEngine itself, so the panel shows the same text
        // the engine uses.
        for (const auto& [message, source] :
             {std::pair{QStringLiteral("This link's address isn't valid."), QString()},
              std::pair{QStringLiteral("Could not connect to the server."), QStringLiteral("Firefox")},
              std::pair{ViewerEngine::kRootProblem, QString()}}) {
            auto* panel = new FailurePanel(source, ControlKit{m_motion, m_clock}, this);
            panel->setMessage(message);
            panel->setFixedSize(440, 250);
            // Panels go two per row: panels 0, 1 and 2 land at (0,0), (0,1) and (1,0).
            failures->addWidget(panel, shown / 2, shown % 2);
            ++shown;
        }
        // An empty third column takes all extra width, keeping the fixed-size panels on the left.
        failures->setColumnStretch(2, 1);
        column->addLayout(failures);

        caption(QStringLiteral("Swipe back: half-way (55 points), and armed (110 points)"));
        auto* swipes = new QHBoxLayout;
        swipes->setContentsMargins(16, 0, 16, 0);
        swipes->setSpacing(16);
        for (double travel : {55.0, 110.0}) {
            auto* page = new PagePlaceholder(this);
            // The indicator is a child of the panel, so it is drawn over it.
            auto* indicator = new SwipeIndicator(m_motion, m_clock, page);
            indicator->setSwipe(travel);
            swipes->addWidget(page);
        }
        swipes->addStretch(1);
        column->addLayout(swipes);
        column->addStretch(1);
        // The flash at its height, the armed indicator settled.
        m_clock.advance(std::chrono::milliseconds(200));
    }
    QSize sizeHint() const override { return {960, 1010}; }

private:
    // A fixed starting instant makes every rendering of this page the same.
    FakeClock m_clock{QDateTime::fromSecsSinceEpoch(1769850300, Qt::UTC)};
    Motion m_motion{galleryDefaults()};
};

} // namespace

void addViewerPages(GalleryPages& pages)
{
    // Each call to the factory builds a fresh page.
    pages.append({QStringLiteral("viewer"), [] { return new ViewerPage; }});
}
