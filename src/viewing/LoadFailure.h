#pragma once

#include <QString>
#include <optional>

// What a failed page load tells the user. The engine's error domains, in its order.
namespace LoadFailure {

enum class Domain
{
    None,
    Internal,
    Connection,
    Certificate,
    Http,
    Ftp,
    Dns,
    HttpStatus
};

// A sentence for the failure panel, or nothing when the page shows after all or the load was only cancelled
// (a newer navigation, a link handed to the desktop, a download). Never a bare error code.
std::optional<QString> describe(Domain domain, int code);

// The text for a load that got no answer within its time-out.
QString timedOut();
// The text for a page whose renderer keeps crashing.
QString crashed();

} // namespace LoadFailure
