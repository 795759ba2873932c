// The module the program loads the first time a link is viewed: the viewer, its web engine, and the libraries
// only they use. Everything else it calls is the program's own.
#include "app/ViewerModule.h"
#include "base/Clock.h"
#include "base/TimerScheduler.h"
#include "design/Design.h"
#include "viewer/LinkViewer.h"
#include "viewer/ViewerEngine.h"

#include <QObject>

namespace {

// The engine starts with the first viewer; its page models outlive each viewer, so the engine and the clock and
// timers it uses live as long as the module's object.
class Viewers final : public ViewerModule
{
public:
    explicit Viewers(const ViewerModule::Services& services) : m_services(services) {}

    QWidget* viewer(const LibraryScreens::ViewerRequest& request) override
    {
        const LibraryViews::Services& s = request.services;
        if (!m_engine) {
            // Pages (the reader page among them) take Brambin's appearance as it is when the engine starts.
            const Design* design = Design::installed();
            ViewerEngine::preferColorScheme(design && design->scheme() == ColorScheme::Dark);
            m_engine = std::make_unique<ViewerEngine>(ViewerEngine::Services{m_services.blocker, m_services.workspace,
                                                                             m_clock, m_scheduler, &request.notice});
        }
        return new LinkViewer({s.store, *m_engine, s.defaults, s.motion, s.clock, request.siteIcons}, request.link,
                              request.backTitle, request.onClose);
    }

private:
    ViewerModule::Services m_services;
    SystemClock m_clock;
    TimerScheduler m_scheduler;
    std::unique_ptr<ViewerEngine> m_engine;
};

} // namespace

class ViewerPlugin final : public QObject, public ViewerModuleEntry
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BRAMBIN_VIEWER_MODULE_IID)
    Q_INTERFACES(ViewerModuleEntry)
public:
    std::unique_ptr<ViewerModule> start(const ViewerModule::Services& services) override
    {
        return std::make_unique<Viewers>(services);
    }
};

#include "ViewerPlugin.moc"
