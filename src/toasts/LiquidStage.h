#pragma once

#include "toasts/LiquidModel.h"

#include <QObject>
#include <functional>
#include <memory>

// What the panel's drop drawing shows: the current drop (none draws nothing) and what its Undo control does.
// One stage lives as long as the presenter; each drop only swaps the model. Main thread only.
class LiquidStage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const std::shared_ptr<LiquidModel>& model() const { return m_model; }
    void setModel(std::shared_ptr<LiquidModel> model)
    {
        if (model == m_model)
            return;
        m_model = std::move(model);
        emit modelChanged();
    }

    // Read at the moment of the press, so a control drawn for an earlier drop calls the current action.
    void pressUndo() const
    {
        if (m_onUndo)
            m_onUndo();
    }
    void setOnUndo(std::function<void()> onUndo) { m_onUndo = std::move(onUndo); }

signals:
    void modelChanged();

private:
    std::shared_ptr<LiquidModel> m_model;
    std::function<void()> m_onUndo;
};
