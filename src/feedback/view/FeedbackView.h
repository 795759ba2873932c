#pragma once

#include "feedback/FeedbackForm.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class FeedbackCenter;
class FeedbackFooter;
class QMimeData;
class SidePanel;
struct ControlKit;

// The whole content of the feedback window: the form on the left (the bug and idea form, the review form, or
// the done view once a message went) and the dark side column on the right, 880 × 640 in the fixed light
// palette. It holds the form's state, which its parts read and change; after every change it says edited(),
// and they redraw from the state. Made afresh by each FeedbackCenter::show().
class FeedbackView : public QWidget
{
    Q_OBJECT
public:
    enum class Showing
    {
        Report, // a bug report or an idea
        Review,
        Done,
    };

    static constexpr int kSideWidth = 360;

    FeedbackView(FeedbackCenter& center, QWidget* parent = nullptr);
    ~FeedbackView() override;

    FeedbackCenter& center() const { return m_center; }
    const ControlKit& kit() const;
    FeedbackForm& form() { return m_form; }
    const FeedbackForm& form() const { return m_form; }

    Showing showing() const { return m_showing; }
    // The left column's content now.
    QWidget* content() const { return m_content; }
    // The footer of the form showing; none in the done view.
    FeedbackFooter* footer() const;

    // A drag is over the drop zone.
    bool dropping() const { return m_dropping; }
    void setDropping(bool dropping);

    // The footer's send and Ctrl+Return: only while the form may be sent and nothing is sending.
    void send();
    // Hides the window while the user picks an area of the screen, then brings it back where it was and
    // adds the picture.
    void capture();
    // Image files from the picker, each through add() in the picker's order.
    void choose();
    // Dropped or pasted items, each through add() in order.
    void take(const QMimeData& mime);
    // The one way a picture is attached: encoded for the message while fewer than three are attached; with
    // three the limit text shows instead.
    void add(const QImage& image);
    void removeShot(const QUuid& id);
    // The picture of an attached shot as its thumbnail shows it.
    QImage thumbnail(const QUuid& id) const { return m_thumbnails.value(id); }
    // "Send another" in the done view: an empty form of the same kind with every detail on again.
    void sendAnother();

    // The footer of a form: its send button sends, its cancel button closes the window.
    FeedbackFooter* makeFooter(QWidget* form);

    // Called by the parts after they changed the form's state.
    void changed();

signals:
    void edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Showing decide() const;
    void rebuild();

    FeedbackCenter& m_center;
    FeedbackForm m_form;
    bool m_dropping = false;
    Showing m_showing = Showing::Report;
    QHash<QUuid, QImage> m_thumbnails;
    QWidget* m_main;
    QPointer<QWidget> m_content;
    SidePanel* m_side;
};
