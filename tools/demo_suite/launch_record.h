// Where the demo suite's programs leave a trace of each start: one UTF-8 line with the full
// command line, appended to "%ProgramData%\Orva\demo-launches\<program>.txt", where <program>
// is the file name of the running executable without ".exe". The tests and the demo script read
// these files to see which program was started and with which arguments.
#pragma once

namespace orva::demo {

// Appends this process's command line; false when the file could not be written.
bool RecordLaunch();

// Appends one line of text to the same file.
bool RecordLine(const wchar_t* text);

}  // namespace orva::demo
