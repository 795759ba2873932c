#pragma once

#include <QWidget>

class DropZone;
class FeedbackEditor;
class FeedbackField;
class FeedbackFooter;
class FeedbackView;
class QLabel;
class Segment;
class TextButton;

// The left column for a bug report or an idea: heading and sentence of the kind, the bug/idea switch, the
// one-line title, the details, the screenshots, the note on what they may show, where replies go, and the
// footer. Switching the kind keeps everything entered; only the kind's texts change.
class BugForm : public QWidget
{
    Q_OBJECT
public:
    // The texts that depend on the kind.
    struct Texts
    {
        QString heading;
        QString sentence;
        QString titlePlaceholder;
        QString detailsPlaceholder;
        QString send;
    };
    static Texts texts(bool idea);

    // Wording of the reply row.
    static constexpr auto kRepliesNowhere = "We can only write back if you give an email";
    static constexpr auto kRepliesOther = "Replies go to this email";
    static constexpr auto kUseAnother = "Use another";
    static constexpr auto kUseNone = "No reply needed";
    static constexpr auto kExampleAddress = "you@example.com";

    explicit BugForm(FeedbackView& view, QWidget* parent = nullptr);

    FeedbackFooter* footer() const { return m_footer; }

    // Whether the title, trimmed of spaces and tabs, holds anything.
    static bool titleReady(const QString& title);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    void showOtherEmail();

    FeedbackView& m_view;
    QLabel* m_heading;
    QLabel* m_sentence;
    Segment* m_bug;
    Segment* m_idea;
    FeedbackField* m_title;
    FeedbackEditor* m_text;
    DropZone* m_dropZone;
    QLabel* m_replyText;
    TextButton* m_replyToggle;
    QWidget* m_otherBox;
    FeedbackField* m_otherEmail;
    FeedbackFooter* m_footer;
};
