#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class FeedbackEditor;
class FeedbackField;
class FeedbackFooter;
class FeedbackView;
class QCheckBox;
class QLabel;
struct ControlKit;
class Dip;

// One of the review form's five stars: a 40 × 40 tile, lit (ink with a lime star) up to the rating.
class StarButton : public QAbstractButton
{
    Q_OBJECT
public:
    StarButton(int stars, const ControlKit& kit, QWidget* parent = nullptr);

    int stars() const { return m_stars; }
    void setLit(bool lit);
    bool lit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_stars;
    bool m_lit = false;
    Dip* m_dip;
};

// The left column for a review: the stars, the quote with its counter, name and role, how the name shows,
// and whether it may be published. A rating of 1 to 3 keeps the review private and says so.
class ReviewForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kLowNote =
        "Sorry it's not five stars. Tell us what's missing; this one stays private and comes straight to us.";

    explicit ReviewForm(FeedbackView& view, QWidget* parent = nullptr);

    FeedbackFooter* footer() const { return m_footer; }

    // Whether the review may be sent: a rating and a quote with more than white space.
    static bool ready(int rating, const QString& quote);

private:
    void refresh();

    FeedbackView& m_view;
    QList<StarButton*> m_stars;
    QWidget* m_lowNote;
    FeedbackEditor* m_quote;
    QLabel* m_counter;
    FeedbackField* m_name;
    FeedbackField* m_role;
    QList<QAbstractButton*> m_show;
    QCheckBox* m_publish;
    FeedbackFooter* m_footer;
};
