#include "media/SharedGraphics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's setter for the shared context; exported by Qt GUI, declared in no public header.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

QOpenGLContext* made = nullptr;

void forget()
{
    if (QOpenGLContext::globalShareContext() == made)
        qt_gl_set_global_share_context(nullptr);
    delete made;
    made = nullptr;
}

} // namespace

void SharedGraphics::defer()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // Without an application there is no screen yet; make() gives it one.
    qt_gl_set_global_share_context(new QOpenGLContext);
    // Windows that hold web pages keep their graphics when they move between windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void SharedGraphics::make()
{
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (context && context->isValid())
        return;
    if (!context) {
        context = new QOpenGLContext;
        qt_gl_set_global_share_context(context);
    }
    context->setScreen(QGuiApplication::primaryScreen());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // Without OpenGL the web engine draws in software; it says so itself.
    context->create();
    // Gone with the application, while its windowing is still there to take the context down.
    made = context;
    qAddPostRoutine(forget);
}
