// What a POSIX error number of a failed open means to the run-time: the
// hosts whose files are POSIX files (posix.cpp, web.cpp) classify it alike.
//
//   open_error(ENOENT) == OpenError::NotFound
//   open_error(EROFS)  == OpenError::PermissionDenied
//   open_error(EMFILE) == OpenError::Other
#pragma once

#include <cerrno>

#include "platform/platform.h"

namespace platform {

inline OpenError open_error(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenError::PermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return OpenError::NameError;
    default:
      return OpenError::Other;
  }
}

}  // namespace platform
