#pragma once
// File permissions that bind a test run as root too (CI runs every test as
// root, whom the permission bits do not stop): for its lifetime, the calling
// thread's effective capabilities lack CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH,
// so a file or folder the test made unreadable or read-only is so for the
// thread's own calls. Capabilities belong to a thread: work done by other
// threads meanwhile keeps them. For a user without them, nothing changes.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lmd::test {

class PermissionsBind
{
public:
    PermissionsBind()
    {
        if (!Get(saved_))
            return;
        __user_cap_data_struct lowered[kWords];
        for (int i = 0; i < kWords; ++i)
            lowered[i] = saved_[i];
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[capability / 32].effective &= ~(1u << (capability % 32));
        lowered_ = Set(lowered);
    }
    ~PermissionsBind()
    {
        if (lowered_)
            Set(saved_);
    }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

private:
    static constexpr int kWords = 2; // _LINUX_CAPABILITY_U32S_3

    static bool Get(__user_cap_data_struct (&data)[kWords])
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool Set(__user_cap_data_struct (&data)[kWords])
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[kWords]{};
    bool lowered_ = false;
};

} // namespace lmd::test
