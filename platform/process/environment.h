// Environment variables that make the libraries the program uses write what
// the program promises not to write. Removed at start, before any of those
// libraries initialises and before any thread.
#pragma once

namespace platform::process {

// Removes SSLKEYLOGFILE: libcurl reads it when it initialises and then
// appends every TLS session's secrets to the file it names.
void RemoveKeyLogVariable();

}  // namespace platform::process
