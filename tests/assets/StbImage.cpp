// The picture decoder the bundle checks read pictures with, compiled once.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
