// `quillora convert`, a filter of its own beside the generators.
#pragma once

#include <string>
#include <vector>

namespace quillora::cli {

// Runs `quillora convert` on the arguments after the program's name (args[0] is "convert");
// returns the exit status.
int RunConvert(const std::vector<std::string>& args);

}  // namespace quillora::cli
