#pragma once
// The reason the system gives for a failed file operation, as the user reads it: a Japanese
// sentence for the common cases (no space, read-only, no permission, not found, a name too
// long, a folder, ...), followed by the system's own text in parentheses, for example
// "ディスクの空き領域が足りません（No space left on device）". Other errors give a general
// Japanese sentence with the system's text. Every save and read message that names a system
// error takes its reason from here.
#include <string>

namespace bam {

std::string SystemErrorText(int errorNumber);

}  // namespace bam
