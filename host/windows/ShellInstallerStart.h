// Starting a verified installer through the shell's "open" action, its window shown normally.
#pragma once

#include "host/update/WindowsInstallerCommand.h"
#include "base/Result.h"

namespace lexorb {

Result<Ok> startThroughShell(ShellCommand const&);

}
