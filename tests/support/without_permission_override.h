#pragma once

#include <exception>
#include <functional>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace nuvra::test {

// Runs fn on a thread of its own that has given up root's right to read and write where the
// permissions say no (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH). Capabilities belong to a thread,
// so the rest of the test keeps them; for an ordinary user this changes nothing.
inline void runWithoutOverridingPermissions(const std::function<void()>& fn) {
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
            if (::syscall(SYS_capget, &header, data) != 0)
                throw std::runtime_error("capget failed");
            data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            if (::syscall(SYS_capset, &header, data) != 0)
                throw std::runtime_error("capset failed");
            fn();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace nuvra::test
