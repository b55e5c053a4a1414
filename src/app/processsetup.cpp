/*
 * Ignores SIGXFSZ, so that an oversized write returns EFBIG instead.
 */
#include "app/processsetup.h"

#include <csignal>

void setUpProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
