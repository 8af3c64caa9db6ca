// The host of the operating system the program is built for (posix.cpp,
// win32.cpp): the process's own standard streams, its working directory, its
// console events and the system's command interpreter. Built for a web
// browser (web.cpp), it is the page's terminal and the browser's storage.
// Only the entry points call system() (driver/main.cpp, the page's
// web/abi.cpp): each hands the host to driver::run(), which starts the run on
// it (runtime/run.h); nothing below the driver reaches it otherwise.
#pragma once

#include "platform/platform.h"

namespace platform {

Platform& system();

}  // namespace platform
