// LinuxInstaller: what a verified Linux release must be before this program runs it. A signature only
// says who made the file; this says the file is an installer this program knows how to run, whole,
// and that unpacking it can only ever write plain files and folders inside its own folder.
//
// The release is the self-extracting installer that packaging/linux/make-installer makes with
// makeself: a shell header naming its label, its start script, the payload's size and its SHA-256,
// then the payload, a gzip-compressed tar of the program and its files.
#pragma once

#include "base/Result.h"

#include <filesystem>
#include <string_view>

namespace lexorb {

// Ok when `file` is such an installer labelled exactly `label` ("lexorb 0.2.6"), starting
// ./install.sh, whose payload has the size and checksum its header names and whose tar holds only
// regular files and folders (no links, devices or pipes, no set-id bits) at plain relative paths,
// among them install.sh and the program. Every refusal names its cause.
Result<Ok> inspectLinuxInstaller(std::filesystem::path const& file, std::string_view label);

}
