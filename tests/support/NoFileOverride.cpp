/*
 * Clears the two file-permission override capabilities from the calling thread's effective set
 * with raw capget and capset. The saved effective word is put back on destruction, and only when
 * the clearing succeeded.
 */
#include "support/NoFileOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Both capabilities are numbered below 32, so they sit in the first of the two 32-bit data words.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool getCaps(__user_cap_data_struct (&data)[2])
{
    // Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool setCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

NoFileOverride::NoFileOverride()
{
    __user_cap_data_struct data[2] = {};
    // When neither capability is effective, m_changed stays false and the destructor does nothing.
    if (!getCaps(data) || (data[0].effective & kOverrides) == 0)
        return;
    m_saved[0] = data[0].effective;
    // The permitted set is kept, which lets the destructor raise them again.
    data[0].effective &= ~kOverrides;
    m_changed = setCaps(data);
}

NoFileOverride::~NoFileOverride()
{
    if (!m_changed)
        return;
    __user_cap_data_struct data[2] = {};
    if (getCaps(data)) {
        data[0].effective = m_saved[0];
        setCaps(data);
    }
}
