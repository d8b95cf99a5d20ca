// Starting a verified installer through the shell's "open" action, its window shown normally.
#pragma once

#include "base/Result.h"
#include "host/update/WindowsInstallerCommand.h"

namespace lexorb {

Result<Ok> startThroughShell(ShellCommand const&);

}
