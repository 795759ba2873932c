/*
 * Turns the three outcomes that UpdateState reports into small plain-text dialogs and hands each
 * one to the Present callback. The shared helpers build a titled column of labels and add a Close
 * row at the bottom. The release dialog also adds read-only notes and, when FeedUpdater::trusted
 * accepts the page, a button that opens the page through the Open callback. Every dialog is built
 * fresh for each signal and deletes itself when it is closed.
 */
#include "settings/view/UpdatePrompts.h"

#include "updates/FeedUpdater.h"
#include "updates/UpdateState.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The dialog has no parent and deletes itself once closed, so whoever presents it does not keep
// it. Plain-text labels show any markup in a version or reason as literal characters.
QDialog* dialog(const QString& title, const QString& text)
{
    auto* box = new QDialog;
    box->setWindowTitle(QStringLiteral("Brambin"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(box);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    auto* line = new QLabel(text);
    line->setObjectName(QStringLiteral("text"));
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    column->addWidget(line);
    return box;
}

// Close maps to rejected, which closes the dialog. The row is added last so it sits below any text
// or notes. It is returned so callers can add more buttons to it.
QDialogButtonBox* buttons(QDialog* box)
{
    auto* row = new QDialogButtonBox(QDialogButtonBox::Close, box);
    QObject::connect(row, &QDialogButtonBox::rejected, box, &QDialog::reject);
    box->layout()->addWidget(row);
    return row;
}

} // namespace

UpdatePrompts::UpdatePrompts(UpdateState& updates, const QString& appVersion, Present present, Open open,
                             QObject* parent)
    : QObject(parent), m_appVersion(appVersion), m_present(std::move(present)), m_open(std::move(open))
{
    // Empty callbacks fall back to showing the dialog without blocking and to the desktop's URL
    // handler, so callers pass only the callbacks they want to replace.
    if (!m_present)
        m_present = [](QDialog* box) { box->show(); };
    if (!m_open)
        m_open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Using this as the connection context drops the connections when this object is destroyed.
    // Each emission builds and presents a new dialog.
    connect(&updates, &UpdateState::releaseToShow, this,
            [this](const AppcastItem& item) { m_present(releaseDialog(item)); });
    connect(&updates, &UpdateState::upToDateToShow, this, [this] { m_present(upToDateDialog()); });
    connect(&updates, &UpdateState::failureToShow, this,
            [this](const QString& reason) { m_present(failureDialog(reason)); });
}

QDialog* UpdatePrompts::releaseDialog(const AppcastItem& item) const
{
    QDialog* box = dialog(QStringLiteral("Brambin %1 is available").arg(item.displayVersion),
                          QStringLiteral("You have %1.").arg(m_appVersion));
    if (!item.notes.isEmpty()) {
        // Notes come from the feed: shown as text, never as markup.
        auto* notes = new QPlainTextEdit(item.notes);
        notes->setObjectName(QStringLiteral("notes"));
        notes->setReadOnly(true);
        box->layout()->addWidget(notes);
    }
    QDialogButtonBox* row = buttons(box);
    // The page is parsed once and checked before any button is added. A page that trusted rejects
    // leaves only Close.
    const QUrl page(item.page);
    if (FeedUpdater::trusted(page, false)) {
        QPushButton* open = row->addButton(QStringLiteral("Open download page"), QDialogButtonBox::AcceptRole);
        open->setObjectName(QStringLiteral("openPage"));
        // The lambda holds its own copies of the page and the Open callback. It opens the page
        // first and then accepts, which closes the dialog.
        connect(open, &QPushButton::clicked, box, [box, page, openUrl = m_open] {
            openUrl(page);
            box->accept();
        });
    }
    return box;
}

QDialog* UpdatePrompts::upToDateDialog() const
{
    QDialog* box = dialog(QStringLiteral("You're up to date"),
                          QStringLiteral("Brambin %1 is the newest version.").arg(m_appVersion));
    buttons(box);
    return box;
}

QDialog* UpdatePrompts::failureDialog(const QString& reason) const
{
    QDialog* box = dialog(QStringLiteral("Couldn't check for updates"), reason);
    buttons(box);
    return box;
}
