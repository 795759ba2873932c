#pragma once

#include "base/FeedbackKind.h"
#include "design/controls/ControlKit.h"
#include "feedback/FeedbackForm.h"
#include "feedback/view/FeedbackView.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class Defaults;
class FeedbackSender;
class ImagePicker;
class ScreenCapture;
class QWidget;

// Owns the one feedback window and the kind of message it shows. show() is the one way to open it: the
// sidebar's pills, the collapsed sidebar's flyout and the popover's menu and review request call it. Main
// thread only; one per application, made before the first show and kept until the process ends.
class FeedbackCenter : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Defaults& defaults;
        ControlKit kit;
        // None until the library is read: show() then opens nothing.
        FeedbackSender* sender = nullptr;
        // The environment lines offered with a report, read afresh each time a form asks.
        std::function<QList<FeedbackForm::Detail>()> details;
        ScreenCapture* capture = nullptr; // none: "Capture area" brings the window back with nothing
        ImagePicker* picker = nullptr;    // none: "Choose image" offers nothing
    };

    static constexpr int kWidth = 880;
    static constexpr int kHeight = 640;

    explicit FeedbackCenter(Services services, QObject* parent = nullptr);
    ~FeedbackCenter() override;

    FeedbackKind kind() const { return m_kind; }
    // Changing the kind says so; setting the kind it already has says nothing.
    void setKind(FeedbackKind kind);

    // Sets the kind (a review also records the review ask as answered, whether or not a window can open),
    // makes the window once and centres it then, titles it for the kind, puts a fresh form in (anything
    // half written is dropped) and brings it to the front.
    void show(FeedbackKind kind);
    // Closes the window, which is kept for the next show().
    void close();

    // The window once made.
    QWidget* window() const { return m_window.get(); }
    const Services& services() const { return m_services; }

    static QString title(FeedbackKind kind);

signals:
    void kindChanged(FeedbackKind kind);

private:
    Services m_services;
    FeedbackKind m_kind = FeedbackKind::bug;
    std::unique_ptr<QWidget> m_window;
    QPointer<FeedbackView> m_view;
};
