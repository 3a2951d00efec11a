// Links against the installed library: its version matches the package's, zlib comes
// along with the target, and the coach's settings are usable.
#include <vorsk/coach/coach_config.h>
#include <vorsk/gz/gzcompressor.h>
#include <vorsk/version.h>

#include <cstring>
#include <iostream>
#include <string>

int main()
{
    if (std::strcmp(vorsk::version(), VORSK_PACKAGE_VERSION) != 0) {
        std::cerr << "library version " << vorsk::version() << " but package version "
                  << VORSK_PACKAGE_VERSION << std::endl;
        return 1;
    }

    const std::string text = "(init VARTEN_base (version 14))";
    vorsk::GZCompressor compressor(9);
    vorsk::GZDecompressor decompressor;
    std::string packed;
    std::string unpacked;
    compressor.compress(text.c_str(), static_cast<int>(text.size()), packed);
    decompressor.decompress(packed.data(), static_cast<int>(packed.size()), unpacked);
    if (packed.empty() || unpacked != text) {
        std::cerr << "zlib round trip failed" << std::endl;
        return 1;
    }

    const vorsk::CoachConfig config;
    std::cout << "vorsk " << vorsk::version() << ": coach of " << config.teamName() << " on port "
              << config.port() << std::endl;
    return 0;
}
