#include "Gallery.h"
#include "base/Defaults.h"
#include "motion/Motion.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "toasts/LiquidStage.h"
#include "toasts/view/LiquidToastView.h"
#include "toasts/view/ToastCard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// One drop frozen at one instant: its own clock, stage and model, owned by the row that shows it.
class FrozenDrop : public QWidget
{
public:
    // `progress` is the drop's growth from 0 to 1; `retracting` is seconds since hide().
    FrozenDrop(const QString& caption, double progress, std::optional<double> retracting, bool reduced, bool content,
               QWidget* parent)
        : QWidget(parent)
    {
        if (reduced)
            m_defaults.setValue(QStringLiteral("animations"), false);
        m_model = std::make_shared<LiquidModel>(NotchMetrics{0, 24}, m_motion, m_clock);
        const QDateTime start = m_clock.now();
        m_model->frame(start);
        if (content)
            m_model->setContent({QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"),
                                 QStringLiteral("A long page title that runs on past the end of the pill"), [] {}},
                                start);
        // Time of the growth at which the eased progress reaches `progress`.
        const double q = progress >= 1 ? 1.2 : 1 - std::pow(1 - progress, 1 / 2.6);
        m_clock.set(start.addMSecs(qRound64(q * LiquidModel::kMoveIn * 1000)));
        if (retracting) {
            m_clock.set(start.addSecs(2));
            m_model->hide();
            m_clock.advance(std::chrono::milliseconds(qRound64(*retracting * 1000)));
        }
        m_stage.setModel(m_model);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(caption, this);
        label->setStyleSheet(QStringLiteral("color: white"));
        layout->addWidget(label);
        layout->addWidget(new LiquidToastView(m_stage, m_clock, this));
    }

private:
    Defaults m_defaults;
    Motion m_motion{m_defaults};
    FakeClock m_clock;
    LiquidStage m_stage;
    std::shared_ptr<LiquidModel> m_model;
};

// A desktop-grey backdrop with a top bar, so that the drop's edges show.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x6B7280));
    }
};

QWidget* liquidPage()
{
    auto* page = new Backdrop;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    for (const double p : {0.0, 0.3, 0.55, 0.8, 1.0})
        layout->addWidget(new FrozenDrop(QStringLiteral("p = %1").arg(p), p, {}, false, p >= 0.8, page));
    layout->addWidget(new FrozenDrop(QStringLiteral("progress bubble"), 1, {}, false, false, page));
    layout->addWidget(new FrozenDrop(QStringLiteral("retracting, 0.05 s"), 1, 0.05, false, true, page));
    layout->addWidget(new FrozenDrop(QStringLiteral("retracting, 0.3 s"), 1, 0.3, false, true, page));
    layout->addWidget(new FrozenDrop(QStringLiteral("reduced motion, 0.1 s"), 0.1, {}, true, true, page));
    return page;
}

// The classic cards, settled (motion reduced, so the entrance ends at once), with and without Undo.
class SettledCards : public QWidget
{
public:
    SettledCards()
    {
        m_defaults.setValue(QStringLiteral("animations"), false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const ToastContent withUndo{QStringLiteral("check-circle-duotone"), QStringLiteral("Plucked!"),
                                    QStringLiteral("A long page title that runs on past the end of the card"), [] {}};
        const ToastContent plain{QStringLiteral("warning-circle-duotone"),
                                 QStringLiteral("Nothing to pluck"),
                                 QStringLiteral("No browser tab is in front"),
                                 {}};
        for (const ToastContent& content : {withUndo, plain}) {
            auto* card = new ToastCard(content, {}, m_motion, m_clock, m_scheduler, this);
            card->setFixedSize(card->sizeHint());
            QShowEvent shown;
            QCoreApplication::sendEvent(card, &shown);
            layout->addWidget(card);
        }
    }

private:
    Defaults m_defaults;
    Motion m_motion{m_defaults};
    FakeClock m_clock;
    FakeScheduler m_scheduler{m_clock};
};

QWidget* cardsPage()
{
    auto* page = new Backdrop;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettledCards);
    return page;
}

} // namespace

void addToastPages(GalleryPages& pages)
{
    pages.append({QStringLiteral("toast-liquid"), liquidPage});
    pages.append({QStringLiteral("toast-classic"), cardsPage});
}
