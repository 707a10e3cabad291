#pragma once

#include <string_view>

namespace boxmoor {

// Names compare byte by byte after folding ASCII capitals to lower case.
int CompareNames(std::string_view a, std::string_view b);
char FoldAscii(char c);

} // namespace boxmoor
