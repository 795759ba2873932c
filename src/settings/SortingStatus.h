#pragma once

#include <QString>

class LanguageModel;

// The line under "Sort by" on the AI settings page: empty while sorting by website; the model that sorts while
// one can answer; otherwise why the website is used instead.
namespace SortingStatus {

// `model` none counts as a model that is unavailable for no known reason. `turnOnModel` is this desktop's
// sentence for a model the user has switched off.
QString text(bool aiSorting, const LanguageModel* model, const QString& turnOnModel);

} // namespace SortingStatus
