#ifndef HARNESS_TRACE_LINE_H
#define HARNESS_TRACE_LINE_H

#include <string>

// Regular expressions for the lines that the program's trace writes to
// standard output: the stamp "day-month-year hour:minute:second" without
// leading zeros, a space, the text and the line end. The stamp's groups do
// not capture, so that the first group is the text's own.

// |text| with the characters that a regular expression gives a meaning escaped.
std::string regexEscape(const std::string& text);

// One stamped line whose text after the stamp matches |textPattern|; Windows ends it with "\r\n".
std::string traceLinePattern(const std::string& textPattern, const std::string& end = "\n");

// The one error line of a failed run, whose cause matches |causePattern|.
std::string errorLinePattern(const std::string& causePattern, const std::string& end = "\n");

#endif
