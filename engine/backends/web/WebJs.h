#pragma once

// The browser side of the web backend (snake_web.js). Parameter blocks are arrays of doubles whose
// layout each function's comment in the script describes.
extern "C" {
void snakeweb_setup(int* screen);  // out: pixel width, height, safe insets top, bottom, left, right
void snakeweb_language(char* buffer, int size);
void snakeweb_prepare(const char* bundleDir, const char* documentsDir, const char* fontPath);
int snakeweb_ready();

int snakeweb_load_image(const char* path, int* size);  // 0 when not in the bundle
void snakeweb_begin_frame(double columnLeft, double columnWidth);
void snakeweb_draw_rect(const double* params);
void snakeweb_draw_image(int textureId, const double* params);
void snakeweb_measure_text(const char* text, const char* font, double size, double wrap, double* box);
void snakeweb_draw_text(const char* text, const char* font, const double* params);

int snakeweb_audio_load(const char* path);
void snakeweb_audio_play(int soundId);
}
