#include "settings/SortingStatus.h"

#include "filing/LanguageModel.h"

namespace SortingStatus {

QString text(bool aiSorting, const LanguageModel* model, const QString& turnOnModel)
{
    if (!aiSorting || (model && model->isAvailable()))
        return {};
    switch (model ? model->unavailableReason() : LanguageModel::Unavailable::Other) {
    case LanguageModel::Unavailable::NotEligible:
        return QStringLiteral("Not supported on this computer · using website");
    case LanguageModel::Unavailable::NotEnabled:
        return turnOnModel;
    case LanguageModel::Unavailable::NotReady:
        return QStringLiteral("Getting ready · using website for now");
    case LanguageModel::Unavailable::Other:
        break;
    }
    return QStringLiteral("Unavailable · using website");
}

} // namespace SortingStatus
