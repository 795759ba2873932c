#include "ControlStage.h"
#include "design/Fonts.h"
#include "design/controls/DSButton.h"
#include "design/controls/DSToggle.h"
#include "design/controls/PlainButton.h"
#include "design/controls/PopIcon.h"
#include "design/controls/TickBox.h"
#include "support/RecordingNotice.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

double titleWidth(const QString& title)
{
    return QFontMetricsF(Fonts::rounded(DS::Type::body, QFont::DemiBold)).horizontalAdvance(title);
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private slots:
    // A button is as wide as its padding, icon and whole title, however long the title: a narrow container
    // never cuts it. Without an icon there is no leading gap.
    void buttonHugsItsWholeTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<double>("width");
        const QString longTitle = QStringLiteral("Export every link as an HTML bookmark file");
        QTest::newRow("title only") << QStringLiteral("Save") << QString() << 12 + titleWidth("Save") + 12;
        QTest::newRow("icon and title") << QStringLiteral("Sync now") << QStringLiteral("arrows-clockwise-duotone")
                                        << 12 + 16 + 6 + titleWidth("Sync now") + 12;
        QTest::newRow("long title") << longTitle << QString() << 12 + titleWidth(longTitle) + 12;
    }
    void buttonHugsItsWholeTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(double, width);
        ControlStage stage;
        QWidget container;
        auto* layout = new QHBoxLayout(&container);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* button = new DSButton(title, icon, false, false, stage.kit);
        layout->addWidget(button);
        layout->addStretch();
        container.resize(60, 40);
        container.show();
        QCOMPARE(button->height(), 32);
        QVERIFY(std::abs(button->width() - width) < 1);
    }

    // A stretching button takes all the width its container offers, and its label stays in the middle.
    void stretchingButtonFillsItsContainer()
    {
        ControlStage stage;
        QWidget container;
        auto* layout = new QHBoxLayout(&container);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* button = new DSButton(QStringLiteral("Import"), {}, true, true, stage.kit);
        layout->addWidget(button);
        container.resize(400, 40);
        container.show();
        QCOMPARE(button->width(), 400);
        // The text's ink lies around the middle: the first and last columns holding the on-fill colour.
        const QImage image = renderOf(*button);
        const QRgb ink = stage.look().onAccent().rgb();
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 8; y < 24; ++y) {
                if (near(image.pixel(x, y), ink, 40)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
        }
        QVERIFY(first > 0);
        QVERIFY(std::abs((first + last) / 2.0 - 200) < 3);
    }

    // Each click runs the action once; a disabled button blocks it; Space on a focused button presses it.
    void buttonRunsItsActionOncePerClick()
    {
        ControlStage stage;
        DSButton button(QStringLiteral("Sync now"), QStringLiteral("arrows-clockwise-duotone"), false, false,
                        stage.kit);
        button.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(clicked.size(), 1);
        button.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.size(), 2);
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(button.text(), QStringLiteral("Sync now"));
    }

    // The primary style fills with the accent and writes in its on-fill colour; the secondary style is the
    // card colour inside a border, in both appearances.
    void buttonStylesPaintTheirColours_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("accent");
        QTest::newRow("primary acid light") << true << false << QStringLiteral("acid");
        QTest::newRow("primary plum dark") << true << true << QStringLiteral("plum");
        QTest::newRow("secondary light") << false << false << QStringLiteral("acid");
        QTest::newRow("secondary dark") << false << true << QStringLiteral("ink");
    }
    void buttonStylesPaintTheirColours()
    {
        QFETCH(bool, primary);
        QFETCH(bool, dark);
        QFETCH(QString, accent);
        ControlStage stage;
        stage.defaults.setValue(Accents::kKey, accent);
        stage.setDark(dark);
        DSButton button(QStringLiteral("Go"), {}, primary, false, stage.kit);
        button.resize(button.sizeHint());
        const QImage image = renderOf(button);
        const Look look = stage.look();
        const QColor fill = primary ? look.accentFill() : look(DS::card);
        QVERIFY(near(image.pixel(5, 16), fill.rgb()));
        if (!primary)
            QVERIFY(near(image.pixel(0, 16), look(DS::border).rgb()));
    }

    // A click flips the switch and says so; Space flips it too; a click on the track's rounded-off corner,
    // outside the capsule, does nothing.
    void toggleFlipsOnClicksInsideItsCapsule()
    {
        ControlStage stage;
        DSToggle toggle(false, stage.kit);
        toggle.show();
        QCOMPARE(toggle.size(), QSize(38, 22));
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(19, 11));
        QVERIFY(toggle.isOn());
        QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(toggle.isOn());
        toggle.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&toggle, Qt::Key_Space);
        QVERIFY(!toggle.isOn());
        QCOMPARE(toggled.size(), 2);
    }

    // The knob travels on its spring (response 0.3 s, damping 0.68), overshooting a little before it settles;
    // with motion reduced it jumps.
    void toggleKnobSpringsOrJumps()
    {
        for (const bool reduced : {false, true}) {
            ControlStage stage(reduced);
            DSToggle toggle(false, stage.kit);
            toggle.click();
            if (reduced) {
                QCOMPARE(toggle.position(), 1.0);
                continue;
            }
            QCOMPARE(toggle.position(), 0.0);
            const MotionCurve spring = MotionCurve::spring(0.3, 0.68);
            double peak = 0;
            for (int ms = 10; ms <= 600; ms += 10) {
                stage.step(10ms);
                QVERIFY(std::abs(toggle.position() - spring.valueAt(ms / 1000.0)) < 0.0011);
                peak = std::max(peak, toggle.position());
            }
            QVERIFY(peak > 1.01);
            QCOMPARE(toggle.position(), 1.0);
        }
    }

    // Held down, the knob widens from 18 to 22 over 0.16 s; with motion reduced it stays 18.
    void toggleKnobWidensWhileHeld()
    {
        for (const bool reduced : {false, true}) {
            ControlStage stage(reduced);
            DSToggle toggle(false, stage.kit);
            toggle.show();
            QTest::mousePress(&toggle, Qt::LeftButton, {}, QPoint(19, 11));
            stage.step(160ms);
            QCOMPARE(toggle.knobWidth(), reduced ? 18.0 : 22.0);
            QTest::mouseRelease(&toggle, Qt::LeftButton, {}, QPoint(19, 11));
            stage.step(160ms);
            QCOMPARE(toggle.knobWidth(), 18.0);
        }
    }

    // On, the track is the acid green 0xA5CC1E with the acid accent (also when the setting is absent or names
    // no accent) and the accent's fill with any other; off, it is the same grey pair for every accent.
    void toggleTrackColours_data()
    {
        QTest::addColumn<QVariant>("accent");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("on");
        QTest::addColumn<QRgb>("off");
        const QRgb acid = qRgb(165, 204, 30);
        const QRgb plum = Accents::colors(AccentChoice::Plum).fill.resolve(ColorScheme::Light).rgb();
        const QRgb plumDark = Accents::colors(AccentChoice::Plum).fill.resolve(ColorScheme::Dark).rgb();
        QTest::newRow("acid") << QVariant(QStringLiteral("acid")) << false << acid << qRgb(0xD6, 0xD5, 0xCD);
        QTest::newRow("absent") << QVariant() << true << acid << qRgb(0x3A, 0x3B, 0x38);
        QTest::newRow("no accent's name")
            << QVariant(QStringLiteral("Acid ")) << false << acid << qRgb(0xD6, 0xD5, 0xCD);
        QTest::newRow("plum light") << QVariant(QStringLiteral("plum")) << false << plum << qRgb(0xD6, 0xD5, 0xCD);
        QTest::newRow("plum dark") << QVariant(QStringLiteral("plum")) << true << plumDark << qRgb(0x3A, 0x3B, 0x38);
    }
    void toggleTrackColours()
    {
        QFETCH(QVariant, accent);
        QFETCH(bool, dark);
        QFETCH(QRgb, on);
        QFETCH(QRgb, off);
        ControlStage stage;
        if (accent.isValid())
            stage.defaults.setValue(Accents::kKey, accent);
        stage.setDark(dark);
        DSToggle toggle(true, stage.kit);
        // Beside the knob: the track's own colour.
        QVERIFY(near(renderOf(toggle).pixel(8, 11), on));
        toggle.setOn(false);
        stage.step(1s);
        QVERIFY(near(renderOf(toggle).pixel(30, 11), off));
    }

    // Copy clears the clipboard, leaves only the text on it as plain text (an empty text too) and confirms
    // with the notice "Copied" and the copy icon, without Undo.
    void copyButtonCopiesAndConfirms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("an address") << QStringLiteral("https://example.com/a?b=1");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b>");
    }
    void copyButtonCopiesAndConfirms()
    {
        QFETCH(QString, text);
        RecordingNotice notice;
        auto* before = new QMimeData;
        before->setHtml(QStringLiteral("<i>old</i>"));
        before->setText(QStringLiteral("old"));
        QGuiApplication::clipboard()->setMimeData(before);

        CopyButton button(text, notice);
        button.show();
        QCOMPARE(button.text(), QStringLiteral("Copy"));
        QTest::mouseClick(&button, Qt::LeftButton);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), text);
        QVERIFY(!data->hasHtml());
        QCOMPARE(notice.shown.size(), 1);
        QCOMPARE(notice.shown[0].icon, QStringLiteral("copy-duotone"));
        QCOMPARE(notice.shown[0].text, QStringLiteral("Copied"));
        QVERIFY(!notice.shown[0].undo);
    }

    // The icon pops (0.8, then springing back to 1) only on a change from inactive to active: not when made
    // active, not when leaving, and never with motion reduced.
    void popIconPopsOnlyWhenBecomingActive()
    {
        ControlStage stage;
        PopIcon born(QStringLiteral("rows-duotone"), true, stage.kit);
        QCOMPARE(born.scale(), 1.0);
        born.setOn(false);
        QCOMPARE(born.scale(), 1.0);
        born.setOn(true);
        QCOMPARE(born.scale(), 0.8);
        stage.step(100ms);
        QVERIFY(born.scale() > 0.8 && born.scale() < 1.05);
        stage.step(2s);
        QCOMPARE(born.scale(), 1.0);

        ControlStage reduced(true);
        PopIcon still(QStringLiteral("rows-duotone"), false, reduced.kit);
        still.setOn(true);
        QCOMPARE(still.scale(), 1.0);
    }

    // The box is 18 points but answers clicks 6 points around it; it keeps no state, only reports clicks.
    void tickBoxAnswersAroundItsBox_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("middle") << QPoint(15, 15);
        QTest::newRow("5 points left of the box") << QPoint(1, 15);
        QTest::newRow("5 points below the box") << QPoint(15, 29);
        QTest::newRow("outer corner") << QPoint(1, 1);
    }
    void tickBoxAnswersAroundItsBox()
    {
        QFETCH(QPoint, at);
        ControlStage stage;
        TickBox box(TickBox::State::Off, stage.kit);
        box.show();
        QCOMPARE(box.size(), QSize(30, 30));
        QCOMPARE(box.boxRect(), QRectF(6, 6, 18, 18));
        QCOMPARE(TickBox::hitArea(QRectF(100, 10, 18, 18)), QRectF(94, 4, 30, 30));
        QSignalSpy clicked(&box, &QAbstractButton::clicked);
        QTest::mouseClick(&box, Qt::LeftButton, {}, at);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(box.state(), TickBox::State::Off);
    }

    // Off: a card-coloured box with a border outline; on: the accent fill with a checkmark in the on-fill
    // colour; mixed: the accent fill with a short bar.
    void tickBoxPaintsItsStates_data()
    {
        QTest::addColumn<TickBox::State>("state");
        QTest::addColumn<bool>("dark");
        QTest::newRow("off light") << TickBox::State::Off << false;
        QTest::newRow("off dark") << TickBox::State::Off << true;
        QTest::newRow("on") << TickBox::State::On << false;
        QTest::newRow("mixed") << TickBox::State::Mixed << true;
    }
    void tickBoxPaintsItsStates()
    {
        QFETCH(TickBox::State, state);
        QFETCH(bool, dark);
        const Look look(dark ? ColorScheme::Dark : ColorScheme::Light, AccentChoice::Ultramarine);
        QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            TickBox::paint(painter, QRectF(0, 0, 18, 18), look, state);
        }
        const QRgb fill = state == TickBox::State::Off ? look(DS::card).rgb() : look.accentFill().rgb();
        const QRgb edge = state == TickBox::State::Off ? look(DS::border).rgb() : look.accentFill().rgb();
        QVERIFY(near(image.pixel(9, 2), fill));     // inside the edge, above any mark
        QVERIFY(near(image.pixel(9, 0), edge, 40)); // the 1.5-point edge
        const QRgb middle = image.pixel(9, 9);
        if (state == TickBox::State::Off)
            QVERIFY(near(middle, fill));
        if (state == TickBox::State::Mixed) {
            QVERIFY(near(middle, look.onAccent().rgb(), 40));
            QVERIFY(near(image.pixel(9, 6), fill)); // the bar is only 2 high
            QVERIFY(near(image.pixel(3, 9), fill)); // and 9 wide
        }
        if (state == TickBox::State::On)
            QVERIFY(near(image.pixel(8, 11), look.onAccent().rgb(), 60)); // on the checkmark's stroke
    }

    // From on to mixed the fill stays while the checkmark leaves and the bar comes in, on the place spring;
    // with motion reduced the same change still eases, over 0.15 s.
    void tickBoxAnimatesEvenWithMotionReduced()
    {
        for (const bool reduced : {false, true}) {
            ControlStage stage(reduced);
            TickBox box(TickBox::State::On, stage.kit);
            box.setState(TickBox::State::Mixed);
            stage.step(60ms);
            const TickBox::Marks mid = box.marks();
            QCOMPARE(mid.fill, 1.0);
            QVERIFY(mid.check > 0 && mid.check < 1);
            QVERIFY(mid.bar > 0 && mid.bar < 1);
            stage.step(reduced ? 90ms : 2s);
            QCOMPARE(box.marks().check, 0.0);
            QCOMPARE(box.marks().bar, 1.0);
        }
    }
};

QTEST_MAIN(TestControls)
#include "TestControls.moc"
