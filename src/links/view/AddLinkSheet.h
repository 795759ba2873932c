#pragma once

#include "design/controls/ControlKit.h"
#include "design/controls/Sheet.h"

#include <functional>
#include <optional>

class DSButton;
class QLabel;
class QLineEdit;

// The sheet that saves one typed or pasted web address. It opens with the clipboard's address in the field
// when the clipboard holds one; Return or "Save link" starts one save at a time, the store's refusal shows
// under the field in the danger colour until the user types, and a save that succeeds closes the sheet.
// Closing it while a save runs does not stop the save; its answer then goes nowhere.
class AddLinkSheet : public Sheet
{
    Q_OBJECT
public:
    static constexpr int kWidth = 460;

    // Saves the text as typed and answers once: a message for the user, or nothing when the link was saved.
    using Adder = std::function<void(const QString& text, std::function<void(std::optional<QString>)> done)>;

    AddLinkSheet(Adder adder, const QString& clipboardText, const QString& shortcut, const ControlKit& kit,
                 QWidget* parent = nullptr);

    // What the field takes from the clipboard: the text trimmed, when it starts with "http" (exactly) and
    // holds no space; else nothing.
    static QString addressFrom(const QString& clipboardText);

    bool saving() const { return m_saving; }
    // The store's message about the last attempt; none after typing.
    const std::optional<QString>& problem() const { return m_problem; }
    // The line under the field as shown: the problem, or the tip.
    QString helpText() const;

    void save();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Adder m_adder;
    QString m_shortcut;
    QLineEdit* m_field;
    QLabel* m_help;
    DSButton* m_cancel;
    DSButton* m_save;
    std::optional<QString> m_problem;
    bool m_saving = false;
};
