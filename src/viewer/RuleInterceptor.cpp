/*
 * Maps each engine request to the rule list's resource kind and asks the current list whether to
 * block it. Requests pass unchecked while no list is set, and main-frame documents always pass.
 */
#include "viewer/RuleInterceptor.h"

#include <QWebEngineUrlRequestInfo>

namespace {

// Folds the engine's finer kinds into the rule list's. Workers count as scripts, favicons as
// images, plugins as objects, and CSP reports as pings. Any kind not listed here becomes Other.
ResourceType typeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    switch (type) {
    case Info::ResourceTypeMainFrame:
    case Info::ResourceTypeNavigationPreloadMainFrame:
        return ResourceType::Document;
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeNavigationPreloadSubFrame:
        return ResourceType::Subdocument;
    case Info::ResourceTypeStylesheet:
        return ResourceType::Stylesheet;
    case Info::ResourceTypeScript:
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
        return ResourceType::Script;
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon:
        return ResourceType::Image;
    case Info::ResourceTypeFontResource:
        return ResourceType::Font;
    case Info::ResourceTypeObject:
    case Info::ResourceTypePluginResource:
        return ResourceType::Object;
    case Info::ResourceTypeMedia:
        return ResourceType::Media;
    case Info::ResourceTypeXhr:
        return ResourceType::Xhr;
    case Info::ResourceTypePing:
    case Info::ResourceTypeCspReport:
        return ResourceType::Ping;
    case Info::ResourceTypeWebSocket:
        return ResourceType::WebSocket;
    default:
        return ResourceType::Other;
    }
}

} // namespace

void RuleInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (!m_rules)
        return;
    const ResourceType type = typeOf(info.resourceType());
    // The page the user opened always loads; its own requests are judged against it.
    if (type == ResourceType::Document)
        return;
    // A request is judged against its first-party page; when that address is invalid, the
    // initiator stands in for it.
    const QUrl page = info.firstPartyUrl().isValid() ? info.firstPartyUrl() : info.initiator();
    // A match cancels only this one request.
    if (m_rules->blocks(RuleRequest::make(info.requestUrl(), page, type)))
        info.block(true);
}
