#include "viewer/ViewerModel.h"

#include "base/Clock.h"
#include "base/HostText.h"
#include "design/Metrics.h"
#include "store/Notice.h"
#include "store/Workspace.h"
#include "viewer/ProgressReceiver.h"
#include "viewer/RuleInterceptor.h"
#include "viewer/ViewerEngine.h"
#include "viewer/ViewerPage.h"
#include "viewing/Blocker.h"
#include "viewing/LoadFailure.h"
#include "viewing/NavigationPolicy.h"
#include "viewing/ReadingProgress.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <tuple>

namespace {

// The reader page's colours and corners as the custom properties of its stylesheet: the light appearance's,
// then the dark one's. Links and quote marks take the acid accent whichever accent is chosen.
QString readerTheme()
{
    const auto css = [](const ColorPair& pair, bool dark) {
        const quint32 rgb = (dark ? pair.dark : pair.light) & 0xFFFFFFu;
        const float opacity = dark ? pair.darkOpacity : pair.lightOpacity;
        if (opacity < 1) {
            QString alpha = QString::number(double(opacity));
            if (alpha.startsWith(QLatin1String("0.")))
                alpha.remove(0, 1);
            return QStringLiteral("rgba(%1,%2,%3,%4)").arg(rgb >> 16).arg((rgb >> 8) & 0xFF).arg(rgb & 0xFF).arg(alpha);
        }
        return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
    };
    const AccentColors& acid = Accents::colors(AccentChoice::Acid);
    const std::pair<const char*, ColorPair> both[] = {{"bg", DS::window},   {"ink", DS::ink},   {"body", DS::body},
                                                      {"muted", DS::muted}, {"line", DS::line}, {"link", acid.color}};
    QString light, dark;
    for (const auto& [name, pair] : both) {
        light += QStringLiteral("--%1:%2;").arg(QLatin1String(name), css(pair, false));
        dark += QStringLiteral("--%1:%2;").arg(QLatin1String(name), css(pair, true));
    }
    light += QStringLiteral("--mark:%1;--code:%2;--media-radius:%3px;--code-radius:%4px")
                 .arg(css(acid.fill, false), css(DS::readerCode, false))
                 .arg(DS::Radius::keycap)
                 .arg(DS::Radius::barButton);
    dark.chop(1);
    return QStringLiteral(":root{") + light + QStringLiteral("}@media (prefers-color-scheme:dark){:root{") + dark +
           QStringLiteral("}}");
}

// The engine's bundled channel library, then the progress script that uses it.
QString progressScript()
{
    static const QString source = [] {
        QString text;
        for (const char* path : {":/qtwebchannel/qwebchannel.js", ":/viewer/ReadingProgress.js"}) {
            QFile file(QString::fromLatin1(path));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
        }
        return text;
    }();
    return source;
}

// Parses a copy of the document, so the page the user sees is left as it is; the value is the article as
// JSON text, or null when there is none.
constexpr QLatin1StringView kExtract{
    "\n;(function () {"
    " var a = new Readability(document.cloneNode(true)).parse();"
    " if (!a || !a.content) return null;"
    " return JSON.stringify({title: a.title || document.title, byline: a.byline || null,"
    " content: a.content, length: a.length || 0});"
    "})()"};

// What the two guards below share: whether an address runs a script, the address of a link (HTML's href or
// SVG's xlink:href), and the listeners that cancel a click on such a link or a form sent to one.
#define BRAMBIN_SCRIPT_LINK_CHECKS                                                                                     \
    " function scripted(address) {"                                                                                    \
    "  try { return new URL(address, document.baseURI).protocol === 'javascript:'; } catch (e) { return false; }"      \
    " }"                                                                                                               \
    " function address(node) {"                                                                                        \
    "  if (node.nodeType !== 1 || (node.localName !== 'a' && node.localName !== 'area')) return null;"                 \
    "  if (node.hasAttribute('href')) return node.getAttribute('href');"                                               \
    "  var xlink = 'http://www.w3.org/1999/xlink';"                                                                    \
    "  return node.hasAttributeNS(xlink, 'href') ? node.getAttributeNS(xlink, 'href') : null;"                         \
    " }"                                                                                                               \
    " function link(event) {"                                                                                          \
    "  var path = event.composedPath();"                                                                               \
    "  for (var i = 0; i < path.length; i++) {"                                                                        \
    "   var target = address(path[i]);"                                                                                \
    "   if (target !== null) {"                                                                                        \
    "    if (scripted(target)) event.preventDefault();"                                                                \
    "    return;"                                                                                                      \
    "   }"                                                                                                             \
    "  }"                                                                                                              \
    " }"                                                                                                               \
    " function form(event) {"                                                                                          \
    "  var target = event.submitter && event.submitter.hasAttribute('formaction')"                                     \
    "   ? event.submitter.getAttribute('formaction') : event.target.getAttribute('action');"                           \
    "  if (target && scripted(target)) event.preventDefault();"                                                        \
    " }"                                                                                                               \
    " function guard(on) {"                                                                                            \
    "  on.addEventListener('click', link, true);"                                                                      \
    "  on.addEventListener('auxclick', link, true);"                                                                   \
    "  on.addEventListener('submit', form, true);"                                                                     \
    " }"

constexpr QLatin1StringView kScriptLinkGuard{"(function () {" BRAMBIN_SCRIPT_LINK_CHECKS " guard(window);"
                                             "})();"};

// A click inside a closed shadow root reaches the window's listener with the root's host as its target, and a
// form's submission leaves no shadow root at all: every shadow root the page makes gets the same listeners.
// Only the page's own world makes them, so this part runs there.
constexpr QLatin1StringView kShadowRootGuard{"(function () {" BRAMBIN_SCRIPT_LINK_CHECKS
                                             " var attach = Element.prototype.attachShadow;"
                                             " if (!attach) return;"
                                             " Element.prototype.attachShadow = function (init) {"
                                             "  var root = attach.call(this, init);"
                                             "  guard(root);"
                                             "  return root;"
                                             " };"
                                             "})();"};

#undef BRAMBIN_SCRIPT_LINK_CHECKS

// The listeners above cannot reach a closed shadow root the parser made from the page's HTML, and no listener sees
// a script's own navigation: the engine itself refuses every javascript: address here. With Trusted Types
// required, the engine hands such an address to the default policy before it runs it, and this one refuses it;
// everything else it passes unchanged, so the page's own scripts work as before. The requirement is written as
// the page's policy by a head that is there only for the moment it takes; a page that requires Trusted Types
// itself, or whose own policy allows no default policy, keeps its own rules (without a default policy, they
// refuse javascript: addresses too). Frames of the page's own origin without a document of their own (an empty
// or written frame) inherit the requirement but not the policy, so each gets the same policy as soon as the page
// can reach it: when a script asks for its window or document, and when the parser has put it in.
constexpr QLatin1StringView kScriptAddressGuard{
    "(function () {"
    " if (!window.trustedTypes) return;"
    " try { document.createElement('p').innerHTML = ''; } catch (e) { return; }"
    " var same = function (value) { return value; };"
    " var rules = {createHTML: same, createScriptURL: same,"
    "  createScript: function (value, type, sink) { return sink === 'Location href' ? null : value; }};"
    " try { trustedTypes.createPolicy('default', rules); } catch (e) { return; }"
    " function adopt(frame) {"
    "  try {"
    "   if (frame && frame.trustedTypes && !frame.trustedTypes.defaultPolicy)"
    "    frame.trustedTypes.createPolicy('default', rules);"
    "  } catch (e) {}"
    " }"
    " var windowOf = [];"
    " [HTMLIFrameElement, HTMLFrameElement, HTMLObjectElement].forEach(function (type) {"
    "  var frameWindow = Object.getOwnPropertyDescriptor(type.prototype, 'contentWindow');"
    "  var frameDocument = Object.getOwnPropertyDescriptor(type.prototype, 'contentDocument');"
    "  if (!frameWindow || !frameDocument) return;"
    "  windowOf.push([type, frameWindow.get]);"
    "  Object.defineProperty(type.prototype, 'contentWindow', {configurable: true, enumerable: true,"
    "   get: function () { var frame = frameWindow.get.call(this); adopt(frame); return frame; }});"
    "  Object.defineProperty(type.prototype, 'contentDocument', {configurable: true, enumerable: true,"
    "   get: function () { adopt(frameWindow.get.call(this)); return frameDocument.get.call(this); }});"
    " });"
    " function visit(node) {"
    "  if (node.nodeType !== 1) return;"
    "  windowOf.forEach(function (pair) { if (node instanceof pair[0]) adopt(pair[1].call(node)); });"
    "  if (node.firstElementChild) Array.prototype.forEach.call(node.querySelectorAll('iframe,frame,object'), visit);"
    " }"
    " new MutationObserver(function (changes) {"
    "  changes.forEach(function (change) { Array.prototype.forEach.call(change.addedNodes, visit); });"
    " }).observe(document, {childList: true, subtree: true});"
    " var root = document.createElement('html');"
    " var policy = root.appendChild(document.createElement('head')).appendChild(document.createElement('meta'));"
    " policy.httpEquiv = 'Content-Security-Policy';"
    " policy.content = \"require-trusted-types-for 'script'\";"
    " if (document.documentElement) {"
    "  document.documentElement.appendChild(root.firstChild).remove();"
    " } else {"
    "  document.appendChild(root);"
    "  document.removeChild(root);"
    " }"
    "})();"};

// The engine loads an HTML text as a percent-encoded data address, and it refuses addresses over 2 MiB.
constexpr qsizetype kMaxDataURL = 2 * 1024 * 1024;

qsizetype percentEncodedSize(const QByteArray& bytes)
{
    qsizetype size = 0;
    for (const char c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        size += plain ? 1 : 3;
    }
    return size;
}

NavigationPolicy::Kind kindOf(int type)
{
    using Kind = NavigationPolicy::Kind;
    switch (QWebEnginePage::NavigationType(type)) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return Kind::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return Kind::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return Kind::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return Kind::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return Kind::Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return Kind::Redirect;
    default:
        return Kind::Other;
    }
}

LoadFailure::Domain domainOf(QWebEngineLoadingInfo::ErrorDomain domain)
{
    return LoadFailure::Domain(int(domain));
}

} // namespace

ViewerModel::ViewerModel(ViewerEngine& engine) : m_engine(engine), m_started(engine.services().clock.now()) {}

ViewerModel::~ViewerModel()
{
    cancelTimeout();
    delete m_view;
}

QWebEnginePage* ViewerModel::page() const
{
    return m_page;
}

void ViewerModel::start(const QUrl& url)
{
    if (!m_url.isEmpty())
        return;
    m_url = url;
    setLoadProgress(0.08);
    QPointer<ViewerModel> guard(this);
    m_engine.services().blocker.ruleList([guard](RuleListHandle rules) {
        // A model stopped (pushed out of the cache) while the list was on its way builds nothing.
        if (guard && !guard->m_stopped)
            guard->build(std::move(rules));
    });
}

void ViewerModel::build(RuleListHandle rules)
{
    m_page = new ViewerPage(
        m_engine.profile(),
        [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
            return decide(url, type, isMainFrame);
        },
        this);
    m_interceptor = new RuleInterceptor(this);
    m_page->setUrlRequestInterceptor(m_interceptor);
    applyRules(std::move(rules));

    QWebEngineScript script;
    script.setName(QStringLiteral("brambin-progress"));
    script.setSourceCode(progressScript());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    m_page->scripts().insert(script);
    // The engine runs a javascript: link in the page without asking the navigation decision (neither
    // acceptNavigationRequest() nor the request interceptor sees it); a listener of the application's world, in
    // place before any of the page's own, cancels the click on any element linking to one (HTML or SVG) or the
    // submission of a form aimed at one, so such a link never runs. In frames and shadow roots too.
    for (const auto& [name, source, world] :
         {std::tuple{"brambin-script-links", kScriptLinkGuard, QWebEngineScript::ApplicationWorld},
          std::tuple{"brambin-script-links-in-shadow-roots", kShadowRootGuard, QWebEngineScript::MainWorld},
          std::tuple{"brambin-script-addresses", kScriptAddressGuard, QWebEngineScript::MainWorld}}) {
        QWebEngineScript guard;
        guard.setName(QLatin1String(name));
        guard.setSourceCode(source);
        guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
        guard.setRunsOnSubFrames(true);
        guard.setWorldId(world);
        m_page->scripts().insert(guard);
    }
    m_channel = new QWebChannel(this);
    m_receiver = new ProgressReceiver([this](const QVariant& body) { receiveProgress(body); }, this);
    m_channel->registerObject(QStringLiteral("brambin"), m_receiver);
    // Only the application's world gets the channel: the page's own scripts cannot report progress.
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &ViewerModel::onLoadingChanged);
    connect(m_page, &QWebEnginePage::loadProgress, this,
            [this](int percent) { setLoadProgress(qMax(0.08, percent / 100.0)); });
    connect(m_page, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { setCurrentURL(url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded)); });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &ViewerModel::onRendererGone);
    connect(m_page, &QWebEnginePage::newWindowRequested, this, &ViewerModel::onNewWindow);

    m_view = new QWebEngineView(m_page);
    emit webViewChanged();
    load(m_url);
}

void ViewerModel::load(const QUrl& url)
{
    cancelTimeout();
    // The engine has no time-out of its own: a load that has not finished after a minute is stopped and
    // reported.
    m_timeout = m_engine.services().scheduler.after(kTimeout, [this] {
        m_timeout.reset();
        if (!m_loading || !m_page)
            return;
        m_page->triggerAction(QWebEnginePage::Stop);
        setLoading(false);
        setFailure(LoadFailure::timedOut());
    });
    m_page->load(url);
}

void ViewerModel::cancelTimeout()
{
    if (m_timeout)
        m_engine.services().scheduler.cancel(*m_timeout);
    m_timeout.reset();
}

bool ViewerModel::decide(const QUrl& url, int type, bool isMainFrame)
{
    const auto decision = NavigationPolicy::decide(url, kindOf(type), isMainFrame, m_loadingReader, m_reader);
    if (decision.handOver)
        ViewerEngine::handOver(*decision.handOver);
    if (decision.pageScripts)
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, *decision.pageScripts);
    m_loadingReader = decision.loadingReader;
    setReaderFlag(decision.reader);
    if (isMainFrame && !m_reader)
        m_pendingContent.clear();
    return decision.accept;
}

void ViewerModel::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        setLoading(true);
        setFailure({});
        setReadFraction(0);
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (m_reader && !m_pendingContent.isEmpty()) {
            // Inserted from the application's world while the page's scripts are off: handlers in the
            // article's markup never run.
            const QString script =
                QStringLiteral("document.body.insertAdjacentHTML('beforeend', %1);")
                    .arg(QString::fromUtf8(
                        QJsonDocument(QJsonArray{m_pendingContent}).toJson(QJsonDocument::Compact).mid(1).chopped(1)));
            m_pendingContent.clear();
            m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
        }
        Q_FALLTHROUGH();
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        cancelTimeout();
        setLoading(false);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        cancelTimeout();
        setLoading(false);
        if (const auto text = LoadFailure::describe(domainOf(info.errorDomain()), info.errorCode()))
            setFailure(*text);
        return;
    }
}

void ViewerModel::onRendererGone()
{
    // One reload brings a crashed page back; a page that crashes again within ten seconds would crash in a
    // loop, so it shows the failure instead.
    const QDateTime now = m_engine.services().clock.now();
    if (m_lastCrashReload.isValid() && m_lastCrashReload.msecsTo(now) < qint64(kCrashReloadInterval.count()) * 1000) {
        cancelTimeout();
        setLoading(false);
        setFailure(LoadFailure::crashed());
        return;
    }
    m_lastCrashReload = now;
    QTimer::singleShot(0, this, [this] {
        if (m_page && !m_stopped)
            m_page->triggerAction(QWebEnginePage::Reload);
    });
}

void ViewerModel::onNewWindow(QWebEngineNewWindowRequest& request)
{
    // No second view is ever made: the page opens in this one, through the same navigation rules.
    const QUrl url = request.requestedUrl();
    QTimer::singleShot(0, this, [this, url] {
        if (m_page && !m_stopped)
            m_page->load(url);
    });
}

void ViewerModel::receiveProgress(const QVariant& body)
{
    const std::optional<double> fraction = ReadingProgress::fraction(body);
    // Reports that arrive while a failure shows belong to no page the user sees.
    if (!fraction || !m_failure.isEmpty())
        return;
    setReadFraction(*fraction);
    if (m_finished)
        return;
    const double seconds = double(m_started.msecsTo(m_engine.services().clock.now())) / 1000.0;
    if (ReadingProgress::finishedReading(*fraction, seconds)) {
        m_finished = true;
        if (onRead)
            onRead();
    }
}

void ViewerModel::stop()
{
    m_stopped = true;
    cancelTimeout();
    if (!m_page)
        return;
    m_page->triggerAction(QWebEnginePage::Stop);
    if (m_channel && m_receiver)
        m_channel->deregisterObject(m_receiver);
    disconnect(m_page, &QWebEnginePage::loadProgress, this, nullptr);
}

void ViewerModel::retry()
{
    setFailure({});
    if (m_url.isEmpty() || !m_page)
        return;
    load(m_pageURL.isEmpty() ? m_url : m_pageURL);
}

void ViewerModel::toggleBlocking()
{
    if (!m_page)
        return;
    auto reload = [this] {
        if (m_reader) {
            // Leaving reader mode loads the article's page again.
            setReaderFlag(false);
            load(m_pageURL.isEmpty() ? m_url : m_pageURL);
        } else {
            m_page->triggerAction(QWebEnginePage::Reload);
        }
    };
    if (blocking()) {
        m_wantBlocking = false;
        applyRules(m_rules);
        reload();
        return;
    }
    m_wantBlocking = true;
    QPointer<ViewerModel> guard(this);
    m_engine.services().blocker.ruleList([guard, reload](RuleListHandle rules) {
        if (!guard)
            return;
        guard->applyRules(std::move(rules));
        reload();
    });
}

void ViewerModel::applyRules(RuleListHandle rules)
{
    const bool was = blocking();
    m_rules = std::move(rules);
    m_interceptor->setRules(blocking() ? m_rules : nullptr);
    if (blocking() != was)
        emit blockingChanged();
}

void ViewerModel::setLoadProgress(double value)
{
    if (m_loadProgress == value)
        return;
    m_loadProgress = value;
    emit loadProgressChanged();
}

void ViewerModel::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void ViewerModel::setReadFraction(double value)
{
    if (m_readFraction == value)
        return;
    m_readFraction = value;
    emit readFractionChanged();
}

void ViewerModel::setReaderFlag(bool value)
{
    if (m_reader == value)
        return;
    m_reader = value;
    emit readerChanged();
}

void ViewerModel::setFailure(const QString& value)
{
    if (m_failure == value)
        return;
    m_failure = value;
    emit failureChanged();
}

void ViewerModel::setCurrentURL(const QString& value)
{
    if (m_currentURL == value)
        return;
    m_currentURL = value;
    emit currentURLChanged();
}

const QString& ViewerModel::readability()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/viewer/Readability.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return text;
}

const QString& ViewerModel::funnelFace()
{
    static const QString text = [] {
        QFile file(QStringLiteral(":/fonts/FunnelDisplay.ttf"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            return QString();
        return QStringLiteral("@font-face{font-family:'Funnel Display';src:url(data:font/ttf;base64,") +
               QString::fromLatin1(bytes.toBase64()) + QStringLiteral(")}");
    }();
    return text;
}

QString ViewerModel::readerPage(const Article& article, const QString& host)
{
    static const QString head = funnelFace() + readerTheme();
    return ReaderPage::page(article, host, head);
}

void ViewerModel::setReader(bool on)
{
    if (!m_page || m_reader == on)
        return;
    if (!on) {
        setReaderFlag(false);
        m_pendingContent.clear();
        ++m_extraction;
        load(m_pageURL.isEmpty() ? m_url : m_pageURL);
        return;
    }
    const QUrl current = m_page->url();
    if (readability().isEmpty() || current.isEmpty())
        return;
    setReaderFlag(true);
    const int extraction = ++m_extraction;
    QPointer<ViewerModel> guard(this);
    // The application's world: the page's own scripts can neither see nor tamper with the extraction.
    m_page->runJavaScript(readability() + kExtract, QWebEngineScript::ApplicationWorld,
                          [guard, extraction, current](const QVariant& value) {
                              if (!guard || !guard->m_reader || guard->m_extraction != extraction)
                                  return;
                              guard->m_extractedFrom = current;
                              guard->receiveArticle(value);
                          });
}

void ViewerModel::receiveArticle(const QVariant& value)
{
    const std::optional<Article> article =
        value.typeId() == QMetaType::QString ? ReaderPage::decode(value.toString().toUtf8()) : std::nullopt;
    if (!article) {
        setReaderFlag(false);
        if (m_engine.services().notice)
            m_engine.services().notice->show(QStringLiteral("book-open-duotone"),
                                             QStringLiteral("Reader isn't available for this page"), {});
        return;
    }
    m_pageURL = m_extractedFrom;
    const QString host = HostText::displayHost(m_pageURL.toString());
    QString html = readerPage(*article, host);
    if (percentEncodedSize(html.toUtf8()) + 64 >= kMaxDataURL) {
        // Too large for one load: the page arrives without the article, which follows once it has loaded.
        html = readerPage({article->title, article->byline, QString(), article->length}, host);
        showReaderPage(html);
        m_pendingContent = article->content;
        return;
    }
    showReaderPage(html);
}

void ViewerModel::showReaderPage(const QString& html)
{
    m_loadingReader = true;
    m_pendingContent.clear();
    cancelTimeout();
    m_page->setHtml(html, m_pageURL);
}
