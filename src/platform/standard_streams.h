#pragma once
// Standard streams that the program was started without (closed by the caller).

// Puts a placeholder on each closed standard descriptor (0, 1, 2) that refuses every read and write. Without it
// the next file the program opens would take the number of a closed standard stream, and whatever is printed
// or logged there would go into that file (a package being written, the log). Writing to a closed standard
// stream still fails, so the program can tell that its output was lost. Call first thing in main.
void ReserveStandardStreams();
