/*
 * Builds the widget for each step of the onboarding walk, one pane per step, picked by make().
 * Every pane derives from Pane, which calls its refresh() whenever the model, the capture
 * controller or the shortcut recorder signals a change. Panes either rebuild the parts whose text
 * changes or update state in place. Clicks on rows, tiles and buttons go back to the model through
 * togglePick, chooseAgent and copySetup, and the model's changed signal then brings the new state
 * back through refresh(). Each widget keeps its own copy of the Context, which reaches the shared
 * model, capture, recorder, onboarding and notice objects.
 */
#include "onboarding/OnboardingPanes.h"

#include "base/KeyGlyphs.h"
#include "capture/CaptureController.h"
#include "capture/ShortcutRecorder.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/ScreenStyles.h"
#include "design/SetupPalette.h"
#include "design/controls/ListItemMark.h"
#include "design/controls/PlainButton.h"
#include "design/effects/Dip.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/SetupButton.h"
#include "onboarding/SetupText.h"
#include "store/Notice.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace OnboardingPanes {

namespace {

using namespace SetupText;

// Between the rows of the white lists.
const QColor kRowLine(238, 237, 230);
// Chip fill for browsers that can't be read yet or are off, outline of an unticked import box, and
// text on the dark setup bar.
const QColor kChipGrey(236, 235, 228);
const QColor kTickGrey(207, 206, 198);
const QColor kBarText(220, 220, 212);

// Short alias for the setup-pane metrics that every size and gap below is read from.
constexpr auto& kPanes = DS::Style::setupPanes;

// Installs a vertical layout with no margins and no spacing on the pane, so every gap in a pane
// comes from its own explicit addSpacing calls.
QVBoxLayout* column(QWidget* pane)
{
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// A white card with a 1-point line inside its rounded edge, holding rows.
void paintCard(QPainter& painter, const QRectF& box)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(OB::color(OB::white));
    painter.drawRoundedRect(box, DS::Radius::group, DS::Radius::group);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OB::color(OB::line), 1));
    // The outline is inset by half a pixel so the 1-pixel pen falls wholly inside the box, and its
    // radius shrinks by the same half pixel so it follows the curve of the fill.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), DS::Radius::group - 0.5, DS::Radius::group - 0.5);
}

// A list that may outgrow the pane (a desktop with many browsers) scrolls instead of running under the
// footer; while it fits, it is exactly as tall as its rows.
class ListScroll final : public QScrollArea
{
public:
    // With widgetResizable the list takes the viewport's width, and the horizontal bar is off, so
    // only vertical scrolling can happen. The Maximum vertical policy lets a layout shrink the
    // area below its hint but never stretch it past the list.
    ListScroll(QWidget* list, const QString& name, QWidget* parent) : QScrollArea(parent)
    {
        setAccessibleName(name);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        // The viewport paints no background of its own, so the list's white card shows against the
        // pane.
        viewport()->setAutoFillBackground(false);
        setWidget(list);
        fit();
    }
    // Follows the list's height after its rows changed.
    void fit()
    {
        // adjustSize comes first so that sizeHint reflects rows just added or removed. The maximum
        // height then caps the area at the list's full height, and updateGeometry makes the parent
        // layout read the new hints.
        widget()->adjustSize();
        setMaximumHeight(widget()->sizeHint().height());
        updateGeometry();
    }
    QSize sizeHint() const override { return widget()->sizeHint(); }
    // A zero minimum lets the parent layout give the area less than the list's height, and that is
    // the only case in which it scrolls.
    QSize minimumSizeHint() const override { return {0, 0}; }
};

// Each pane rebuilds its changing parts when the walk changes.
class Pane : public QWidget
{
public:
    // Each connection uses the pane as its context object, so it ends when the pane is destroyed.
    // refresh() is virtual, but a call made from this base constructor would not reach the
    // override, so each subclass calls refresh() at the end of its own constructor.
    Pane(const Context& context, QWidget* parent) : QWidget(parent), m_context(context)
    {
        QObject::connect(&context.model, &OnboardingModel::changed, this, [this] { refresh(); });
        QObject::connect(&context.capture, &CaptureController::shortcutChanged, this, [this] { refresh(); });
        QObject::connect(&context.capture, &CaptureController::shortcutProblemChanged, this, [this] { refresh(); });
        QObject::connect(&context.recorder, &ShortcutRecorder::recordingChanged, this, [this] { refresh(); });
    }
    // Panes with nothing that changes, such as the welcome pane, keep this empty default.
    virtual void refresh() {}

protected:
    // A copy kept for the pane's whole life; the members it reaches are shared with every other
    // pane.
    const Context m_context;
};

// Fixed text only, so it keeps the empty refresh and never rebuilds.
class WelcomePane final : public Pane
{
public:
    WelcomePane(const Context& context, QWidget* parent) : Pane(context, parent)
    {
        QVBoxLayout* layout = column(this);
        layout->addWidget(heading(QStringLiteral("Save any webpage with one "), QStringLiteral("shortcut."),
                                  kPanes.heroHeading, this));
        layout->addSpacing(DS::Space::titleGap);
        layout->addWidget(lede(QStringLiteral("Brambin saves the tab you're on from any browser and files it into "
                                              "folders for you. Setup takes about a minute."),
                               this));
        layout->addSpacing(DS::Space::margin);
        const QStringList titles{QStringLiteral("Your shortcut."), QStringLiteral("Browser access."),
                                 QStringLiteral("Your old bookmarks.")};
        const QStringList details{QStringLiteral("Try it right away."),
                                  QStringLiteral("So Brambin can read the tab you're on."),
                                  QStringLiteral("Bring them in, sorted. Optional.")};
        // Titles and details are paired by index, and the numbers shown start at 1. Spacing goes
        // only between points, not before the first.
        for (int i = 0; i < titles.size(); ++i) {
            if (i > 0)
                layout->addSpacing(DS::Space::padding);
            layout->addWidget(point(i + 1, titles[i], details[i], this));
        }
        layout->addStretch();
    }
};

class ShortcutPane final : public Pane
{
public:
    ShortcutPane(const Context& context, QWidget* parent) : Pane(context, parent)
    {
        // The status box, recorder button, hint and bind button are made once and re-added to the
        // layout on every rebuild. The heading, lede, command label and copy button are made again
        // each time the shortcut changes.
        m_layout = column(this);
        m_status = new StatusBox(this);
        m_status->setObjectName(QStringLiteral("status"));
        m_recorderButton = new SetupButton(QString(), {}, this);
        m_recorderButton->setObjectName(QStringLiteral("recorder"));
        m_recorderButton->setDip(context.motion, context.clock);
        m_hint = label(QString(), DS::Type::callout, QFont::Normal, OB::mute, this);
        m_hint->setWordWrap(true);
        QObject::connect(m_recorderButton, &QAbstractButton::clicked, this, [this] { toggleRecording(); });
        // Binds the command in the desktop's own keyboard settings, only when pressed.
        m_bind = new SetupButton(CaptureController::bindPluckCommandOffer(), {}, this);
        m_bind->setObjectName(QStringLiteral("bindCommand"));
        // Stays hidden until refresh() finds a command to bind and the capture controller able to
        // bind it.
        m_bind->hide();
        // The result of binding is reported either way as a notice, with its icon and text picked
        // by success.
        QObject::connect(m_bind, &QAbstractButton::clicked, this, [this] {
            if (m_context.capture.bindPluckCommand())
                m_context.notice.show(QStringLiteral("keyboard-duotone"), CaptureController::pluckCommandBound(), {});
            else
                m_context.notice.show(QStringLiteral("warning-circle-duotone"),
                                      CaptureController::pluckCommandNotBound(), {});
        });
        refresh();
    }

    void refresh() override
    {
        const CaptureController& capture = m_context.capture;
        const QString symbols = capture.shortcutSymbols();
        // A shortcut problem means no key combination is used as it stands; the user binds a
        // command instead, and the command row, heading and waiting text all follow this flag.
        const bool command = capture.shortcutProblem().has_value();
        const bool byDesktop = capture.shortcutSetByDesktop();
        const QString advice = capture.shortcutAdvice();
        // Symbols and advice joined by a bar form the rebuild key. When neither has changed,
        // refresh() only updates the status, button and hint in place.
        const QString shown = symbols + QLatin1Char('|') + advice;
        if (shown != m_shown) {
            m_shown = shown;
            // The heading and lede carry the shortcut: made again for a new one.
            delete m_heading;
            delete m_lede;
            delete m_command;
            delete m_copy;
            // Nulled so that the next rebuild's delete does nothing when this rebuild makes no
            // command row. The heading and lede are always made again below, so they need no
            // reset.
            m_command = nullptr;
            m_copy = nullptr;
            // Deleting a layout item frees the item and any nested layout, but not its widgets.
            // That is why the persistent widgets survive and are added back below.
            while (m_layout->count() > 0)
                delete m_layout->takeAt(0);
            // Three headings: with a problem the shortcut is a key the user chooses, with no
            // symbols it is left to the desktop, otherwise the symbols themselves end the
            // sentence.
            if (command)
                m_heading = heading(QStringLiteral("Your shortcut is "), QStringLiteral("a key you choose."),
                                    kPanes.heading, this);
            else if (symbols.isEmpty())
                m_heading = heading(QStringLiteral("Your shortcut is "), QStringLiteral("up to your desktop."),
                                    kPanes.heading, this);
            else
                m_heading =
                    heading(QStringLiteral("Your shortcut is "), symbols + QLatin1Char('.'), kPanes.heading, this);
            // When there is a problem or no symbols, the advice is the lede. Otherwise
            // shortcutLede() words it from the symbols and who set them.
            m_lede = lede(command || symbols.isEmpty() ? advice : shortcutLede(symbols, byDesktop), this);
            m_layout->addWidget(m_heading);
            m_layout->addSpacing(DS::Space::titleGap);
            m_layout->addWidget(m_lede);
            if (command) {
                // The command to bind, with a button that copies it.
                m_layout->addSpacing(DS::Space::titleGap);
                auto* line = new QHBoxLayout;
                line->setSpacing(DS::Space::inset);
                m_command = label(CaptureController::pluckCommand(), DS::Type::body, QFont::DemiBold, OB::ink, this);
                m_command->setObjectName(QStringLiteral("pluckCommand"));
                m_command->setFont(Fonts::mono(DS::Type::body, QFont::DemiBold));
                m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
                m_copy =
                    new CopyButton(CaptureController::pluckCommand(), m_context.notice, QStringLiteral("Copy"), this);
                m_copy->setObjectName(QStringLiteral("copyCommand"));
                line->addWidget(m_command, 0, Qt::AlignVCenter);
                line->addWidget(m_copy, 0, Qt::AlignVCenter);
                // The bind button joins the command row only when one is built. Without a command
                // it belongs to no layout and stays hidden by the visibility set below.
                line->addWidget(m_bind, 0, Qt::AlignVCenter);
                line->addStretch();
                m_layout->addLayout(line);
            }
            m_layout->addSpacing(DS::Space::sheetPadding);
            m_layout->addWidget(m_status);
            m_layout->addSpacing(DS::Space::sectionGap);
            auto* row = new QHBoxLayout;
            row->setSpacing(DS::Space::inset);
            row->addWidget(m_recorderButton, 0, Qt::AlignVCenter);
            // The rest of the row, so that a long hint wraps instead of being cut.
            row->addWidget(m_hint, 1, Qt::AlignVCenter);
            m_layout->addLayout(row);
            m_layout->addStretch();
        }
        // Runs on every refresh, not only on rebuilds, because the ability to bind can change
        // without the shortcut changing.
        m_bind->setVisible(command && capture.canBindPluckCommand());
        // A command is not pressed: the keys the user binds to it are.
        const QString waiting = command ? QStringLiteral("Waiting for the keys you bind to ") +
                                              CaptureController::pluckCommand() + QStringLiteral("…")
                                : symbols.isEmpty()
                                    ? QStringLiteral("Waiting for your desktop to assign it…")
                                    : QStringLiteral("Waiting for you to press ") + symbols + QStringLiteral("…");
        // Passes whether the shortcut has been tried, the text for success and the waiting text
        // picked above.
        m_status->set(m_context.onboarding.shortcutTried(), QStringLiteral("It works. Brambin is ready to pluck."),
                      waiting);
        const bool recording = m_context.recorder.recording();
        // Only Brambin's own shortcut is recorded here; the desktop's is changed in the desktop's dialog.
        m_recorderButton->setVisible(!command && (!byDesktop || capture.desktopCanChangeShortcut()));
        // The desktop case wins over the recording state, since toggleRecording() never starts the
        // recorder while the desktop holds the shortcut.
        m_recorderButton->setText(byDesktop   ? QStringLiteral("Change in your desktop")
                                  : recording ? QStringLiteral("Press your new keys…")
                                              : QStringLiteral("Change shortcut"));
        m_recorderButton->setStyle({.fontSize = DS::Type::body,
                                    .height = kPanes.recorderHeight,
                                    .padding = kPanes.buttonPadding,
                                    .radius = DS::Radius::control,
                                    .fill = recording ? OB::lime : OB::white,
                                    .border = OB::line});
        m_hint->setVisible(!command);
        // With a desktop shortcut and no symbols, the advice is already the lede (see above), so
        // the hint stays empty rather than repeat it.
        m_hint->setText(byDesktop   ? (symbols.isEmpty() ? QString() : advice)
                        : recording ? QStringLiteral("Esc to cancel")
                                    : QStringLiteral("Or later in Settings › General."));
    }

private:
    // Three outcomes in this order: a desktop-held shortcut is handed to the desktop's own dialog,
    // a running recording is stopped, otherwise recording starts.
    void toggleRecording()
    {
        if (m_context.capture.shortcutSetByDesktop()) {
            m_context.capture.changeShortcutOnDesktop();
            return;
        }
        ShortcutRecorder& recorder = m_context.recorder;
        if (recorder.recording()) {
            recorder.stop(true);
            return;
        }
        Onboarding& onboarding = m_context.onboarding;
        Notice& notice = m_context.notice;
        // The callback captures the onboarding and notice objects the Context refers to, not the
        // pane. A false result leaves the shortcut as it was and only shows the notice.
        recorder.start([&onboarding, &notice](bool taken) {
            // A new shortcut must be tried again before setup goes on.
            if (taken)
                onboarding.setShortcutTried(false);
            else
                notice.show(QStringLiteral("warning-circle-duotone"),
                            QStringLiteral("That shortcut is taken. Try another."), {});
        });
    }

    QVBoxLayout* m_layout;
    // The last symbols-and-advice key rebuilt for; it starts empty, so the constructor's first
    // refresh always builds the layout.
    QString m_shown;
    // These four are children of the pane and are deleted and remade on each rebuild; the command
    // label and copy button exist only while a command row is shown.
    QLabel* m_heading = nullptr;
    QLabel* m_lede = nullptr;
    QLabel* m_command = nullptr;
    CopyButton* m_copy = nullptr;
    // Made once in the constructor and kept across rebuilds, like the status, recorder button and
    // hint below.
    SetupButton* m_bind;
    StatusBox* m_status;
    SetupButton* m_recorderButton;
    QLabel* m_hint;
};

// A chip of how a browser can be read: 12-point semibold text on a capsule.
struct Chip
{
    // Label shown inside the capsule, also appended to the row's accessible name.
    QString text;
    QColor ink;
    QColor fill;
};

// Off, and any value the switch doesn't list, fall through to "Turned off". Readable and Restart
// share the 40%-opacity lime fill and differ only in ink.
Chip chipOf(OnboardingModel::Reading reading)
{
    using Reading = OnboardingModel::Reading;
    switch (reading) {
    case Reading::Readable:
        return {QStringLiteral("Allowed"), OB::color(OB::olive), OB::color(OB::lime.withOpacity(0.4f))};
    case Reading::Restart:
        return {QStringLiteral("Restart it"), OB::color(OB::ink), OB::color(OB::lime.withOpacity(0.4f))};
    case Reading::WhenOpened:
        return {QStringLiteral("Ready when opened"), OB::color(OB::mute), kChipGrey};
    case Reading::Off:
        break;
    }
    return {QStringLiteral("Turned off"), OB::color(OB::mute), kChipGrey};
}

// The installed browsers with their chips, on a white card: shorter rows from five browsers on.
class BrowserList final : public QWidget
{
public:
    BrowserList(const Context& context, QWidget* parent) : QWidget(parent), m_context(context)
    {
        // Fixed vertically, so its height is exactly the sizeHint below.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double rowHeight() const
    {
        // Fewer than five browsers use the normal row height; five or more use the dense one. So
        // four browsers get browserRow and five get denseBrowserRow.
        return m_context.model.browsers().size() < 5 ? kPanes.browserRow : kPanes.denseBrowserRow;
    }
    QSize sizeHint() const override
    {
        // The height is row height times browser count, cut to an int. For example, a 40.5-point
        // row and three browsers give 121.5, so 121. An empty list is 0 points high.
        return {kPanes.listWidth, int(rowHeight() * double(m_context.model.browsers().size()))};
    }

    // Each painted row is in the accessibility tree as an item named by the browser and what its chip says.
    void refreshItems()
    {
        const QList<BrowserAccess::Browser> browsers = m_context.model.browsers();
        // The pool of marks is trimmed or grown to one per browser. New marks are shown
        // explicitly, since a child made after its parent is on screen stays hidden until shown.
        while (m_items.size() > browsers.size())
            delete m_items.takeLast();
        while (m_items.size() < browsers.size()) {
            m_items.append(new ListItemMark(this));
            m_items.last()->show();
        }
        for (qsizetype i = 0; i < browsers.size(); ++i) {
            const QString name =
                browsers.at(i).name + QStringLiteral(", ") + chipOf(m_context.model.readingOf(browsers.at(i).id)).text;
            // The name is set only when it differs, so an unchanged row isn't renamed on every
            // refresh.
            if (m_items.at(i)->accessibleName() != name)
                m_items.at(i)->setAccessibleName(name);
        }
        // Lays the marks over the painted rows so each row's accessible area matches what is
        // drawn.
        placeItems();
    }

protected:
    // Rows span the full width, so the marks are laid out again whenever the width changes.
    void resizeEvent(QResizeEvent*) override { placeItems(); }
    void paintEvent(QPaintEvent*) override
    {
        const QList<BrowserAccess::Browser> browsers = m_context.model.browsers();
        // With no browsers nothing is painted, not even the empty card.
        if (browsers.isEmpty())
            return;
        QPainter painter(this);
        paintCard(painter, QRectF(rect()));
        const double h = rowHeight();
        for (int i = 0; i < browsers.size(); ++i) {
            const QRectF row(0, i * h, width(), h);
            // A separator tops each row after the first, 1 point in from each side so it stays
            // within the card's outline.
            if (i > 0) {
                painter.setPen(QPen(kRowLine, 1));
                painter.drawLine(QPointF(row.left() + 1, row.top() + 0.5), QPointF(row.right() - 1, row.top() + 0.5));
            }
            double x = kPanes.rowPadding;
            // appIcon is an optional lookup; without it, or with a null icon, the name starts at
            // the row padding.
            const QIcon icon = m_context.appIcon ? m_context.appIcon(browsers[i].id) : QIcon();
            if (!icon.isNull()) {
                constexpr int kIcon = kPanes.browserIcon;
                icon.paint(&painter, QRect(int(x), int(row.center().y() - kIcon / 2), kIcon, kIcon));
                x += kIcon + kPanes.rowGap;
            }
            const Chip chip = chipOf(m_context.model.readingOf(browsers[i].id));
            const QFont chipFont = Fonts::rounded(DS::Type::label, QFont::DemiBold);
            // The chip is sized from its text plus padding and pinned to the right edge inside the
            // row padding. The name gets the space left of it, less a gap, and is elided to fit.
            // For a 400-wide row, 16 padding and an 80-wide chip, the chip's left edge is 400 − 16
            // − 80 = 304.
            const double chipWidth = QFontMetricsF(chipFont).horizontalAdvance(chip.text) + 2 * kPanes.chipPadX;
            const double chipHeight = QFontMetricsF(chipFont).height() + 2 * kPanes.chipPadY;
            const QRectF chipBox(row.right() - kPanes.rowPadding - chipWidth, row.center().y() - chipHeight / 2,
                                 chipWidth, chipHeight);
            painter.setFont(Fonts::rounded(DS::Type::headline, QFont::DemiBold));
            painter.setPen(OB::color(OB::ink));
            const QRectF nameBox(x, row.top(), chipBox.left() - kPanes.rowGap - x, h);
            painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(browsers[i].name, Qt::ElideRight, int(nameBox.width())));
            painter.setPen(Qt::NoPen);
            painter.setBrush(chip.fill);
            // A corner radius of half the height turns the rounded rectangle into a capsule.
            painter.drawRoundedRect(chipBox, chipHeight / 2, chipHeight / 2);
            painter.setFont(chipFont);
            painter.setPen(chip.ink);
            painter.drawText(chipBox, Qt::AlignCenter, chip.text);
        }
    }

private:
    void placeItems()
    {
        const double h = rowHeight();
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_items.at(i)->setGeometry(QRectF(0, double(i) * h, width(), h).toRect());
    }

    const Context m_context;
    QList<ListItemMark*> m_items;
};

// "A and B", "A, B and C".
QString joined(const QStringList& names)
{
    // An empty list gives an empty string, since value(0) has nothing to return, and one name
    // gives that name. "A", "B", "C" joins the first two with commas and adds " and C", giving "A,
    // B and C".
    if (names.size() < 2)
        return names.value(0);
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

class AccessPane final : public Pane
{
public:
    AccessPane(const Context& context, QWidget* parent) : Pane(context, parent)
    {
        QVBoxLayout* layout = column(this);
        layout->addWidget(heading(QStringLiteral("Let Brambin read "), QStringLiteral("the tab you're on."),
                                  kPanes.longHeading, this));
        layout->addSpacing(DS::Space::titleGap);
        layout->addWidget(lede(QStringLiteral("Brambin reads tabs through your desktop's accessibility. It only "
                                              "reads the address and title, when you pluck."),
                               this));
        layout->addSpacing(DS::Space::titleGap);
        m_status = new StatusBox(this);
        m_status->setObjectName(QStringLiteral("status"));
        layout->addWidget(m_status);
        layout->addSpacing(DS::Space::padding);
        m_list = new BrowserList(context, this);
        m_scroll = new ListScroll(m_list, QStringLiteral("Browsers"), this);
        layout->addWidget(m_scroll);
        layout->addSpacing(DS::Space::inset);
        // The footnote starts empty; refresh() fills it from footnote().
        m_footnote = label(QString(), DS::Type::callout, QFont::Normal, OB::mute, this, true);
        m_footnote->setObjectName(QStringLiteral("footnote"));
        layout->addWidget(m_footnote);
        layout->addStretch();
        refresh();
    }
    void refresh() override
    {
        const OnboardingModel& model = m_context.model;
        m_status->set(model.accessibilityOn(), QStringLiteral("Brambin can read your browsers."),
                      QStringLiteral("Accessibility is off: Brambin can't read browsers."));
        // The order matters. The list's new sizeHint is announced first, the accessible marks
        // follow the browser count, the scroll area takes the new height, and then the rows are
        // repainted with the current chips.
        m_list->updateGeometry();
        m_list->refreshItems();
        m_scroll->fit();
        m_list->update();
        m_footnote->setText(footnote());
    }

private:
    QString footnote() const
    {
        const OnboardingModel& model = m_context.model;
        // Browsers that need a restart come first, then the on state, then a failed attempt to
        // turn access on, then the default. A restart list of "A" and "B" gives "Restart A and B
        // so … read them."
        if (const QStringList restart = model.toRestart(); !restart.isEmpty())
            return QStringLiteral("Restart ") + joined(restart) + QStringLiteral(" so Brambin can read ") +
                   (restart.size() == 1 ? QStringLiteral("it.") : QStringLiteral("them."));
        if (model.accessibilityOn())
            return QStringLiteral("Browsers that aren't open can be read as soon as you open them.");
        if (model.enableFailed())
            return QStringLiteral("Couldn't switch it on. Turn on assistive technologies in your desktop's "
                                  "accessibility settings.");
        return QStringLiteral("Allow access switches it on, as your desktop's accessibility settings do.");
    }

    StatusBox* m_status;
    BrowserList* m_list;
    ListScroll* m_scroll;
    QLabel* m_footnote;
};

// The tick box of an import row: ink with a lime check when ticked, a grey outline otherwise.
void paintTick(QPainter& painter, const QRectF& box, bool ticked)
{
    // Only a ticked box gets a fill; the outline is drawn in both states, in ink or grey.
    painter.setPen(Qt::NoPen);
    if (ticked) {
        painter.setBrush(OB::color(OB::ink));
        painter.drawRoundedRect(box, DS::Radius::keycap, DS::Radius::keycap);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ticked ? OB::color(OB::ink) : kTickGrey, kPanes.tickPen));
    // The outline is inset by half its pen width so the whole stroke stays inside the box, with
    // the radius reduced to match.
    const double inset = kPanes.tickPen / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), DS::Radius::keycap - inset,
                            DS::Radius::keycap - inset);
    if (ticked)
        DuoIcon::shared().paint(painter,
                                QRectF(box.center() - QPointF(kPanes.tickCheck / 2, kPanes.tickCheck / 2),
                                       QSizeF(kPanes.tickCheck, kPanes.tickCheck)),
                                QStringLiteral("check-bold"), OB::color(OB::lime));
}

// One import source: the whole row ticks and unticks it.
class SourceRow final : public QAbstractButton
{
public:
    // The row refers to its source by index into the model's source list, not by holding the
    // source. The constructor reads that index at once, so it must be in range when the row is
    // made.
    SourceRow(const Context& context, int index, QWidget* parent)
        : QAbstractButton(parent), m_context(context), m_index(index)
    {
        setFixedHeight(kPanes.sourceRow);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        const BookmarkSource& source = m_context.model.sources().at(m_index);
        setAccessibleName(source.name);
        // A tick box to a screen reader, checked while picked, described by what it would bring.
        setCheckable(true);
        QObject::connect(this, &QAbstractButton::clicked, this,
                         [this] { m_context.model.togglePick(m_context.model.sources().at(m_index).id); });
        sync();
    }
    QSize sizeHint() const override { return {kPanes.listWidth, kPanes.sourceRow}; }

    // Follows the walk: picked or not, and the line under the name.
    void sync()
    {
        const OnboardingModel& model = m_context.model;
        // A row may briefly outlive a shrinking source list before ImportPane rebuilds its rows;
        // such a row skips the update.
        if (m_index >= model.sources().size())
            return;
        const BookmarkSource& source = model.sources().at(m_index);
        const bool ticked = model.picked().contains(source.id);
        setChecked(ticked);
        // After an import a picked row says "Imported"; otherwise, and for unpicked rows, it shows
        // the source's summary.
        const QString line = model.imported() && ticked ? QStringLiteral("Imported") : source.summary();
        if (accessibleDescription() != line)
            setAccessibleDescription(line);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const OnboardingModel& model = m_context.model;
        // Same range guard as sync(): a stale row paints nothing.
        if (m_index >= model.sources().size())
            return;
        const BookmarkSource& source = model.sources().at(m_index);
        const bool ticked = model.picked().contains(source.id);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_index > 0) {
            painter.setPen(QPen(kRowLine, 1));
            painter.drawLine(QPointF(1, 0.5), QPointF(width() - 1, 0.5));
        }
        double x = kPanes.rowPadding;
        paintTick(painter, QRectF(x, height() / 2.0 - kPanes.tick / 2, kPanes.tick, kPanes.tick), ticked);
        x += kPanes.tick + kPanes.rowGap;
        const QIcon icon = m_context.appIcon ? m_context.appIcon(source.id) : QIcon();
        if (!icon.isNull()) {
            constexpr int kIcon = kPanes.sourceIcon;
            icon.paint(&painter, QRect(int(x), height() / 2 - kIcon / 2, kIcon, kIcon));
            x += kIcon + kPanes.rowGap;
        }
        const double textWidth = width() - x - kPanes.rowPadding;
        const QFont nameFont = Fonts::rounded(DS::Type::headline, QFont::DemiBold);
        const QFont lineFont = Fonts::rounded(DS::Type::label, QFont::Normal);
        const double nameHeight = QFontMetricsF(nameFont).height();
        const double lineHeight = QFontMetricsF(lineFont).height();
        // The name and summary lines are centred as one block. For a 56-point row, a 20-point
        // name, a 2-point gap and a 16-point line, top is (56 − 20 − 2 − 16) / 2 = 9.
        const double top = (height() - nameHeight - kPanes.sourceLineGap - lineHeight) / 2;
        painter.setFont(nameFont);
        painter.setPen(OB::color(OB::ink));
        painter.drawText(QRectF(x, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(source.name, Qt::ElideRight, int(textWidth)));
        painter.setFont(lineFont);
        painter.setPen(OB::color(OB::mute));
        const QString line = model.imported() && ticked ? QStringLiteral("Imported") : source.summary();
        painter.drawText(QRectF(x, top + nameHeight + kPanes.sourceLineGap, textWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(line, Qt::ElideRight, int(textWidth)));
    }

private:
    const Context m_context;
    int m_index;
};

// Paints only the white card behind the rows; each row draws its own separator.
class SourceList final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintCard(painter, QRectF(rect()));
    }
};

class ImportPane final : public Pane
{
public:
    // The "looking" label and the scroll area take turns: the label shows while no sources are
    // known, the list once any are.
    ImportPane(const Context& context, QWidget* parent) : Pane(context, parent)
    {
        m_layout = column(this);
        m_layout->addWidget(heading(QStringLiteral("Bring your "), QStringLiteral("bookmarks."), kPanes.heading, this));
        m_layout->addSpacing(DS::Space::titleGap);
        m_layout->addWidget(
            lede(QStringLiteral("Your folders come across as they are. Brambin skips duplicates."), this));
        m_layout->addSpacing(DS::Space::groupGap);
        m_looking = label(QStringLiteral("Looking for browsers…"), DS::Type::body, QFont::Normal, OB::mute, this);
        m_layout->addWidget(m_looking);
        m_list = new SourceList(this);
        m_list->setObjectName(QStringLiteral("sources"));
        m_rows = column(m_list);
        m_scroll = new ListScroll(m_list, QStringLiteral("Bookmark sources"), this);
        m_layout->addWidget(m_scroll);
        m_layout->addStretch();
        refresh();
    }
    void refresh() override
    {
        const OnboardingModel& model = m_context.model;
        m_looking->setVisible(model.sources().isEmpty());
        m_scroll->setVisible(!model.sources().isEmpty());
        // Rows are rebuilt only when the number of sources changes. With the same count, the
        // existing rows are kept and sync() rereads their sources by index.
        if (m_rowCount != model.sources().size()) {
            // takeAt returns null once the layout is empty, which ends the loop. Each row widget
            // is deleted along with its item.
            while (QLayoutItem* item = m_rows->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            m_rowCount = model.sources().size();
            for (int i = 0; i < m_rowCount; ++i) {
                auto* row = new SourceRow(m_context, i, m_list);
                m_rows->addWidget(row);
                // A row made after the list is on screen stays hidden until shown, and a hidden row takes no
                // room: the list would keep its empty height.
                row->show();
            }
            // Runs after the rows are shown, so the list's height counts them all.
            m_scroll->fit();
        }
        for (int i = 0; i < m_rows->count(); ++i) {
            auto* row = static_cast<SourceRow*>(m_rows->itemAt(i)->widget());
            // A row can be picked only before an import has run and only if its source holds
            // bookmarks.
            row->setEnabled(!model.imported() && !model.sources().at(i).bookmarks.isEmpty());
            row->sync();
        }
    }

private:
    QVBoxLayout* m_layout;
    QLabel* m_looking;
    SourceList* m_list;
    ListScroll* m_scroll;
    QVBoxLayout* m_rows;
    qsizetype m_rowCount = 0;
};

// One agent: its logo (the duotone stand-in: no third-party marks ship here) over its name, on a white tile
// whose border turns ink, with a check in the corner, while it is the chosen one.
class AgentTile final : public QAbstractButton
{
public:
    // The agent is moved into the tile. Clicks pass its id to the model; the tile shows the choice
    // only by reading it back in chosen().
    AgentTile(const Context& context, OnboardingModel::Agent agent, QWidget* parent)
        : QAbstractButton(parent), m_context(context), m_agent(std::move(agent))
    {
        setAccessibleName(m_agent.name);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The Dip is driven by the shared motion and clock, and supplies the transform used when
        // painting.
        m_dip = new Dip(this, context.motion, context.clock);
        QObject::connect(this, &QAbstractButton::clicked, this, [this] { m_context.model.chooseAgent(m_agent.id); });
    }
    // Compares the model's current agent, which may be unset, with this tile's id, so no tile is
    // chosen until one is clicked.
    bool chosen() const { return m_context.model.agent() == m_agent.id; }
    QSize sizeHint() const override
    {
        // The height stacks top padding, the logo's place, the gap, one line of the name font and
        // bottom padding, matching the positions used in paintEvent.
        return {kPanes.agentTileWidth,
                int(kPanes.agentPad + kPanes.agentLogoPlace + kPanes.agentNameGap +
                    QFontMetricsF(Fonts::rounded(DS::Type::emphasis, QFont::DemiBold)).height() + kPanes.agentPad)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The Dip's transform is combined with the painter's, so everything drawn after it moves
        // with the press effect.
        painter.setTransform(m_dip->transform(rect()), true);
        const QRectF box = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(OB::color(OB::white));
        painter.drawRoundedRect(box, DS::Radius::panel, DS::Radius::panel);
        // A chosen tile gets the wider border, and the outline is inset by half its width so a
        // thicker border grows inward.
        const double border = chosen() ? kPanes.agentChosenBorder : 1;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OB::color(chosen() ? OB::ink : OB::line), border));
        painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2),
                                DS::Radius::panel - border / 2, DS::Radius::panel - border / 2);
        // The stand-in logo is drawn a little smaller than the logo's place, centred in it.
        constexpr double kLogo = kPanes.agentLogo;
        // The logo's top is the padding plus half of the room left between the logo's place and
        // the logo, centring it vertically in that place.
        constexpr double kTop = kPanes.agentPad + (kPanes.agentLogoPlace - kLogo) / 2;
        DuoIcon::shared().paint(painter, QRectF(box.center().x() - kLogo / 2, kTop, kLogo, kLogo), m_agent.icon,
                                OB::color(OB::ink));
        painter.setFont(Fonts::rounded(DS::Type::emphasis, QFont::DemiBold));
        painter.setPen(OB::color(OB::ink));
        constexpr double kNameTop = kPanes.agentPad + kPanes.agentLogoPlace + kPanes.agentNameGap;
        painter.drawText(QRectF(0, kNameTop, width(), height() - kNameTop - kPanes.agentPad),
                         Qt::AlignHCenter | Qt::AlignTop, m_agent.name);
        // The check sits in the top-right corner, inset the same distance from the top and the
        // right edge.
        if (chosen())
            DuoIcon::shared().paint(painter,
                                    QRectF(box.right() - kPanes.agentCheckInset - kPanes.agentCheck,
                                           kPanes.agentCheckInset, kPanes.agentCheck, kPanes.agentCheck),
                                    QStringLiteral("check-circle-duotone"), OB::color(OB::olive));
    }

private:
    const Context m_context;
    OnboardingModel::Agent m_agent;
    Dip* m_dip;
};

// The dark set-up bar: the chosen agent's set-up text on one line, and the copy button.
class SetupBar final : public QWidget
{
public:
    SetupBar(const Context& context, QWidget* parent) : QWidget(parent), m_context(context)
    {
        setFixedHeight(kPanes.barHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The leading stretch pushes the copy button to the right edge. The setup text isn't a
        // widget; it is painted into the space the stretch leaves.
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(DS::Space::titleGap, DS::Space::itemGap, DS::Space::itemGap, DS::Space::itemGap);
        row->setSpacing(DS::Space::inset);
        row->addStretch();
        m_copy = new SetupButton(QString(),
                                 {.fontSize = DS::Type::body,
                                  .height = kPanes.copyHeight,
                                  .padding = kPanes.buttonPadding,
                                  .radius = DS::Radius::control,
                                  .fill = OB::lime,
                                  // dimmed with the bar it sits on
                                  .disabledOpacity = kPanes.barDimmed},
                                 this);
        m_copy->setObjectName(QStringLiteral("copy"));
        m_copy->setDip(context.motion, context.clock);
        row->addWidget(m_copy);
        QObject::connect(m_copy, &QAbstractButton::clicked, this, [this] { m_context.model.copySetup(); });
    }
    // The button's width changes with its text, and paintEvent places the text against the
    // button's left edge, so updateGeometry follows the text change. Disabling the bar with no
    // agent chosen also disables its copy button.
    void refresh()
    {
        const bool chosen = m_context.model.agent().has_value();
        m_copy->setText(m_context.model.copied() ? QStringLiteral("Copied") : QStringLiteral("Copy setup"));
        m_copy->updateGeometry();
        setEnabled(chosen);
        update();
    }
    // Read again on every paint, so the line always follows the model's current setup text.
    QString shownText() const { return m_context.model.setupLine(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The whole bar is drawn at the dimmed opacity while disabled, the same value the copy
        // button uses for its disabled state.
        if (!isEnabled())
            painter.setOpacity(kPanes.barDimmed);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OB::color(OB::ink));
        painter.drawRoundedRect(QRectF(rect()), DS::Radius::sheet, DS::Radius::sheet);
        painter.setFont(Fonts::mono(DS::Type::footnote));
        painter.setPen(kBarText);
        // The text runs from the row padding to a gap before the copy button and is elided on the
        // right when longer.
        const QRectF textBox(kPanes.rowPadding, 0, m_copy->geometry().left() - kPanes.barTextGap - kPanes.rowPadding,
                             height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(shownText(), Qt::ElideRight, int(textBox.width())));
    }

private:
    const Context m_context;
    SetupButton* m_copy;
};

class AgentPane final : public Pane
{
public:
    AgentPane(const Context& context, QWidget* parent) : Pane(context, parent)
    {
        QVBoxLayout* layout = column(this);
        layout->addWidget(heading(QStringLiteral("Connect your "), QStringLiteral("AI agent."), kPanes.heading, this));
        layout->addSpacing(DS::Space::titleGap);
        layout->addWidget(lede(QStringLiteral("Pick one. It can search and save your links."), this));
        layout->addSpacing(DS::Space::sheetPadding);
        auto* tiles = new QHBoxLayout;
        tiles->setSpacing(DS::Space::inset);
        // One tile per agent the model lists, named by its id. Equal stretch gives the tiles equal
        // widths.
        for (const OnboardingModel::Agent& agent : OnboardingModel::agents()) {
            auto* tile = new AgentTile(context, agent, this);
            tile->setObjectName(agent.id);
            tiles->addWidget(tile, 1);
        }
        layout->addLayout(tiles);
        layout->addSpacing(DS::Space::titleGap);
        m_bar = new SetupBar(context, this);
        m_bar->setObjectName(QStringLiteral("setupBar"));
        layout->addWidget(m_bar);
        layout->addSpacing(DS::Space::padding);
        auto* note = new QLabel(this);
        note->setTextFormat(Qt::RichText);
        note->setWordWrap(true);
        note->setFont(Fonts::rounded(DS::Type::callout, QFont::Normal));
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, OB::color(OB::mute));
        note->setPalette(palette);
        // The text is rich text, so the ampersand is written as an entity.
        note->setText(QStringLiteral("Also works with <b>Claude Desktop</b>, <b>Gemini CLI</b>, <b>Antigravity</b> "
                                     "and more. Set them up any time in Settings › AI &amp; MCP."));
        layout->addWidget(note);
        layout->addStretch();
        refresh();
    }
    // Tiles hold no state of their own, so each is simply repainted to show the current choice.
    void refresh() override
    {
        m_bar->refresh();
        for (AgentTile* tile : findChildren<AgentTile*>())
            tile->update();
    }

private:
    SetupBar* m_bar;
};

class DonePane final : public Pane
{
public:
    DonePane(const Context& context, QWidget* parent) : Pane(context, parent)
    {
        m_layout = column(this);
        refresh();
    }
    // Every line comes from the capture controller and the model's summary. All widgets and
    // spacers are deleted and the whole pane is built again on each refresh.
    void refresh() override
    {
        // Every line follows its value live; the pane is small, so it is laid out afresh.
        while (QLayoutItem* item = m_layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QString symbols = m_context.capture.shortcutSymbols();
        m_layout->addWidget(heading(QStringLiteral("You're "), QStringLiteral("all set."), kPanes.heroHeading, this));
        m_layout->addSpacing(DS::Space::titleGap);
        m_layout->addWidget(lede(QStringLiteral("Press ") + symbols +
                                     QStringLiteral(" in any browser to pluck a tab. Brambin sorts it into a folder "
                                                    "for you, by a local model when one runs, else by its site, and "
                                                    "lives in the tray."),
                                 this));
        m_layout->addSpacing(DS::Space::margin);
        // Each summary line is a title and a value, with padding between lines but not before the
        // first.
        const QList<OnboardingModel::SummaryLine> lines = m_context.model.summary();
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                m_layout->addSpacing(DS::Space::padding);
            m_layout->addWidget(summaryLine(lines[i].title, lines[i].value, this));
        }
        m_layout->addStretch();
    }

private:
    QVBoxLayout* m_layout;
};

} // namespace

// Picks one of three ledes: a desktop-held shortcut, the one combination KeyGlyphs builds from
// 0x100 and "D", or any other shortcut that only works in browsers.
QString shortcutLede(const QString& symbols, bool byDesktop)
{
    // The desktop holds its shortcut for Brambin wherever the user is, not only in browsers.
    if (byDesktop)
        return QStringLiteral("Press it in any browser and the tab you're on is saved. Your desktop keeps ") + symbols +
               QStringLiteral(" for Brambin in every app while Brambin runs. Try it now.");
    // Only an exact match with that combination's symbols gets the special text, which passes
    // through KeyGlyphs::shownText before it is shown.
    if (symbols == KeyGlyphs::shortcut(0x100, QStringLiteral("D")))
        return KeyGlyphs::shownText(QStringLiteral(
            "Press it in any browser and the tab is saved to Brambin instead of the browser's bookmarks. Your file "
            "manager and other apps keep their own ⌘D. Try it now."));
    return QStringLiteral("Press it in any browser and the tab you're on is saved. It only works in browsers, so "
                          "other apps keep their own ") +
           symbols + QStringLiteral(". Try it now.");
}

// Maps a step to a new pane owned by the given parent. Any step not listed, including the last
// one, gets the done pane.
QWidget* make(int step, const Context& context, QWidget* parent)
{
    switch (step) {
    case OnboardingModel::Welcome:
        return new WelcomePane(context, parent);
    case OnboardingModel::Shortcut:
        return new ShortcutPane(context, parent);
    case OnboardingModel::Access:
        return new AccessPane(context, parent);
    case OnboardingModel::Import:
        return new ImportPane(context, parent);
    case OnboardingModel::Agents:
        return new AgentPane(context, parent);
    default:
        return new DonePane(context, parent);
    }
}

} // namespace OnboardingPanes
