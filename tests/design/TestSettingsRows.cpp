#include "ControlStage.h"
#include "design/Fonts.h"
#include "design/TextLines.h"
#include "design/controls/DSSegmented.h"
#include "design/controls/DSToggle.h"
#include "design/controls/ExpandableTitle.h"
#include "design/controls/PlainButton.h"
#include "design/controls/SettingsGroup.h"
#include "design/controls/SettingsRow.h"
#include "support/Part.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// A page of one group in a column of a fixed width, laid out.
struct Page
{
    QWidget page;
    SettingsGroup* group;

    Page(const QString& footer, int rows, int width = 560)
    {
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        group = new SettingsGroup(QStringLiteral("Library"), footer);
        for (int i = 0; i < rows; ++i) {
            auto* row = new SettingsRow(QStringLiteral("tray-duotone"), TilePaint::Sky,
                                        QStringLiteral("Setting %1").arg(i + 1));
            auto* control = new QWidget;
            control->setFixedSize(38, 22);
            row->setTrailing(control);
            group->addRow(row);
        }
        layout->addWidget(group);
        layout->addStretch();
        page.resize(width, 800);
        page.show();
    }
};

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word");
    return list.join(QLatin1Char(' '));
}

} // namespace

class TestSettingsRows : public QObject
{
    Q_OBJECT
private slots:
    // n rows show n − 1 separators: the first row of a card has no line at its top, every later row one line
    // of `rowLine` across its full width.
    void rowsAreSeparatedByHairlines_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void rowsAreSeparatedByHairlines()
    {
        QFETCH(int, rows);
        ControlStage stage;
        Page page({}, rows);
        int lines = 0;
        const QRgb rowLine = stage.look()(DS::rowLine).rgb();
        for (SettingsRow* row : page.group->rows()) {
            const QImage image = renderOf(*row);
            const bool line = near(image.pixel(200, 0), rowLine, 1) && near(image.pixel(2, 0), rowLine, 1);
            QCOMPARE(line, row->showsSeparator());
            lines += line;
        }
        QCOMPARE(lines, rows - 1);
        QVERIFY(page.group->rows().first()->first());
    }

    // A row with only a title is 60 high (13 + the 34-point badge + 13) with its control centred; a long
    // subtitle wraps and the row grows, its control staying centred.
    void longSubtitleWrapsAndTheRowGrows()
    {
        ControlStage stage;
        Page page({}, 2);
        SettingsRow* plain = page.group->rows()[0];
        SettingsRow* wordy = page.group->rows()[1];
        QCOMPARE(plain->height(), 60);
        QCOMPARE(plain->trailing()->geometry().top(), (60 - 22) / 2);
        QCOMPARE(plain->trailing()->geometry().right() + 1, plain->width() - 16);
        wordy->setSubtitle(words(80));
        QTRY_VERIFY(wordy->height() > 100);
        QVERIFY(std::abs(wordy->trailing()->geometry().top() + 11 - wordy->height() / 2.0) <= 1);
        QCOMPARE(wordy->heightForWidth(wordy->width()), wordy->height());
    }

    // A screen reader finds a row's status line as a label over the place it is drawn, following each change,
    // and hears it with the row's control the keyboard reaches; a segment's own help stays its own.
    void statusLineIsRead()
    {
        ControlStage stage;
        Page page({}, 1);
        SettingsRow* row = page.group->rows().first();
        auto* controls = new QWidget;
        auto* toggle = new DSToggle(true, stage.kit);
        auto* segments = new DSSegmented({{"ai", "On-device model"}, {"site", "Website"}}, "site", stage.kit, controls);
        segments->setHelps({{"ai", "Sort with the model"}});
        auto* line = new QHBoxLayout(controls);
        line->addWidget(segments);
        line->addWidget(toggle);
        row->setTrailing(controls);
        const auto lineOf = [row] { return row->findChild<QWidget*>(QStringLiteral("statusLine")); };
        QVERIFY(lineOf() && lineOf()->isHidden());

        row->setSubtitle(QStringLiteral("Up to date · checked now"));
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(lineOf());
        QCOMPARE(spoken->role(), QAccessible::StaticText);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Up to date · checked now"));
        QVERIFY(lineOf()->isVisible());
        QVERIFY(row->rect().contains(lineOf()->geometry()));
        const auto described = [](QObject* control) {
            return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
        };
        QCOMPARE(described(toggle), QStringLiteral("Up to date · checked now"));
        QCOMPARE(described(segments->item("site")), QStringLiteral("Up to date · checked now"));
        QCOMPARE(described(segments->item("ai")), QStringLiteral("Sort with the model"));

        row->setSubtitle(QStringLiteral("example.com refused the user name or app password."));
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("example.com refused the user name or app password."));
        QCOMPARE(described(toggle), QStringLiteral("example.com refused the user name or app password."));
        row->setSubtitle(QString());
        QVERIFY(lineOf()->isHidden());
        QCOMPARE(described(toggle), QString());
    }

    // A group ends right under its card (plus its 22 below); a footer sits 8 + 2 under the card.
    void groupLaysOutTitleCardAndFooter_data()
    {
        QTest::addColumn<QString>("footer");
        QTest::newRow("no footer") << QString();
        QTest::newRow("footer") << QStringLiteral("Uses your own iCloud. Brambin has no servers.");
    }
    void groupLaysOutTitleCardAndFooter()
    {
        QFETCH(QString, footer);
        ControlStage stage;
        Page page(footer, 2);
        const QRect card = part<QWidget>(*page.group, "groupCard")->geometry();
        QCOMPARE(card.height(), 120);
        const QWidget* shownFooter = page.group->findChild<QWidget*>("groupFooter");
        if (footer.isEmpty()) {
            QCOMPARE(page.group->height(), card.bottom() + 1 + 22);
            QVERIFY(!shownFooter);
        } else {
            QCOMPARE(shownFooter->geometry().top(), card.bottom() + 1 + 8 + 2);
            QCOMPARE(page.group->height(), shownFooter->geometry().bottom() + 1 + 22);
        }
        QVERIFY(card.top() >= 8);
    }

    // The chip shows the menu-bar icon asked for at paint time, so a change of that choice shows at once.
    void chipFollowsTheMenuBarIcon()
    {
        ControlStage stage;
        QString icon = QStringLiteral("hand-grabbing-duotone");
        SettingsRow row(QStringLiteral("keyboard-duotone"), TilePaint::Peach, QStringLiteral("Shortcut"));
        row.setChip(QStringLiteral("Ctrl+D"), [&icon] { return icon; });
        row.resize(500, 60);
        const QImage grab = renderOf(row);
        icon = QStringLiteral("fish-simple-duotone");
        QVERIFY(renderOf(row) != grab);
    }

    // One or two lines show no button; four lines show three and "View more", then all and "View less", and
    // back.
    void expandableTitleOffersMoreOnlyWhenCut()
    {
        ControlStage stage;
        const double line = QFontMetricsF(Fonts::rounded(DS::Type::title, QFont::ExtraBold)).height() + 1;

        ExpandableTitle title(QStringLiteral("Short title"), stage.kit);
        title.resize(300, title.heightForWidth(300));
        title.show();
        QVERIFY(!title.button()->isVisible());

        // Four lines: each word fills most of a line.
        QFontMetricsF metrics(Fonts::rounded(DS::Type::title, QFont::ExtraBold));
        const QString four = QStringLiteral("Alpha Bravo Charlie Delta");
        const int width = int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Charlie")) + 4));
        title.setText(four);
        title.resize(width, title.heightForWidth(width));
        QCOMPARE(title.fullHeight(width), 4 * line);
        QCOMPARE(title.shownHeight(width), 3 * line);
        QVERIFY(title.button()->isVisible());
        QCOMPARE(title.button()->text(), QStringLiteral("View more"));

        // The height eases out over 0.2 s: midway it is between three and four lines.
        QTest::mouseClick(title.button(), Qt::LeftButton);
        QVERIFY(title.expanded());
        QCOMPARE(title.shownHeight(width), 4 * line);
        QCOMPARE(title.button()->text(), QStringLiteral("View less"));
        QCOMPARE(title.revealedHeight(width), 3 * line);
        stage.step(100ms);
        QVERIFY(title.revealedHeight(width) > 3 * line && title.revealedHeight(width) < 4 * line);
        stage.step(100ms);
        QCOMPARE(title.revealedHeight(width), 4 * line);
        QCOMPARE(title.heightForWidth(width), int(std::ceil(4 * line + 6 + title.button()->sizeHint().height())));

        QTest::mouseClick(title.button(), Qt::LeftButton);
        QVERIFY(!title.expanded());
        QCOMPARE(title.shownHeight(width), 3 * line);
        stage.step(200ms);
        QCOMPARE(title.revealedHeight(width), 3 * line);
    }

    // A long title's lines are laid out aside: the click unfolds it once they are in, to the height of every
    // line; lines laid out for a text that changed meanwhile unfold nothing.
    void longTitleUnfoldsOnceItsLinesAreIn()
    {
        ControlStage stage;
        const QFont font = Fonts::rounded(DS::Type::title, QFont::ExtraBold);
        const double line = QFontMetricsF(font).height() + 1;
        const QString huge(20'000, u'm');
        const int width = 300;
        ExpandableTitle title(huge, stage.kit);
        title.resize(width, title.heightForWidth(width));
        title.show();
        const auto linesIn = [] {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        };

        QTest::mouseClick(title.button(), Qt::LeftButton);
        linesIn();
        QVERIFY(title.expanded());
        QCOMPARE(title.button()->text(), QStringLiteral("View less"));
        stage.step(200ms);
        const qsizetype lines = TextLines::breaks(huge, font, width, -1).lines.size();
        QVERIFY(lines > 100);
        QCOMPARE(title.revealedHeight(width), lines * line);
        QCOMPARE(title.heightForWidth(width), int(std::ceil(lines * line + 6 + title.button()->sizeHint().height())));

        title.setExpanded(false);
        title.setText(huge + QStringLiteral("n"));
        QTest::mouseClick(title.button(), Qt::LeftButton);
        title.setText(QString(30'000, u'w'));
        linesIn();
        QVERIFY(!title.expanded());
        QCOMPARE(title.button()->text(), QStringLiteral("View more"));
        QCOMPARE(title.heightForWidth(width), int(std::ceil(3 * line + 6 + title.button()->sizeHint().height())));
    }
};

QTEST_MAIN(TestSettingsRows)
#include "TestSettingsRows.moc"
