#pragma once

namespace vdPlatform {

// Raises the process's limit of open files (the soft limit) up to what the system allows the
// process (the hard limit), at most `wanted`. A scan keeps many folders open to walk a wide tree
// without opening them again one name at a time; the usual soft limit of 1,024 is a default kept
// for programs that still use select(), which this one does not. Call once at start-up.
void raiseOpenFileLimit(long wanted = 65536);

// The process's limit of open files now (the soft limit); 1,024 when it cannot be read.
long openFileLimit();

} // namespace vdPlatform
