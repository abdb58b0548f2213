/*
 * Asks fontconfig for the font that best matches a family name and returns the path of its file,
 * or throws when the match belongs to another family. The configuration is loaded and destroyed
 * within each call.
 */
#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <stdexcept>

#include "engine/render/text.h"

namespace engine {

std::string findFontFile(const std::string& family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) throw std::runtime_error("fontconfig cannot load its configuration");
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    // Both substitutions have to come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    bool sameFamily = false;
    if (match) {
        FcChar8* value = nullptr;
        // fontconfig always answers with something; only a font of the family asked for will do.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
            if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) sameFamily = true;
        // The string belongs to the match, so it is copied out before FcPatternDestroy frees it.
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    if (!sameFamily || file.empty())
        throw std::runtime_error("no installed font of the family '" + family + "'");
    return file;
}

}  // namespace engine
