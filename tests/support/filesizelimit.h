#pragma once
// A full disk, as a test can make one: while an object of this class lives,
// no file of the process may grow beyond a few bytes, and a write beyond that
// fails (SIGXFSZ, which would end the process, is ignored meanwhile).  Print
// nothing to a file while it lives.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = 16)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False when the limit could not be lowered.
    bool active() const { return set_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool set_ = false;
};
