#pragma once

#include <QWidget>

// Stands in for a column or page of the library window whose screen is not built yet: it names its place in
// faint text in the middle, so the window's routing can be seen and tested.
class PlaceholderPane : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPane(const QString& name, QWidget* parent = nullptr);

    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};
