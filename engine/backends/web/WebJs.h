#pragma once

// The browser side of the web backend (snake_web.js and the libraries it lists). Parameter blocks are
// arrays of doubles whose layout each function's comment in the script describes.
extern "C" {
double snakeweb_screen_pixels_per_unit();
// out: pixel width, height, safe insets top, bottom, left, right of a canvas of at most
// `maxPixelsPerUnit` pixels per canvas unit
void snakeweb_setup(int* screen, double maxPixelsPerUnit);
void snakeweb_language(char* buffer, int size);
void snakeweb_prepare(const char* bundleDir, const char* documentsDir, const char* fontPath);
int snakeweb_ready();
int snakeweb_bundle_ready();
// save_store.js: 0 once the browser's storage could not be opened or refused a save; 1 while no save
// waits for the browser to commit it.
int snakeweb_saves_kept();
int snakeweb_saves_stored();

// 0 when not in the bundle; the pixels are decoded at `decodeScale` of the file's (per side)
int snakeweb_load_image(const char* path, int* size, double decodeScale);
void snakeweb_release_image(int textureId);
int snakeweb_images_decoding();  // pictures loaded whose pixels are not decoded yet
void snakeweb_begin_frame(double columnLeft, double columnWidth, int bandR, int bandG, int bandB);
void snakeweb_end_frame();
void snakeweb_draw_rect(const double* params);
void snakeweb_draw_image(int textureId, const double* params);
void snakeweb_measure_text(const char* text, const char* font, double size, double wrap, double* box);
void snakeweb_draw_text(const char* text, const char* font, const double* params);

void snakeweb_keep_screen_on(int on);  // wake_lock.js
int snakeweb_read_gamepads(double* out, int max);  // gamepads.js

int snakeweb_audio_load(const char* path);
void snakeweb_audio_play(int soundId);
}
