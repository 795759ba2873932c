/*
 * Builds gallery pages that show the onboarding window at a fixed step and in particular states.
 * Each registered factory makes a SetupPage, which owns a SetupFixture and a Motion and builds an
 * OnboardingView over the fixture's services. The view gets a fixed 64-character access key and
 * drawn disc icons for browsers. An optional prepare callback then drives the fixture or the view
 * into the state the page name describes. Helpers make the icons, build bookmark sources and
 * answer the access probes a refresh leaves pending.
 */
#include "Gallery.h"
#include "capture/ShortcutRecorder.h"
#include "motion/Motion.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/SetupFixture.h"
#include "settings/AISettings.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// A browser icon for the pages: a coloured disc with a letter, as an icon theme would give one.
QIcon discIcon(QColor colour, QChar letter)
{
    // Draws a 56-pixel disc centred in a transparent 64 × 64 pixmap, with the letter over it in
    // bold white at 30 pixels.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4, 4, 56, 56));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

QIcon browserIcon(const QString& id)
{
    // Ids not matched here fall through to an empty QIcon.
    if (id == QLatin1String("com.google.Chrome"))
        return discIcon(QColor(0x4285F4), u'C');
    if (id == QLatin1String("org.mozilla.firefox"))
        return discIcon(QColor(0xE66000), u'F');
    if (id == QLatin1String("com.brave.Browser"))
        return discIcon(QColor(0xFB542B), u'B');
    if (id == QLatin1String("com.microsoft.edgemac"))
        return discIcon(QColor(0x0C8484), u'E');
    return {}; // Vivaldi: no icon found
}

// Builds a source with count bookmarks whose URLs and titles are numbered from 0 and whose folders
// cycle through the list; for example, 10 bookmarks over two folders alternate between them.
// folders must hold at least one name, because its size is the modulus.
BookmarkSource source(const QString& id, const QString& name, int count, const QStringList& folders)
{
    BookmarkSource s{id, name};
    for (int i = 0; i < count; ++i)
        s.bookmarks << ImportedBookmark{QStringLiteral("https://%1.example/%2").arg(name.toLower()).arg(i),
                                        QStringLiteral("Page %1").arg(i),
                                        folders.value(i % folders.size()),
                                        {}};
    return s;
}

// The setup window on a step, over a fixture of its own that the page keeps alive, drawn as the desktop's
// dark appearance asks (it stays light).
class SetupPage : public QWidget
{
public:
    using Prepare = std::function<void(SetupFixture&, OnboardingView&)>;

    // The constructor sets animations off in the fixture's defaults, replaces the model's set-up
    // text and access key with the fixed key, builds the view at the given step and only then runs
    // prepare.
    SetupPage(int step, const Prepare& prepare)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_fixture.h.defaults.setValue(QStringLiteral("animations"), false);
        OnboardingModel::Services model = m_fixture.modelServices();
        // The real set-up texts, with a key of the real length.
        const QString key(64, QLatin1Char('7'));
        // The set-up texts and the access key both come from the same key, captured by value, so
        // every snippet shows that key.
        model.setupText = [key](const QString& id) { return AISettings::snippet(id, key); };
        model.accessKey = [key] { return key; };
        // The view receives the fixture's capture, notice and clock and the page's own Motion, so
        // all of them must outlive it. browserIcon supplies the browser icons.
        auto* view = new OnboardingView({.model = model,
                                         .capture = *m_fixture.h.capture,
                                         .notice = m_fixture.h.notice,
                                         .motion = m_motion,
                                         .clock = m_fixture.h.clock,
                                         .appIcon = browserIcon},
                                        step, this);
        column->addWidget(view);
        // prepare runs once the view is built and in the layout, so it can act on both the view
        // and the fixture behind it.
        if (prepare)
            prepare(m_fixture, *view);
    }
    ~SetupPage() override
    {
        // The window goes before the fixture it works on.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }
    QSize sizeHint() const override { return {OnboardingView::kWidth, OnboardingView::kHeight}; }

private:
    // m_fixture is declared before m_motion, so it is constructed first and m_motion can bind to
    // its defaults.
    SetupFixture m_fixture;
    Motion m_motion{m_fixture.h.defaults};
};

void answerProbe(SetupFixture& f, const OnboardingModel::AccessReport& report)
{
    // The pending probes are taken out of the fixture before they are answered, so the list is
    // empty afterwards and every taken probe gets the same report.
    for (auto& probe : std::exchange(f.probes, {}))
        probe.done(report);
}

void page(GalleryPages& pages, const QString& name, int step, SetupPage::Prepare prepare = {})
{
    // Step and prepare are captured by value, so each call of the factory builds a fresh page with
    // its own fixture.
    pages.append({QStringLiteral("setup-") + name, [step, prepare] { return new SetupPage(step, prepare); }});
}

} // namespace

void addOnboardingPages(GalleryPages& pages)
{
    using State = BrowserAccess::State;
    page(pages, QStringLiteral("welcome"), OnboardingModel::Welcome);
    page(pages, QStringLiteral("shortcut-waiting"), OnboardingModel::Shortcut);
    page(pages, QStringLiteral("shortcut-tested"), OnboardingModel::Shortcut,
         [](SetupFixture& f, OnboardingView&) { f.onboarding->shortcutPressed(); });
    page(pages, QStringLiteral("shortcut-recording"), OnboardingModel::Shortcut,
         [](SetupFixture&, OnboardingView& view) { view.recorder().start([](bool) {}); });
    page(pages, QStringLiteral("shortcut-changed"), OnboardingModel::Shortcut, [](SetupFixture& f, OnboardingView&) {
        f.h.capture->setShortcut(1, 0x1000 | 0x800 | 0x200 | 0x100, QStringLiteral("S"));
    });
    // These prepare callbacks set the fixture's hot-key flags and shortcut so the Shortcut step
    // shows a particular variant: assigned by the desktop, unavailable, or unavailable but
    // bindable to a command.
    page(pages, QStringLiteral("shortcut-desktop"), OnboardingModel::Shortcut, [](SetupFixture& f, OnboardingView&) {
        f.h.hotKey.byDesktop = true;
        f.h.hotKey.configurable = true;
        f.h.hotKey.assign({"Ctrl", "Shift", "D"});
    });
    page(pages, QStringLiteral("shortcut-command"), OnboardingModel::Shortcut, [](SetupFixture& f, OnboardingView&) {
        f.h.hotKey.available = false;
        f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
    });
    page(pages, QStringLiteral("shortcut-command-gnome"), OnboardingModel::Shortcut,
         [](SetupFixture& f, OnboardingView&) {
             f.h.hotKey.available = false;
             f.h.hotKey.commandBindable = true;
             f.h.capture->setShortcut(2, 0x100, QStringLiteral("D"));
         });
    // Each access page sets the installed browsers, starts a refresh and then answers the probe
    // that refresh raised. The order matters, because answerProbe only reaches probes that are
    // already pending.
    page(pages, QStringLiteral("access-off"), OnboardingModel::Access, [](SetupFixture& f, OnboardingView& view) {
        f.installed = {{QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}};
        view.model().refreshAccess(false);
        answerProbe(f, {{{QStringLiteral("org.mozilla.firefox"), State::Allowed}}, false});
    });
    page(pages, QStringLiteral("access-restart"), OnboardingModel::Access, [](SetupFixture& f, OnboardingView& view) {
        f.installed = {{QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome")},
                       {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}};
        view.model().refreshAccess(true);
        answerProbe(f, {{{QStringLiteral("org.mozilla.firefox"), State::Allowed}}, true, true});
    });
    page(pages, QStringLiteral("access-five"), OnboardingModel::Access, [](SetupFixture& f, OnboardingView& view) {
        f.installed = {{QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome")},
                       {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave")},
                       {QStringLiteral("com.microsoft.edgemac"), QStringLiteral("Edge")},
                       {QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("Vivaldi")},
                       {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")}};
        view.model().refreshAccess(false);
        answerProbe(f, {{{QStringLiteral("com.google.Chrome"), State::Allowed},
                         {QStringLiteral("com.brave.Browser"), State::Allowed}},
                        true});
    });
    page(pages, QStringLiteral("import-looking"), OnboardingModel::Import);
    // Shared prepare: two sources, one with 10 bookmarks in two folders and one with 5 in a single
    // folder. The import-imported and done pages reuse it.
    const auto sources = [](SetupFixture&, OnboardingView& view) {
        view.model().setSources(
            {source(QStringLiteral("com.google.Chrome"), QStringLiteral("Chrome"), 10,
                    {QStringLiteral("Design"), QStringLiteral("Recipes")}),
             source(QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), 5, {QStringLiteral("Travel")})});
    };
    page(pages, QStringLiteral("import-sources"), OnboardingModel::Import, sources);
    page(pages, QStringLiteral("import-many"), OnboardingModel::Import, [](SetupFixture&, OnboardingView& view) {
        QList<BookmarkSource> many;
        // Seven sources of three bookmarks each, with ids built from the lower-cased name.
        for (const QString name : {"Chrome", "Chromium", "Brave", "Edge", "Vivaldi", "Opera", "Firefox"})
            many << source(QStringLiteral("org.example.") + name.toLower(), name, 3, {QStringLiteral("Work")});
        view.model().setSources(many);
    });
    page(pages, QStringLiteral("import-imported"), OnboardingModel::Import,
         [sources](SetupFixture& f, OnboardingView& view) {
             sources(f, view);
             // Toggles the second source's pick by its id, then takes the model's primary action.
             view.model().togglePick(QStringLiteral("org.mozilla.firefox"));
             view.model().primary();
         });
    page(pages, QStringLiteral("agents-none"), OnboardingModel::Agents);
    page(pages, QStringLiteral("agents-chosen"), OnboardingModel::Agents, [](SetupFixture&, OnboardingView& view) {
        view.model().chooseAgent(QStringLiteral("code"));
        view.model().copySetup();
    });
    // The Done page is reached with the shortcut tested, the sources imported and an agent chosen,
    // while done-skipped shows the same step with none of these.
    page(pages, QStringLiteral("done"), OnboardingModel::Done, [sources](SetupFixture& f, OnboardingView& view) {
        f.onboarding->shortcutPressed();
        sources(f, view);
        view.model().importPicked();
        view.model().chooseAgent(QStringLiteral("code"));
    });
    page(pages, QStringLiteral("done-skipped"), OnboardingModel::Done);
}
