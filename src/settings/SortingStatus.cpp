/*
 * Chooses the Sort by subtitle from the chosen mode, the model's availability and, when no model
 * answers, its reason.
 */
#include "settings/SortingStatus.h"

#include "filing/LanguageModel.h"

namespace SortingStatus {

QString text(bool aiSorting, const LanguageModel* model, const QString& turnOnModel)
{
    if (!aiSorting)
        return {};
    // An available model with an empty name yields an empty line.
    if (model && model->isAvailable())
        return model->name().isEmpty() ? QString()
                                       : QStringLiteral("Sorting with %1 on this computer").arg(model->name());
    switch (model ? model->unavailableReason() : LanguageModel::Unavailable::Other) {
    case LanguageModel::Unavailable::NotEligible:
        return QStringLiteral("Not supported on this computer · using website");
    case LanguageModel::Unavailable::NotEnabled:
        return turnOnModel;
    case LanguageModel::Unavailable::NotReady:
        return QStringLiteral("Looking for a model on this computer · using website for now");
    // Other, and a null model, fall through to the sentence after the switch.
    case LanguageModel::Unavailable::Other:
        break;
    }
    return QStringLiteral("No local model found — links are sorted by their site");
}

} // namespace SortingStatus
