/*
 * Computes the passive key grabs a combination needs and how they differ from the grabs already
 * held. The wanted function pairs each keycode with the modifiers plus each lock variant, sorted
 * and deduplicated, and change splits the two sets into grabs to take and grabs to release.
 */
#include "platform/linux/KeyGrabs.h"

#include <algorithm>
#include <iterator>
#include <xcb/xproto.h>

namespace KeyGrabs {

std::vector<KeyGrab> wanted(const std::vector<uint8_t>& keycodes, uint16_t modifiers, uint16_t numLockMask)
{
    // With a NumLock mask of 0 the variants collapse to two, and the dedupe below removes the
    // repeats. With Mod2 as the mask, one keycode gives four grabs.
    const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, numLockMask, uint16_t(XCB_MOD_MASK_LOCK | numLockMask)};
    std::vector<KeyGrab> grabs;
    for (const uint8_t keycode : keycodes) {
        for (const uint16_t lock : locks)
            grabs.push_back({keycode, uint16_t(modifiers | lock)});
    }
    // std::unique removes only adjacent duplicates, so the sort must come first.
    std::sort(grabs.begin(), grabs.end());
    grabs.erase(std::unique(grabs.begin(), grabs.end()), grabs.end());
    return grabs;
}

Change change(const std::vector<KeyGrab>& held, const std::vector<KeyGrab>& wanted)
{
    std::vector<KeyGrab> heldSorted = held;
    std::vector<KeyGrab> wantedSorted = wanted;
    std::sort(heldSorted.begin(), heldSorted.end());
    std::sort(wantedSorted.begin(), wantedSorted.end());
    Change result;
    // The take list holds what is wanted but not held, and the release list holds what is held but
    // no longer wanted. set_difference needs both inputs sorted.
    std::set_difference(wantedSorted.begin(), wantedSorted.end(), heldSorted.begin(), heldSorted.end(),
                        std::back_inserter(result.take));
    std::set_difference(heldSorted.begin(), heldSorted.end(), wantedSorted.begin(), wantedSorted.end(),
                        std::back_inserter(result.release));
    return result;
}

} // namespace KeyGrabs
