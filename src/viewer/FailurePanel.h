#pragma once

#include <QWidget>

struct ControlKit;
class DSButton;
class QLabel;

// What the viewer shows instead of a page that did not load: a globe, "This page didn't load", the reason,
// and the buttons to try again or open the link in the browser.
class FailurePanel : public QWidget
{
    Q_OBJECT
public:
    // `source` names the browser the link came from; empty: the default browser.
    FailurePanel(const QString& source, const ControlKit& kit, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

signals:
    void retryClicked();
    void openClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void colourLabels();

    QWidget* m_icon;
    QLabel* m_heading;
    QLabel* m_message;
    DSButton* m_retry;
    DSButton* m_open;
};
