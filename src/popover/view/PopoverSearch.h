#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>

class QKeyEvent;

// The popover's search field: the magnifying glass and a plain text field with the placeholder
// "Find a link…", on a card-coloured rounded box 34 points high, the popover's full width. It is not the
// panes' search field: it has no F key, no clear button and no width steps. Keys go first to the popover's
// handler, which may consume them; Return submits.
class PopoverSearch : public QWidget
{
    Q_OBJECT
public:
    // Answers true for a key it used; false leaves the key to the text field.
    using KeyHandler = std::function<bool(QKeyEvent*)>;

    explicit PopoverSearch(QWidget* parent = nullptr);

    QLineEdit* editor() const { return m_editor; }
    void setKeyHandler(KeyHandler handler) { m_keys = std::move(handler); }

    QSize sizeHint() const override;

signals:
    void textEdited(const QString& text);
    void submitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_editor;
    KeyHandler m_keys;
};
