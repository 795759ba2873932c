#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The registrable part of a host name ("news.example.co.uk" → "example.co.uk"), judged by the public suffix
// list through libpsl. Requests between two hosts of one registrable domain are first-party.
namespace RegistrableDomain {

// The host itself when it is an address, a public suffix, or has no registrable part.
QByteArray of(QByteArrayView host);
// A page with no host makes no third-party requests.
bool isThirdParty(QByteArrayView host, QByteArrayView pageHost);

} // namespace RegistrableDomain
