// The one translation unit that compiles stb's font rasteriser.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
