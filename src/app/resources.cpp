#include "app/resources.h"

#include "app/platform.h"

namespace merido {

std::filesystem::path default_resource_dir() {
    std::error_code ec;
    auto exe_dir = platform::executable_dir();
    if (!exe_dir.empty()) {
        for (auto candidate : {exe_dir / "share" / "merido", exe_dir / ".." / "share" / "merido"}) {
            if (std::filesystem::is_directory(candidate, ec))
                return std::filesystem::weakly_canonical(candidate, ec);
        }
    }
    return std::filesystem::absolute(std::filesystem::current_path(ec), ec);
}

}  // namespace merido
