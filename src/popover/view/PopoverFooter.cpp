/*
 * Builds the popover's bottom bar: three key hints on the left, a stretch, then three icon
 * buttons. The two menus are the footer's children and are filled once here. Their actions, and
 * the library button, only re-emit as the footer's signals, so the footer keeps no state beyond
 * its child widgets. The library can be reached both from the books button and from the gear
 * menu's first action, and both emit libraryChosen. The menus and two of the buttons carry object
 * names.
 */
#include "popover/view/PopoverFooter.h"

#include "base/KeyCodes.h"
#include "base/KeyGlyphs.h"
#include "design/DuoIcon.h"
#include "design/Fonts.h"
#include "design/Look.h"
#include "design/Metrics.h"
#include "widgets/KeyHint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace {

// A bare 17-point icon that acts as a button; with a menu, a click opens the menu below it.
class IconButton final : public QAbstractButton
{
public:
    // The button doesn't own the menu. The lambda holds a raw pointer that stays usable while the
    // menu lives, and here both the menus and the buttons are children of the footer.
    IconButton(const QString& icon, QMenu* menu, QWidget* parent) : QAbstractButton(parent), m_icon(icon)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        if (menu)
            connect(this, &QAbstractButton::clicked, this,
                    [this, menu] { menu->popup(mapToGlobal(QPoint(0, height()))); });
    }

    // With the Fixed size policy the button stays at 17 by 17.
    QSize sizeHint() const override { return {17, 17}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The icon fills the whole button in the muted colour.
        DuoIcon::shared().paint(painter, QRectF(rect()), m_icon, Look(this)(DS::muted));
    }

private:
    QString m_icon;
};

} // namespace

PopoverFooter::PopoverFooter(QWidget* parent) : QWidget(parent), m_feedback(new QMenu(this)), m_gear(new QMenu(this))
{
    // Set as the widget's font, which children inherit unless they set their own.
    setFont(Fonts::rounded(DS::Type::footnote, QFont::Normal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_feedback->setObjectName(QStringLiteral("feedbackMenu"));
    m_gear->setObjectName(QStringLiteral("gearMenu"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DS::Space::sectionGap, DS::Space::inset, DS::Space::sectionGap, DS::Space::inset);
    layout->setSpacing(DS::Space::titleGap);
    // Linux keyboards name Return "Enter" and Command is Ctrl here.
    layout->addWidget(new KeyHint(QStringLiteral("↑↓"), QStringLiteral("move"), DS::muted, this));
    layout->addWidget(new KeyHint(QStringLiteral("Enter"), QStringLiteral("open"), DS::muted, this));
    layout->addWidget(new KeyHint(KeyGlyphs::shortcut(KeyCodes::kCommand, QStringLiteral("C")), QStringLiteral("copy"),
                                  DS::muted, this));
    // The stretch pushes the icon buttons added later to the right end.
    layout->addStretch(1);

    // Each feedback action maps to one Feedback kind. A separator sets "Write a review…" apart
    // from the other two.
    connect(m_feedback->addAction(QStringLiteral("Report a bug…")), &QAction::triggered, this,
            [this] { emit feedbackChosen(PopoverHost::Feedback::Bug); });
    connect(m_feedback->addAction(QStringLiteral("Request a feature…")), &QAction::triggered, this,
            [this] { emit feedbackChosen(PopoverHost::Feedback::Idea); });
    m_feedback->addSeparator();
    connect(m_feedback->addAction(QStringLiteral("Write a review…")), &QAction::triggered, this,
            [this] { emit feedbackChosen(PopoverHost::Feedback::Review); });

    // triggered(bool) connects straight to the argumentless libraryChosen signal; Qt drops the
    // extra argument, so a click re-emits the signal directly.
    connect(m_gear->addAction(QStringLiteral("Open Library")), &QAction::triggered, this,
            &PopoverFooter::libraryChosen);
    connect(m_gear->addAction(QStringLiteral("Settings…")), &QAction::triggered, this, &PopoverFooter::settingsChosen);
    m_gear->addSeparator();
    connect(m_gear->addAction(QStringLiteral("Quit Brambin")), &QAction::triggered, this, &PopoverFooter::quitChosen);

    m_feedbackButton = new IconButton(QStringLiteral("chat-circle-dots-duotone"), m_feedback, this);
    m_feedbackButton->setToolTip(QStringLiteral("Feedback"));
    m_feedbackButton->setAccessibleName(QStringLiteral("Feedback"));
    // The library button has no menu, so its click is wired to libraryChosen just below.
    m_libraryButton = new IconButton(QStringLiteral("books-duotone"), nullptr, this);
    m_libraryButton->setToolTip(QStringLiteral("Open Library"));
    m_libraryButton->setAccessibleName(QStringLiteral("Open Library"));
    connect(m_libraryButton, &QAbstractButton::clicked, this, &PopoverFooter::libraryChosen);
    // The gear button gets an accessible name, but no tooltip or object name.
    m_gearButton = new IconButton(QStringLiteral("gear-six-duotone"), m_gear, this);
    m_gearButton->setAccessibleName(QStringLiteral("Settings"));
    m_feedbackButton->setObjectName(QStringLiteral("feedbackButton"));
    m_libraryButton->setObjectName(QStringLiteral("libraryButton"));
    // Added in this order after the stretch, so they sit at the right edge.
    for (QAbstractButton* button : {m_feedbackButton, m_libraryButton, m_gearButton})
        layout->addWidget(button);
}
