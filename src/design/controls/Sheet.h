#pragma once

#include "design/Metrics.h"

#include <QWidget>

class Look;
class QPainter;
class SheetHost;

// A sheet: a panel that asks something of the window it belongs to, drawn inside that window over a dimmed
// copy of it (see SheetHost), never as a window of its own. open() presents it in the window of its parent;
// it stays until accept(), reject() or done() answers it (close() rejects). Escape rejects; Tab and Shift+Tab
// go round its controls; keys pressed in a sheet stay in it, so the window's own shortcuts wait until it is
// answered. finished() is emitted once, after the sheet has left the screen (its picture may still fade), then
// accepted() or rejected(). A sheet with Qt::WA_DeleteOnClose deletes itself once answered.
class Sheet : public QWidget
{
    Q_OBJECT
public:
    enum Result
    {
        Rejected = 0,
        Accepted = 1
    };

    explicit Sheet(QWidget* parent = nullptr);
    ~Sheet() override;

    // Presents the sheet in the window its parent belongs to, over the sheets already shown there (a sheet
    // made without a parent shows as a window of its own).
    void open();
    int result() const { return m_result; }
    // Whether the sheet is presented and not yet answered.
    bool isOpen() const { return m_open; }

public slots:
    void accept() { done(Accepted); }
    void reject() { done(Rejected); }
    virtual void done(int result);

signals:
    void finished(int result);
    void accepted();
    void rejected();

protected:
    // The sheet's background: the panel colour in the sheet's rounded shape, with a hairline edge. Sheets that
    // paint call this first.
    void paintPanel(QPainter& painter, const Look& look) const;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class SheetHost;
    int m_result = Rejected;
    bool m_open = false;
    bool m_answered = false;
};
