#pragma once

#include <sys/types.h>

namespace imgkit {

// Permission bits a newly created regular file gets from open(): 0666 without the process umask.
mode_t NewFileMode();

}  // namespace imgkit
