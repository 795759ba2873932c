#include "viewer/ViewerEngine.h"

#include "media/SharedGraphics.h"
#include "store/Workspace.h"
#include "viewer/ViewerModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <algorithm>
#include <unistd.h>

ViewerEngine::ViewerEngine(Services services, QObject* parent) : QObject(parent), m_services(services) {}

ViewerEngine::~ViewerEngine()
{
    // Pages must go before the profile they were made with.
    for (auto& [id, model] : m_recent)
        model->stop();
    m_recent.clear();
}

std::shared_ptr<ViewerModel> ViewerEngine::model(const QUuid& id)
{
    const auto found =
        std::find_if(m_recent.begin(), m_recent.end(), [&](const auto& pair) { return pair.first == id; });
    if (found != m_recent.end())
        return found->second;
    auto model = std::make_shared<ViewerModel>(*this);
    m_recent.emplace_back(id, model);
    if (int(m_recent.size()) > kCacheSize) {
        const std::shared_ptr<ViewerModel> oldest = m_recent.front().second;
        m_recent.erase(m_recent.begin());
        oldest->stop();
    }
    return model;
}

const QString ViewerEngine::kRootProblem =
    QStringLiteral("Brambin is running as root, and the web engine won't show pages for root without its sandbox. "
                   "Open the link in your browser, or start Brambin as your own user.");

std::optional<QString> ViewerEngine::startProblem(bool root, bool sandboxDisabled, const QByteArray& engineFlags,
                                                  const QStringList& arguments)
{
    if (!root || sandboxDisabled)
        return std::nullopt;
    const QString noSandbox = QStringLiteral("--no-sandbox");
    if (QString::fromLocal8Bit(engineFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(noSandbox))
        return std::nullopt;
    const qsizetype engineArgs = arguments.indexOf(QStringLiteral("--webEngineArgs"));
    if (engineArgs >= 0 && arguments.mid(engineArgs + 1).contains(noSandbox))
        return std::nullopt;
    return kRootProblem;
}

std::optional<QString> ViewerEngine::problem()
{
    if (!m_problem) {
        m_problem = m_services.problem
                        ? m_services.problem()
                        : startProblem(::geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                                       qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QCoreApplication::arguments());
    }
    return *m_problem;
}

void ViewerEngine::handOver(const QUrl& url)
{
    // Not through the workspace, which opens web addresses only.
    QDesktopServices::openUrl(url);
}

void ViewerEngine::touch(const QUuid& id)
{
    const auto found =
        std::find_if(m_recent.begin(), m_recent.end(), [&](const auto& pair) { return pair.first == id; });
    if (found == m_recent.end())
        return;
    auto pair = std::move(*found);
    m_recent.erase(found);
    m_recent.push_back(std::move(pair));
}

QList<QUuid> ViewerEngine::cached() const
{
    QList<QUuid> ids;
    for (const auto& pair : m_recent)
        ids.append(pair.first);
    return ids;
}

QWebEngineProfile* ViewerEngine::profile()
{
    if (m_profile)
        return m_profile;
    // The engine starts here, with the graphics it shares with the windows.
    SharedGraphics::make();
    // No storage name: off the record.
    m_profile = new QWebEngineProfile(this);
    QWebEngineSettings* settings = m_profile->settings();
    // Links to other schemes reach the model's navigation decision only when the user clicked them (with
    // schemes disallowed outright the engine never asks); the decision refuses every one, so the engine
    // never opens one itself, and hands mail and telephone links to the desktop.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    // A failed load shows the model's sentence, not the engine's own page.
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &ViewerEngine::onDownload);
    return m_profile;
}

void ViewerEngine::onDownload(QWebEngineDownloadRequest* download)
{
    // A response the viewer cannot show goes to the desktop, web addresses only; nothing is saved here.
    download->cancel();
    const QUrl url = download->url();
    const QString scheme = url.scheme().toLower();
    if (download->isSavePageDownload() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    const bool ours = std::any_of(m_recent.begin(), m_recent.end(),
                                  [&](const auto& pair) { return pair.second->page() == download->page(); });
    if (ours)
        m_services.workspace.open(url);
}

QByteArray ViewerEngine::engineFlags(const QByteArray& given, bool dark)
{
    // Blink's preferred colour scheme: 0 dark, 1 light. A choice already given stays (the last one counts).
    QByteArray flags = given.trimmed();
    if (flags.contains("preferredColorScheme"))
        return flags;
    if (!flags.isEmpty())
        flags += ' ';
    return flags + (dark ? "--blink-settings=preferredColorScheme=0" : "--blink-settings=preferredColorScheme=1");
}

void ViewerEngine::preferColorScheme(bool dark)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", engineFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), dark));
}
