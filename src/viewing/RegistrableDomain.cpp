#include "viewing/RegistrableDomain.h"

#include <libpsl.h>

namespace {

const psl_ctx_t* suffixes()
{
    // The newer of the built-in list and the system's copy; loaded once, read-only afterwards.
    static const psl_ctx_t* const context = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return context;
}

bool isAddress(QByteArrayView host)
{
    // IPv6 hosts come bracketed; IPv4 ones end in a digit, which no top-level domain does.
    return host.startsWith('[') || host.contains(':') || (!host.isEmpty() && host.back() >= '0' && host.back() <= '9');
}

} // namespace

QByteArray RegistrableDomain::of(QByteArrayView host)
{
    if (host.endsWith('.'))
        host.chop(1);
    const QByteArray name = host.toByteArray().toLower();
    if (name.isEmpty() || isAddress(name) || !suffixes())
        return name;
    const char* registrable = psl_registrable_domain(suffixes(), name.constData());
    return registrable ? QByteArray(registrable) : name;
}

bool RegistrableDomain::isThirdParty(QByteArrayView host, QByteArrayView pageHost)
{
    if (pageHost.isEmpty())
        return false;
    // Most requests go to the page's own host: no list needed for those.
    if (host == pageHost)
        return false;
    // A page makes many requests in a row: its own domain is looked up once.
    thread_local QByteArray lastPage;
    thread_local QByteArray lastPageDomain;
    if (pageHost != QByteArrayView(lastPage)) {
        lastPage = pageHost.toByteArray();
        lastPageDomain = of(pageHost);
    }
    return of(host) != lastPageDomain;
}
