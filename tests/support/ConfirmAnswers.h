#pragma once

#include "design/controls/ConfirmSheet.h"
#include "support/Part.h"

#include <QAbstractButton>
#include <QList>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers each confirmation sheet that opens over the window of `widget` with a click on its Cancel or its action
// button, as a user would, and keeps what each one asked. The sheet waits for its answer in its own event loop,
// where only a timer reaches the test, so the sheets are looked for while the test waits.
class ConfirmAnswers
{
public:
    struct Question
    {
        QString title;
        QString message;
        QString action; // the action button's text
    };
    using Answer = std::function<bool(const Question&)>;

    ConfirmAnswers(QWidget& widget, Answer answer) : m_widget(widget), m_answer(std::move(answer))
    {
        m_look.setInterval(10);
        QObject::connect(&m_look, &QTimer::timeout, [this] { answerOpenSheet(); });
        m_look.start();
    }
    ConfirmAnswers(QWidget& widget, bool confirm)
        : ConfirmAnswers(widget, [confirm](const Question&) { return confirm; })
    {}

    QList<Question> asked;

    QStringList titles() const
    {
        QStringList list;
        for (const Question& question : asked)
            list << question.title;
        return list;
    }

private:
    void answerOpenSheet()
    {
        ConfirmSheet* sheet = openSheet<ConfirmSheet>(*m_widget.window());
        if (!sheet)
            return;
        auto* action = part<QAbstractButton>(sheet, QStringLiteral("confirm"));
        const Question question{sheet->accessibleName(), sheet->accessibleDescription(), action->text()};
        asked.append(question);
        QTest::mouseClick(m_answer(question) ? action : part<QAbstractButton>(sheet, QStringLiteral("cancel")),
                          Qt::LeftButton);
    }

    QWidget& m_widget;
    Answer m_answer;
    QTimer m_look;
};
