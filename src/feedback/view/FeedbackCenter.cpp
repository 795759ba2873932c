#include "feedback/view/FeedbackCenter.h"

#include "base/ReviewAsk.h"
#include "design/Design.h"
#include "feedback/view/FeedbackView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

FeedbackCenter::FeedbackCenter(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

FeedbackCenter::~FeedbackCenter() = default;

QString FeedbackCenter::title(FeedbackKind kind)
{
    return kind == FeedbackKind::review ? QStringLiteral("Write a review") : QStringLiteral("Send feedback");
}

void FeedbackCenter::setKind(FeedbackKind kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged(kind);
}

void FeedbackCenter::show(FeedbackKind kind)
{
    setKind(kind);
    // Opening the review form answers the popover's review request, even when no window can open yet.
    if (kind == FeedbackKind::review)
        ReviewAsk::done(m_services.defaults);
    if (!m_services.sender)
        return;

    if (!m_window) {
        // Closable but neither resizable nor minimisable; closing only hides it, so it is reused where the
        // user left it.
        m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                          Qt::WindowCloseButtonHint);
        m_window->setObjectName(QStringLiteral("feedbackWindow"));
        m_window->setFixedSize(kWidth, kHeight);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Light whatever the desktop's appearance: the window draws in its own fixed palette.
        Design::forceScheme(m_window.get(), ColorScheme::Light);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    m_window->setWindowTitle(title(kind));

    // A new form every time: whatever was typed before is gone.
    if (m_view) {
        m_view->hide();
        m_view->setParent(nullptr);
        m_view->deleteLater();
    }
    m_view = new FeedbackView(*this, m_window.get());
    m_window->layout()->addWidget(m_view);

    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void FeedbackCenter::close()
{
    if (m_window)
        m_window->close();
}
