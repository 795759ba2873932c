#include "platform/linux/ScreenCaptureLinux.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <memory>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Answers once, unless the caller's context was given and is gone.
std::function<void(QImage)> once(QObject* context, std::function<void(QImage)> done)
{
    auto called = std::make_shared<bool>(false);
    return [guard = QPointer<QObject>(context), hadContext = context != nullptr, called,
            done = std::move(done)](QImage image) {
        if (*called || (hadContext && !guard))
            return;
        *called = true;
        done(std::move(image));
    };
}

// Hands a null image over on the next turn of the event loop, so a caller never sees its answer arrive
// inside its own call.
void answerLater(QObject* owner, const std::function<void(QImage)>& done)
{
    QMetaObject::invokeMethod(
        owner, [done] { done(QImage()); }, Qt::QueuedConnection);
}

} // namespace

// The portal answers a request with a Response signal on the request's own object path.
class PortalRequest : public QObject
{
    Q_OBJECT
public:
    // `failed` runs instead of `done` when the portal could not take the screenshot.
    PortalRequest(QString path, std::function<void(QImage)> done, std::function<void()> failed, QObject* parent)
        : QObject(parent), m_done(std::move(done)), m_failed(std::move(failed))
    {
        listen(path);
    }

    // Older portals may choose another path than the one the token asks for.
    void listen(const QString& path)
    {
        if (m_paths.contains(path))
            return;
        m_paths << path;
        QDBusConnection::sessionBus().connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), this,
                                              SLOT(response(uint, QVariantMap)));
    }

    void end()
    {
        for (const QString& path : std::as_const(m_paths))
            QDBusConnection::sessionBus().disconnect(kPortalService, path, kRequestInterface,
                                                     QStringLiteral("Response"), this,
                                                     SLOT(response(uint, QVariantMap)));
        m_paths.clear();
        deleteLater();
    }

public slots:
    // 0 is success with the picture's address; 1 the user cancelled; 2 it ended some other way.
    void response(uint code, const QVariantMap& results)
    {
        QImage image;
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        // The portal's file is the desktop's own screenshot, saved where the user keeps them; it is not ours
        // to remove.
        if (code == 0 && uri.isLocalFile())
            image.load(uri.toLocalFile());
        end();
        if (code == 2)
            m_failed();
        else
            m_done(image);
    }

private:
    QStringList m_paths;
    std::function<void(QImage)> m_done;
    std::function<void()> m_failed;
};

ScreenCaptureLinux::ScreenCaptureLinux(QObject* parent) : QObject(parent) {}

const QList<ScreenCaptureLinux::Tool>& ScreenCaptureLinux::tools()
{
    static const QList<Tool> list{
        {QStringLiteral("gnome-screenshot"),
         [](const QString& path) {
             return QStringList{QStringLiteral("--area"), QStringLiteral("--file"), path};
         }},
        {QStringLiteral("spectacle"),
         [](const QString& path) {
             return QStringList{QStringLiteral("--region"), QStringLiteral("--background"),
                                QStringLiteral("--nonotify"), QStringLiteral("--output"), path};
         }},
        {QStringLiteral("scrot"),
         [](const QString& path) {
             return QStringList{QStringLiteral("--select"), path};
         }},
    };
    return list;
}

void ScreenCaptureLinux::captureArea(QObject* context, std::function<void(QImage)> done)
{
    auto answer = once(context, std::move(done));
    m_unavailable = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_usePortal || !bus.isConnected()) {
        captureWithTool(answer);
        return;
    }
    const QString token = QStringLiteral("brambin_") + QUuid::createUuid().toString(QUuid::Id128);
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // A portal that failed (a desktop without a screenshot service behind it) leaves the desktop's tools.
    const QPointer<ScreenCaptureLinux> self(this);
    auto* request = new PortalRequest(
        kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token, answer,
        [self, answer] {
            if (self)
                self->captureWithTool(answer);
        },
        this);

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("interactive"), true},
                        {QStringLiteral("modal"), true}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    const QPointer<PortalRequest> pending(request);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, pending, answer](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            // No portal, or one without screenshots: the desktop's tools are the way left.
            if (pending)
                pending->end();
            captureWithTool(answer);
            return;
        }
        if (pending)
            pending->listen(reply.value().path());
    });
}

void ScreenCaptureLinux::captureWithTool(std::function<void(QImage)> done)
{
    const Tool* tool = nullptr;
    QString executable;
    for (const Tool& candidate : tools()) {
        executable = QStandardPaths::findExecutable(candidate.program);
        if (!executable.isEmpty()) {
            tool = &candidate;
            break;
        }
    }
    // Private to this user, and removed with everything the tool left in it.
    auto folder = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/brambin-XXXXXX"));
    if (!tool || !folder->isValid()) {
        m_unavailable = true;
        answerLater(this, done);
        return;
    }
    const QString path =
        folder->filePath(QStringLiteral("brambin-capture-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"));
    auto* process = new QProcess(this);
    process->setProgram(executable);
    process->setArguments(tool->arguments(path));
    // The tools' chatter goes nowhere: nothing is logged.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto ended = std::make_shared<bool>(false);
    const auto finish = [this, process, folder, path, done, ended](bool started) {
        if (*ended)
            return;
        *ended = true;
        // Cancelling with Escape writes no file; the exit status says nothing more than that.
        QImage image;
        image.load(path);
        QFile::remove(path);
        folder->remove();
        process->deleteLater();
        m_unavailable = !started;
        done(image);
    };
    connect(process, &QProcess::finished, this, [finish] { finish(true); });
    connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false);
    });
    process->start();
}

#include "ScreenCaptureLinux.moc"
