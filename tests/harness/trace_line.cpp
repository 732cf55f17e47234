/*
 * Builds patterns for stamped trace lines from fixed text and the callers' own patterns.
 */
#include "trace_line.h"

#include <regex>

std::string regexEscape(const std::string& text) {
    // In the replacement, $& stands for the matched character: "a.b" becomes "a\.b".
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

std::string traceLinePattern(const std::string& textPattern, const std::string& end) {
    // No alternative admits a leading zero: 7 and 31 match, 07 and 32 do not.
    const std::string day = "(?:[1-9]|[12][0-9]|3[01])";
    const std::string month = "(?:[1-9]|1[0-2])";
    const std::string hour = "(?:[0-9]|1[0-9]|2[0-3])";
    const std::string sixty = "(?:[0-9]|[1-5][0-9])";
    return day + "-" + month + "-[0-9]{4} " + hour + ":" + sixty + ":" + sixty + " " + textPattern + end;
}

std::string errorLinePattern(const std::string& causePattern, const std::string& end) {
    return traceLinePattern(
        regexEscape("VELMORANDIA: Error: Se ha producido un error en la aplicación - Excepción: ") + causePattern, end);
}
