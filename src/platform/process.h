#pragma once

namespace vt {

// The settings of the whole process that printing relies on, made once at the start of main: a
// print service that drops its connection does not end the program (SIGPIPE), and memory freed
// while PDFs are written is kept for reuse.
void processsettings();

}  // namespace vt
