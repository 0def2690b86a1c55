#pragma once
// A file-size limit (RLIMIT_FSIZE) far below any settings file, for as long as
// the object lives: every write past it fails (EFBIG), as on a full disk,
// whoever runs the test, root too. The process ignores SIGXFSZ meanwhile, as
// the program does, so that the limit fails the write instead of ending it.
#include <csignal>
#include <sys/resource.h>

namespace lmd::test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes = 64)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace lmd::test
