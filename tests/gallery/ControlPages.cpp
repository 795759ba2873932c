/*
 * Builds the gallery pages that show the design controls in fixed states: buttons, switches, pop
 * icons, tick boxes, key caps, pills, site icons and shapes on one page, then the search field,
 * pane bars with segmented controls, a settings page with the sync card, and every accent. Most
 * pages are a Sheet whose paint function calls the controls' own static paint routines at set
 * coordinates and writes a caption under each state. Live widgets are then placed on top of the
 * drawn page at spots the drawing leaves empty. Every widget is built over the one Kit returned by
 * kit(), so all pages share its defaults, clock, motion and notice.
 */
#include "Gallery.h"
#include "GallerySheet.h"
#include "base/Defaults.h"
#include "design/ControlStyles.h"
#include "design/Fonts.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSSearch.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/ExpandableTitle.h"
#include "design/controls/PaneBar.h"
#include "design/controls/PlainButton.h"
#include "design/controls/PopIcon.h"
#include "design/controls/RowPaint.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "design/controls/TickBox.h"
#include "design/effects/Dip.h"
#include "design/effects/Shadow.h"
#include "design/effects/Shapes.h"
#include "motion/Motion.h"
#include "settings/view/SyncSettingsGroup.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/RecordingNotice.h"
#include "support/SimCloud.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using namespace Gallery;

// Time stands still in the gallery, and motion is reduced, so every state shows at its end at once.
struct Kit
{
    // Members are built in the order they are declared, and Motion takes the defaults while
    // ControlKit takes the motion and the clock, so this order must hold.
    Defaults defaults;
    FakeClock clock;
    Motion motion{defaults};
    RecordingNotice notice;
    ControlKit kit{motion, clock};
    // The setting is written in the constructor body, so it happens after every member, Motion
    // included, has already been built over these defaults.
    Kit() { defaults.setValue(QStringLiteral("animations"), false); }
};

// Two facts joined by a middle dot; the panes page's captions depend on that shape: the whole
// subtitle, only the first fact, or none, as the bar narrows.
QString kSubtitle()
{
    return QStringLiteral("128 links · 12 unread");
}

// A function-local static, so the kit is built on first use and then shared by every page; moving
// its clock on one page moves it for all the pages built after.
Kit& kit()
{
    static Kit shared;
    return shared;
}

// A widget placed on a drawn page with a caption under it.
template <typename W> W* place(QWidget* page, W* widget, QPoint at)
{
    // The parent is set before adjustSize, and adjustSize runs before move, so the widget takes
    // its own preferred size. Callers that resize afterwards override that size, and the typed
    // pointer is returned so they can.
    widget->setParent(page);
    widget->adjustSize();
    widget->move(at);
    return widget;
}

// The default width of 140 keeps a caption inside one 150-wide state column.
void stateCaption(QPainter& p, const Look& look, QPointF at, const QString& text, double width = 140)
{
    caption(p, look, QRectF(at.x(), at.y(), width, 16), text, DS::muted, 10.5);
}

void rowTitle(QPainter& p, const Look& look, double y, const QString& text)
{
    // 150 wide from kMargin, which ends before kLeft (kMargin + 160), so a row title never runs
    // into the first state column.
    caption(p, look, QRectF(kMargin, y, 150, 22), text, DS::ink, 13, QFont::Bold);
}

void paintButton(QPainter& p, const Look& look, const QRectF& box, const QString& title, const QString& icon,
                 bool primary, double hover, double scale, bool disabled)
{
    // Save and restore keep the opacity and the press transform from leaking into the next thing
    // drawn on the page.
    p.save();
    if (disabled)
        p.setOpacity(0.45);
    // Passing true combines the press transform with the painter's current one instead of
    // replacing it. The transform is set before the shadow, so the shadow shrinks with the button
    // at a scale such as Dip::kPressed.
    p.setTransform(Dip::transform(box, scale), true);
    if (primary)
        Shadow::paint(p, Shapes::rounded(box, DS::Style::button.radius), {QColor(40, 60, 80, 64), 1, {0, 1}});
    DSButton::paint(p, box, look, title, icon, primary, hover);
    p.restore();
}

// kCol is the spacing between state columns; kLeft is the first column, leaving room for the row
// titles on the left.
constexpr double kCol = 150;
constexpr double kLeft = kMargin + 160;

QWidget* buttonsPage()
{
    // Six columns wide because the widest rows (switches, tick boxes and site icons) hold six
    // states each.
    auto* page = new Sheet(QSize(int(kLeft + 6 * kCol + kMargin), 900), [](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("Buttons, switch, copy button, pop icon, tick box"));
        const QStringList states{QStringLiteral("normal"), QStringLiteral("hovered"), QStringLiteral("pressed 0.96"),
                                 QStringLiteral("disabled"), QStringLiteral("with icon")};
        // Style 0 is the primary row at y 70 and style 1 the secondary row at y 140.
        for (int style = 0; style < 2; ++style) {
            const double y = 70 + style * 70;
            const bool primary = style == 0;
            rowTitle(p, look, y + 5,
                     primary ? QStringLiteral("DSButton primary") : QStringLiteral("DSButton secondary"));
            // The column index chooses the state: 1 hovered, 2 pressed at Dip::kPressed, 3
            // disabled, 4 with an icon and a longer title. The box width comes from contentWidth,
            // so each box fits its title; for example i = 2 sits at kLeft + 300.
            for (int i = 0; i < states.size(); ++i) {
                const QString icon = i == 4 ? QStringLiteral("arrows-clockwise-duotone") : QString();
                const QString text = i == 4 ? QStringLiteral("Sync now") : QStringLiteral("Save");
                const QRectF box(kLeft + i * kCol, y, DSButton::contentWidth(text, icon), 32);
                paintButton(p, look, box, text, icon, primary, i == 1 ? 1 : 0, i == 2 ? Dip::kPressed : 1, i == 3);
                stateCaption(p, look, QPointF(box.left(), y + 38), states[i]);
            }
        }
        // The drawing only gives this row its title; the two live DSButtons placed at y 210 below
        // fill it.
        rowTitle(p, look, 215, QStringLiteral("long / stretch"));

        const double ty = 300;
        rowTitle(p, look, ty, QStringLiteral("DSToggle"));
        // Each entry holds a caption, the knob position (0 off, 1 on, 0.55 between), the knob
        // width, and a value passed with black to fillRounded over the track, which is nonzero
        // only in the hovered entry.
        const QList<std::tuple<QString, double, double, double>> toggles{
            {QStringLiteral("off"), 0, DS::Style::toggle.knob, 0},
            {QStringLiteral("on"), 1, DS::Style::toggle.knob, 0},
            {QStringLiteral("off, held (22)"), 0, DS::Style::toggle.knobPressed, 0},
            {QStringLiteral("on, held (22)"), 1, DS::Style::toggle.knobPressed, 0},
            {QStringLiteral("on, hovered"), 1, DS::Style::toggle.knob, 0.04},
            {QStringLiteral("travelling"), 0.55, DS::Style::toggle.knob, 0}};
        for (int i = 0; i < toggles.size(); ++i) {
            const auto& [name, position, knob, wash] = toggles[i];
            const QRectF track(kLeft + i * kCol, ty, DS::Style::toggle.width, DS::Style::toggle.height);
            ToggleKnob::paint(p, track, look, position, knob);
            // Drawn after the knob, so this layer lies over both the track and the knob.
            Shapes::fillRounded(p, track, 11, Qt::black, wash);
            stateCaption(p, look, QPointF(track.left(), ty + 28), name);
        }

        // Only the captions are drawn here; the two live CopyButtons are placed at y 372, between
        // the title and the captions.
        const double cy = 370;
        rowTitle(p, look, cy, QStringLiteral("CopyButton"));
        stateCaption(p, look, QPointF(kLeft, cy + 24), QStringLiteral("default caption"));
        stateCaption(p, look, QPointF(kLeft + kCol, cy + 24), QStringLiteral("own caption"));

        const double py = 430;
        rowTitle(p, look, py, QStringLiteral("PopIcon"));
        const QList<std::tuple<QString, bool, double>> pops{{QStringLiteral("active"), true, 1},
                                                            {QStringLiteral("inactive"), false, 1},
                                                            {QStringLiteral("popping (0.8)"), true, PopIcon::kPopped}};
        for (int i = 0; i < pops.size(); ++i) {
            const auto& [name, on, scale] = pops[i];
            PopIcon::paint(p, QRectF(kLeft + i * kCol, py + 2, 16, 16), QStringLiteral("squares-four-duotone"), on,
                           scale, look);
            stateCaption(p, look, QPointF(kLeft + i * kCol, py + 24), name);
        }

        const double by = 490;
        rowTitle(p, look, by, QStringLiteral("TickBox"));
        // Marks::of gives the marks of a settled state, while the two midway entries spell out
        // three mark values by hand. The last entry is a plain off box that also gets its hit area
        // outlined.
        const QList<std::pair<QString, TickBox::Marks>> boxes{
            {QStringLiteral("off"), TickBox::Marks::of(TickBox::State::Off)},
            {QStringLiteral("on"), TickBox::Marks::of(TickBox::State::On)},
            {QStringLiteral("mixed"), TickBox::Marks::of(TickBox::State::Mixed)},
            {QStringLiteral("on → mixed, midway"), {1, 0.5, 0.5}},
            {QStringLiteral("off → on, midway"), {0.5, 0.5, 0}},
            {QStringLiteral("hit area 30 × 30"), TickBox::Marks::of(TickBox::State::Off)}};
        for (int i = 0; i < boxes.size(); ++i) {
            const QRectF box(kLeft + 6 + i * kCol, by + 6, DS::Style::tickBox.box, DS::Style::tickBox.box);
            TickBox::paint(p, box, look, boxes[i].second);
            // The rectangle is inset by half a pixel, so the one-pixel dashed pen falls inside the
            // hit area rather than straddling its edge.
            if (i == 5) {
                p.setPen(QPen(look(DS::danger), 1, Qt::DashLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(TickBox::hitArea(box).adjusted(0.5, 0.5, -0.5, -0.5));
            }
            stateCaption(p, look, QPointF(kLeft + i * kCol, by + 34), boxes[i].first);
        }

        const double ky = 560;
        rowTitle(p, look, ky, QStringLiteral("Key caps"));
        double kx = kLeft;
        for (const QString& key : {QStringLiteral("Ctrl"), QStringLiteral("D"), QStringLiteral("Shift"),
                                   QStringLiteral("return"), QStringLiteral("↑↓")}) {
            RowPaint::keycap(p, QPointF(kx, ky), key, look);
            // Each cap is placed after the width of the one before it plus a 14-pixel gap, so caps
            // of different widths keep even gaps.
            kx += RowPaint::keycapSize(key).width() + 14;
        }

        const double pillY = 620;
        rowTitle(p, look, pillY, QStringLiteral("Pills"));
        RowPaint::Pill folder;
        folder.icon = QStringLiteral("folder-simple-duotone");
        folder.iconColor = look.folder(QStringLiteral("Design"));
        folder.text = QStringLiteral("Design");
        folder.font = Fonts::rounded(DS::Type::footnote, QFont::Medium);
        folder.textColor = look(DS::quiet);
        folder.fill = look(DS::field);
        RowPaint::pill(p, QPointF(kLeft, pillY + 2), folder);
        // Sorting and longPill copy the folder pill and change only a few fields, so they keep its
        // font, text colour and fill. The count pill is built fresh, with its own bold font and
        // padding.
        RowPaint::Pill sorting = folder;
        sorting.icon = QStringLiteral("sparkle-duotone");
        sorting.iconColor = look.accent();
        sorting.text = QStringLiteral("Sorting…");
        sorting.fill = look.soft();
        RowPaint::pill(p, QPointF(kLeft + kCol, pillY + 2), sorting);
        RowPaint::Pill count;
        count.text = QStringLiteral("12");
        count.font = Fonts::rounded(DS::Type::footnote, QFont::Bold);
        count.textColor = look.onAccent();
        count.fill = look.accentFill();
        count.padding = QMarginsF(8, 1, 8, 1);
        RowPaint::pill(p, QPointF(kLeft + 2 * kCol, pillY + 3), count);
        RowPaint::Pill longPill = folder;
        longPill.text = QStringLiteral("A folder with a very long name indeed");
        // The final argument of 110 is the width at which the long name gets elided, as its
        // caption says.
        RowPaint::pill(p, QPointF(kLeft + 3 * kCol, pillY + 2), longPill, 110);
        stateCaption(p, look, QPointF(kLeft + 3 * kCol, pillY + 26), QStringLiteral("elided at 110"));

        const double sy = 680;
        rowTitle(p, look, sy, QStringLiteral("Site icons"));
        QImage logo(32, 32, QImage::Format_ARGB32);
        // Each image is cleared to transparent before drawing, and each painter lives in its own
        // block so it finishes painting before the image is used below.
        logo.fill(Qt::transparent);
        {
            QPainter l(&logo);
            l.setRenderHint(QPainter::Antialiasing);
            l.setBrush(QColor(0xE8, 0x4C, 0x3D));
            l.setPen(Qt::NoPen);
            l.drawEllipse(QRectF(2, 2, 28, 28));
        }
        QImage glyph(32, 32, QImage::Format_ARGB32);
        glyph.fill(Qt::transparent);
        {
            QPainter g(&glyph);
            g.setFont(Fonts::rounded(26, QFont::Black));
            g.setPen(Qt::black);
            g.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("N"));
        }
        // Each entry holds a caption, an image (null in the first, which the caption calls the
        // globe), whether to invert it, and the fill behind it.
        const QList<std::tuple<QString, QImage, bool, QColor>> icons{
            {QStringLiteral("no icon: globe"), QImage(), false, look(DS::field)},
            {QStringLiteral("icon on field"), logo, false, look(DS::field)},
            {QStringLiteral("icon on card"), logo, false, look(DS::card)},
            {QStringLiteral("dark glyph"), glyph, false, look(DS::field)},
            {QStringLiteral("dark glyph inverted"), glyph, true, look(DS::field)},
            {QStringLiteral("box 30, clear"), logo, false, QColor(Qt::transparent)}};
        for (int i = 0; i < icons.size(); ++i) {
            const auto& [name, image, invert, fill] = icons[i];
            // Only the last entry uses a 30 box with an 18 icon; the others use 28 and 16.
            const double side = i == 5 ? 30 : 28;
            RowPaint::siteIcon(p, QRectF(kLeft + i * kCol, sy, side, side), i == 5 ? 18 : 16, fill, image, invert,
                               look);
            stateCaption(p, look, QPointF(kLeft + i * kCol, sy + 34), name);
        }

        const double shy = 760;
        rowTitle(p, look, shy, QStringLiteral("Shapes, shadows"));
        const QRectF tab(kLeft, shy, 74, 32);
        p.fillPath(Shapes::uneven(tab, {12, 18, 0, 0}), look.folder(QStringLiteral("Design")));
        // Captions in this row sit at shy + 96, below the tallest shape, which is 80 high.
        stateCaption(p, look, QPointF(kLeft, shy + 96), QStringLiteral("uneven 12, 18, 0, 0"));
        const QRectF back(kLeft + kCol, shy, 120, 80);
        p.fillPath(Shapes::uneven(back, {6, 14, 14, 14}), look(DS::card));
        stateCaption(p, look, QPointF(kLeft + kCol, shy + 96), QStringLiteral("uneven 6, 14, 14, 14"));
        const QRectF cardBox(kLeft + 2 * kCol + 10, shy, 110, 80);
        // The shadow is painted before the card fills the same path, so the card covers everything
        // but the spread outside it.
        Shadow::paint(p, Shapes::rounded(cardBox, 14), {QColor(0, 0, 0, 46), 7, {0, 4}});
        p.fillPath(Shapes::rounded(cardBox, 14), look(DS::card));
        stateCaption(p, look, QPointF(cardBox.left(), shy + 96), QStringLiteral("shadow r 7, y 4, 18 %"));
        const QRectF plain(kLeft + 3 * kCol + 20, shy, 110, 80);
        p.fillPath(Shapes::rounded(plain, 14), look(DS::card));
        stateCaption(p, look, QPointF(plain.left(), shy + 96), QStringLiteral("continuous r 14"));
    });
    Kit& k = kit();
    // The live widgets are placed after the drawing exists, in the row titled "long / stretch" at
    // y 210.
    place(page, new DSButton(QStringLiteral("Export every link as an HTML bookmark file"), {}, false, false, k.kit),
          QPoint(int(kLeft), 210));
    auto* stretch = place(
        page, new DSButton(QStringLiteral("Import"), QStringLiteral("download-simple-duotone"), true, true, k.kit),
        QPoint(int(kLeft + 3 * kCol), 210));
    // This overrides the size place chose, so the button shows stretched to 280 wide.
    stretch->resize(280, 32);
    place(page, new CopyButton(QStringLiteral("https://example.com"), k.notice), QPoint(int(kLeft), 372));
    // The third argument is the button's own caption; the first button keeps its default.
    place(page, new CopyButton(QStringLiteral("key"), k.notice, QStringLiteral("Copy key")),
          QPoint(int(kLeft + kCol), 372));
    return page;
}

// A search field in a state: focus is handed to it as the window would, without a window.
DSSearch* search(QWidget* page, QPoint at, const QString& text, bool focused, int width)
{
    auto* field = place(page, new DSSearch(QStringLiteral("Search links"), kit().kit), at);
    field->setText(text);
    if (focused) {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        // The event goes to the inner field that field() returns, which is the widget that would
        // get focus in a real window.
        QCoreApplication::sendEvent(field->field(), &in);
    }
    // The width is set last, after place's adjustSize, so the width each state shows is the one
    // given here.
    field->resize(width, 32);
    return field;
}

QWidget* searchPage()
{
    const QStringList states{QStringLiteral("empty: 220 at most, key hint F, muted magnifier"),
                             QStringLiteral("focused: card fill, accent border 55 %, glow 18 %, up to 340"),
                             QStringLiteral("text, unfocused: stays open (340), clear button, no glow"),
                             QStringLiteral("text, focused"), QStringLiteral("squeezed: 140 at least")};
    // One 80-pixel band per state below the 70-pixel title area. The states list is captured by
    // value, so the lambda holds its own copy after searchPage returns.
    auto* page = new Sheet(QSize(620, 70 + 5 * 80), [states](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("DSSearch"));
        for (int i = 0; i < states.size(); ++i)
            stateCaption(p, look, QPointF(kMargin, 70 + i * 80 + 40), states[i], 560);
    });
    // Each field sits at 70 + i × 80, above its caption at 40 further down; the widths follow the
    // captions (220, 340, 140).
    search(page, QPoint(kMargin, 70), {}, false, 220);
    search(page, QPoint(kMargin, 150), {}, true, 340);
    search(page, QPoint(kMargin, 230), QStringLiteral("spring physics"), false, 340);
    search(page, QPoint(kMargin, 310), QStringLiteral("spring physics"), true, 340);
    search(page, QPoint(kMargin, 390), {}, false, 140);
    return page;
}

DSSegmented* segmented(const QList<DSSegmented::Option>& options, const QString& selection,
                       const QHash<QString, QString>& icons = {}, const QHash<QString, QString>& helps = {})
{
    // Icons and helps are keyed by option id; when they are left empty, the segments show only
    // their labels.
    auto* control = new DSSegmented(options, selection, kit().kit);
    control->setIcons(icons);
    control->setHelps(helps);
    return control;
}

QWidget* barControls()
{
    // A fresh set of controls for each bar, since one widget can sit in only one bar.
    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new DSSearch(QStringLiteral("Search Inbox"), kit().kit));
    row->addWidget(segmented(
        {{QStringLiteral("list"), {}}, {QStringLiteral("grid"), {}}}, QStringLiteral("list"),
        {{QStringLiteral("list"), QStringLiteral("rows-duotone")},
         {QStringLiteral("grid"), QStringLiteral("squares-four-duotone")}},
        {{QStringLiteral("list"), QStringLiteral("List")}, {QStringLiteral("grid"), QStringLiteral("Grid")}}));
    row->addWidget(new DSButton(QStringLiteral("Add link"), QStringLiteral("plus-bold"), true, false, kit().kit));
    return controls;
}

QWidget* panesPage()
{
    // One width per bar, in the order of the notes the sheet draws. The fourth bar also drops its
    // icon and gets a one-fact subtitle that does not fit.
    const int widths[] = {1000, 700, 620, 700};
    // The height covers four bars at 100 each plus four segmented rows at 70 each, which start at
    // 70 + 4 × 100.
    auto* page = new Sheet(QSize(1000 + 2 * kMargin, 70 + 4 * 100 + 320), [](QPainter& p, const Look& look) {
        title(p, look, QStringLiteral("PaneBar and DSSegmented"));
        const QStringList notes{QStringLiteral("whole subtitle"), QStringLiteral("narrower: the first fact"),
                                QStringLiteral("narrower still: no subtitle, the title keeps its width"),
                                QStringLiteral("no icon, a one-fact subtitle that does not fit: none")};
        for (int i = 0; i < notes.size(); ++i)
            stateCaption(p, look, QPointF(kMargin, 70 + i * 100 + 68), notes[i], 600);
        const double y = 70 + 4 * 100;
        const QStringList rows{QStringLiteral("labels"), QStringLiteral("icons and labels"),
                               QStringLiteral("icons only, 28 high"), QStringLiteral("hover on an inactive item")};
        for (int i = 0; i < rows.size(); ++i)
            stateCaption(p, look, QPointF(kMargin, y + i * 70 + 36), rows[i]);
    });
    for (int i = 0; i < 4; ++i) {
        auto* bar = new PaneBar(i == 3 ? QStringLiteral("All folders") : QStringLiteral("Inbox"),
                                i == 3 ? QStringLiteral("Every folder you have made so far") : kSubtitle());
        if (i < 3)
            bar->setIcon(QStringLiteral("tray-duotone"));
        bar->setTrailing(barControls());
        bar->setParent(page);
        // setGeometry comes after setParent and fixes each bar to its width from widths, instead
        // of its preferred size.
        bar->setGeometry(kMargin, 70 + i * 100, widths[i], 64);
    }
    const int y = 70 + 4 * 100;
    place(page,
          segmented({{QStringLiteral("system"), QStringLiteral("System")},
                     {QStringLiteral("light"), QStringLiteral("Light")},
                     {QStringLiteral("dark"), QStringLiteral("Dark")}},
                    QStringLiteral("light")),
          QPoint(kMargin, y));
    place(page,
          segmented({{QStringLiteral("liquid"), QStringLiteral("Liquid")},
                     {QStringLiteral("classic"), QStringLiteral("Classic")}},
                    QStringLiteral("classic"),
                    {{QStringLiteral("liquid"), QStringLiteral("moon-duotone")},
                     {QStringLiteral("classic"), QStringLiteral("sun-duotone")}}),
          QPoint(kMargin, y + 70));
    auto* icons = segmented({{QStringLiteral("list"), {}}, {QStringLiteral("grid"), {}}}, QStringLiteral("grid"),
                            {{QStringLiteral("list"), QStringLiteral("rows-duotone")},
                             {QStringLiteral("grid"), QStringLiteral("squares-four-duotone")}});
    // Only this control is set to 28 high, matching its caption "icons only, 28 high".
    icons->setItemHeight(28);
    place(page, icons, QPoint(kMargin, y + 140));
    auto* hovered = place(page,
                          segmented({{QStringLiteral("all"), QStringLiteral("All")},
                                     {QStringLiteral("unread"), QStringLiteral("Unread")},
                                     {QStringLiteral("pinned"), QStringLiteral("Pinned")}},
                                    QStringLiteral("all")),
                          QPoint(kMargin, y + 210));
    // An enter event at (2, 2) is sent straight to the "unread" item, so it shows hover although
    // it is not the selection.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(hovered->item(QStringLiteral("unread")), &enter);
    // The shared clock moves on one second here, so every page built after this one sees the later
    // time too.
    kit().clock.advance(std::chrono::seconds(1));
    return page;
}

QWidget* settingsPage()
{
    auto* page = new QWidget;
    // Two layouts share the width equally (stretch 1 each), with 32 pixels between them.
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    outer->setSpacing(32);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left, 1);
    outer->addLayout(right, 1);
    Kit& k = kit();

    auto* general = new SettingsGroup(QStringLiteral("General"), QStringLiteral("A footer note under the card."));
    auto* shortcut = new SettingsRow(QStringLiteral("keyboard-duotone"), TilePaint::Peach, QStringLiteral("Shortcut"));
    // The chip takes its text and a function that returns an icon name.
    shortcut->setChip(QStringLiteral("Ctrl+D"), [] { return QStringLiteral("hand-grabbing-duotone"); });
    shortcut->setTrailing(new DSButton(QStringLiteral("Record"), {}, false, false, k.kit));
    general->addRow(shortcut);
    auto* sounds =
        new SettingsRow(QStringLiteral("speaker-high-duotone"), TilePaint::Mint, QStringLiteral("Pluck sound"),
                        QStringLiteral("Plays a short sound after each pluck, and a lower one when a page "
                                       "could not be read. The subtitle wraps onto as many lines as it "
                                       "needs."));
    sounds->setTrailing(new DSToggle(true, k.kit));
    general->addRow(sounds);
    auto* theme =
        new SettingsRow(QStringLiteral("circle-half-duotone"), TilePaint::Lavender, QStringLiteral("Appearance"));
    theme->setTrailing(segmented({{QStringLiteral("system"), QStringLiteral("System")},
                                  {QStringLiteral("light"), QStringLiteral("Light")},
                                  {QStringLiteral("dark"), QStringLiteral("Dark")}},
                                 QStringLiteral("system")));
    general->addRow(theme);
    QImage app(34, 34, QImage::Format_ARGB32);
    app.fill(Qt::transparent);
    {
        QPainter a(&app);
        a.setRenderHint(QPainter::Antialiasing);
        a.fillPath(Shapes::rounded(QRectF(1, 1, 32, 32), 8), QColor(0x2E, 0x7C, 0xF6));
    }
    auto* browser = new SettingsRow(QStringLiteral("globe-duotone"), TilePaint::Sky, QStringLiteral("Firefox"),
                                    QStringLiteral("An application's own image instead of a tile"));
    // The drawn 34-square image is shown in place of the coloured tile, with a toggle left off.
    browser->setImage(app);
    browser->setTrailing(new DSToggle(false, k.kit));
    general->addRow(browser);
    left->addWidget(general);

    auto* titleRow = new QWidget;
    auto* titleColumn = new QVBoxLayout(titleRow);
    titleColumn->setContentsMargins(4, 0, 4, 0);
    titleColumn->setSpacing(14);
    titleColumn->addWidget(new ExpandableTitle(QStringLiteral("A short title"), k.kit));
    const QString longTitle = QStringLiteral("How springs make interfaces feel alive: response, damping and the "
                                             "small overshoot that tells the eye a thing has weight, explained "
                                             "with many examples and interactive plots");
    titleColumn->addWidget(new ExpandableTitle(longTitle, k.kit));
    auto* open = new ExpandableTitle(longTitle, k.kit);
    // The same long title a second time, this time expanded, beside its collapsed copy above.
    open->setExpanded(true);
    titleColumn->addWidget(open);
    left->addWidget(titleRow);
    left->addStretch();

    // The sync card in its four states, each over an engine of its own: three over a simulated cloud that is never
    // reached, and the one state of this build, which reaches no cloud.
    const QDateTime now = k.clock.now();
    // One card state: whether sync is on, whether it is working, an optional problem, whether
    // anything has been received, and whether the engine gets a device.
    struct SyncState
    {
        bool on;
        bool working;
        std::optional<QString> problem;
        bool received;
        bool entitled = true;
    };
    // Off; on and idle with something received; on and working; on but not entitled, which carries
    // the not-entitled problem and gets no device.
    const SyncState syncStates[] = {{false, false, {}, false},
                                    {true, false, {}, true},
                                    {true, true, {}, false},
                                    {true, false, SyncEngine::notEntitledProblem(), false, false}};
    // Static, so the simulated cloud and its one device are made once and shared by the three
    // entitled engines, however often the page is built.
    static SimCloud cloud;
    static SimCloud::Device& device = cloud.addDevice(QStringLiteral("gallery"));
    for (const SyncState& state : syncStates) {
        // Each state gets its own defaults, so the sync setting can differ from card to card.
        auto* defaults = new Defaults(QString(), page);
        defaults->setValue(QLatin1String(SyncEngine::kSettingKey), state.on);
        auto* status = new SyncStatus(page);
        // Last synced two minutes before the fake clock's now; only the second state also shows
        // something received three hours back.
        status->setLastSynced(now.addSecs(-120));
        if (state.received)
            status->setLastReceived(now.addSecs(-3 * 3600));
        status->setWorking(state.working);
        status->setProblem(state.problem);
        // A single scheduler over the shared clock, built once and used by every engine.
        static FakeScheduler scheduler(k.clock);
        auto* engine = new SyncEngine(
            {*defaults, k.clock, scheduler, *status, QString(), state.entitled ? &device : nullptr}, page);
        // The engine stops on its way out and tells the status so: what it works over goes after it.
        defaults->setParent(engine);
        status->setParent(engine);
        right->addWidget(new SyncSettingsGroup(*defaults, *status, *engine, k.kit));
    }
    right->addStretch();
    // Fixed size for the page, since it is laid out by layouts and not drawn on a Sheet.
    page->resize(1180, 900);
    return page;
}

QWidget* accentsPage()
{
    constexpr double kRow = 46;
    // One kRow band per accent in Accents::kAll below the title area, plus a bottom margin.
    return new Sheet(QSize(760, int(70 + Accents::kAll.size() * kRow + kMargin)), [](QPainter& p, const Look& base) {
        title(p, base, QStringLiteral("Accents on the controls"));
        for (int i = 0; i < int(Accents::kAll.size()); ++i) {
            const AccentChoice accent = Accents::kAll[size_t(i)];
            // Each row gets its own Look with the page's scheme and that row's accent, so the
            // controls below show the accent in the current scheme.
            const Look look(base.scheme(), accent);
            const double y = 70 + i * kRow;
            caption(p, look, QRectF(kMargin, y, 110, 26), Accents::name(accent), DS::ink, 13, QFont::Bold);
            ToggleKnob::paint(p, QRectF(140, y + 2, DS::Style::toggle.width, DS::Style::toggle.height), look, 1,
                              DS::Style::toggle.knob);
            ToggleKnob::paint(p, QRectF(190, y + 2, DS::Style::toggle.width, DS::Style::toggle.height), look, 0,
                              DS::Style::toggle.knob);
            // The tick boxes here use a fixed 18 square, not DS::Style::tickBox.box.
            TickBox::paint(p, QRectF(250, y + 4, 18, 18), look, TickBox::State::On);
            TickBox::paint(p, QRectF(280, y + 4, 18, 18), look, TickBox::State::Mixed);
            TickBox::paint(p, QRectF(310, y + 4, 18, 18), look, TickBox::State::Off);
            paintButton(p, look, QRectF(350, y - 3, DSButton::contentWidth(QStringLiteral("Save"), {}), 32),
                        QStringLiteral("Save"), {}, true, 0, 1, false);
            paintButton(
                p, look,
                QRectF(430, y - 3, DSButton::contentWidth(QStringLiteral("Add link"), QStringLiteral("plus-bold")), 32),
                QStringLiteral("Add link"), QStringLiteral("plus-bold"), true, 0, 1, false);
            // The hex value of the switch track colour when on, for that accent, written beside
            // its row.
            caption(p, look, QRectF(570, y, 170, 26), Gallery::hex(ToggleKnob::trackColor(true, look)), DS::muted, 11);
        }
    });
}

} // namespace

void addControlPages(GalleryPages& pages)
{
    // Only the builder functions are stored, under the page names, and nothing is built here; each
    // page, and the kit() it uses, is made when its builder is first called.
    pages.append({QStringLiteral("controls-buttons"), buttonsPage});
    pages.append({QStringLiteral("controls-search"), searchPage});
    pages.append({QStringLiteral("controls-panes"), panesPage});
    pages.append({QStringLiteral("controls-settings"), settingsPage});
    pages.append({QStringLiteral("controls-accents"), accentsPage});
}
