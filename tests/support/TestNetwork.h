#pragma once

#include "previews/GuardedFetcher.h"
#include "support/CountingNetworkManager.h"
#include "support/FakeHostResolver.h"
#include "support/FakeScheduler.h"

// What the network tests share: a guarded fetcher over the real loopback network, with a fake clock that
// drives its time limits and a resolver that answers from a table.
struct TestNetwork
{
    FakeClock clock;
    FakeScheduler scheduler{clock};
    CountingNetworkManager network;
    FakeHostResolver resolver;
    GuardedFetcher fetcher{network, resolver, scheduler};
};
