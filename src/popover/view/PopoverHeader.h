#pragma once

#include <QStringList>
#include <QWidget>

// The popover's top line: the wordmark "Brambin" with its last letter in the accent, the number of active
// links, and on the right one key cap per key of the capture shortcut, whose tooltip says what it does.
class PopoverHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kShortcutTip = "Pluck the front tab from any browser";

    explicit PopoverHeader(QWidget* parent = nullptr);

    void setCount(int links);
    void setShortcutKeys(const QStringList& keys);
    QString countText() const;
    const QStringList& shortcutKeys() const { return m_keys; }
    // Where the key caps are drawn.
    QRectF keysRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_count = 0;
    QStringList m_keys;
};
