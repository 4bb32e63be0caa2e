// `quillora convert`, a filter of its own beside the generators.
#pragma once

#include <string>
#include <vector>

namespace quillora::cli {

// Runs `quillora convert` on the arguments after the program's name (args[0] is "convert");
// returns the exit status.
int RunConvert(const std::vector<std::string>& args);

// The phrase standards' names, for messages: "s2t, t2s, ...".
std::string StandardNames();

}  // namespace quillora::cli
